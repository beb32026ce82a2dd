// Fuzzes the scan that rebuilds the index of a private file that was never
// closed: the input follows a valid "Data" file header.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(56, 0);
  std::memcpy(file.data(), "ALQVFile", 8);
  file[8] = 16;
  std::memcpy(file.data() + 12, "Data", 4);
  file.insert(file.end(), data, data + size);
  FuzzInputFile input(file.data(), file.size());
  if (!input.ok()) return 0;
  CQVPrivateRecordFile reader;
  if (reader.Open(input.path(), true) != 0) return 0;
  ReadFrames(reader, 64);
  const int keys = reader.GetKeyFrameCount();
  for (int k = 0; k < keys && k < 4; ++k) {
    reader.SeekByKeyFrameIndex(k);
    ReadFrames(reader, 1);
    ReadFrames(reader, 1);
  }
  return 0;
}
