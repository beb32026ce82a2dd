// Fuzzes the MP4 reader: box tree, sample tables, private box, reading,
// time range and seeking.
#include <cstdint>

#include "FuzzInput.h"
#include "sdk/play/record/QVMP4RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInputFile input(data, size);
  if (!input.ok()) return 0;
  CQVMP4RecordFile file;
  if (file.Open(input.path(), true) != 0) return 0;
  ReadFrames(file, 64);
  uint64_t start = 0, end = 0;
  file.GetTimeRange(&start, &end);
  const int keys = file.GetKeyFrameCount();
  for (int k = 0; k < keys && k < 4; ++k) {
    file.SeekByKeyFrameIndex(k);
    ReadFrames(file, 1);
    ReadFrames(file, 1);
  }
  file.SeekByTime(start + (end - start) / 2);
  ReadFrames(file, 1);
  return 0;
}
