// Fuzzes the MP4 reader: box tree, sample tables, private box, reading,
// time range and seeking.
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "sdk/play/record/QVMP4RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInputFile input(data, size);
  if (!input.ok()) return 0;
  CQVMP4RecordFile file;
  if (file.Open(input.path(), true) != 0) return 0;
  std::vector<uint8_t> frame(65536);
  uint32_t frameSize = 0;
  for (int i = 0; i < 64 && file.ReadNextFrame(frame, &frameSize) == 0; ++i) {
  }
  uint64_t start = 0, end = 0;
  file.GetTimeRange(&start, &end);
  const int keys = file.GetKeyFrameCount();
  for (int k = 0; k < keys && k < 4; ++k) {
    file.SeekByKeyFrameIndex(k);
    file.ReadNextFrame(frame, &frameSize);
    file.ReadNextFrame(frame, &frameSize);
  }
  file.SeekByTime(start + (end - start) / 2);
  file.ReadNextFrame(frame, &frameSize);
  return 0;
}
