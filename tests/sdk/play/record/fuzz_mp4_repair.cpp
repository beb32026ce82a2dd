// Fuzzes the repair of MP4 files whose writer died: the recovery blocks and
// samples it trusts come from the file, then the repaired file is read.
#include <cstdint>

#include "FuzzInput.h"
#include "sdk/play/record/QVMP4RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInputFile input(data, size);
  if (!input.ok()) return 0;
  if (CQVMP4RecordFile::Repair(input.path()) != 0) return 0;
  CQVMP4RecordFile file;
  if (file.Open(input.path(), true) != 0) return 0;
  ReadFrames(file, 64);
  return 0;
}
