// Fuzzes the private-format reader: open (index, reference check, BackInfo,
// or the record scan), reading, seeking.
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

namespace {

void Drain(CBaseRecordFile& file, int limit) {
  std::vector<uint8_t> frame(65536);
  uint32_t frameSize = 0;
  for (int i = 0; i < limit && file.ReadNextFrame(frame, &frameSize) == 0; ++i) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInputFile input(data, size);
  if (!input.ok()) return 0;
  CQVPrivateRecordFile file;
  if (file.Open(input.path(), true, nullptr, size % 2 == 0) != 0) return 0;
  uint64_t start = 0, end = 0;
  file.GetTimeRange(&start, &end);
  Drain(file, 64);
  const int keys = file.GetKeyFrameCount();
  for (int k = 0; k < keys && k < 8; ++k) {
    file.SeekByKeyFrameIndex(k);
    Drain(file, 3);
  }
  file.SeekByTime(start + (end - start) / 2);
  Drain(file, 3);
  file.SeekByTime(0);
  Drain(file, 3);
  return 0;
}
