// Fuzzes the private-format reader: open (index, reference check, BackInfo,
// or the record scan), reading, seeking.
#include <cstdint>

#include "FuzzInput.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInputFile input(data, size);
  if (!input.ok()) return 0;
  CQVPrivateRecordFile file;
  if (file.Open(input.path(), true, nullptr, size % 2 == 0) != 0) return 0;
  uint64_t start = 0, end = 0;
  file.GetTimeRange(&start, &end);
  ReadFrames(file, 64);
  const int keys = file.GetKeyFrameCount();
  for (int k = 0; k < keys && k < 8; ++k) {
    file.SeekByKeyFrameIndex(k);
    ReadFrames(file, 3);
  }
  file.SeekByTime(start + (end - start) / 2);
  ReadFrames(file, 3);
  file.SeekByTime(0);
  ReadFrames(file, 3);
  return 0;
}
