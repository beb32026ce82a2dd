#include "sdk/play/record/RecordFileFactory.h"

#include <cstring>

#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/QVAVIRecordFile.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

RecordContainer RecordContainerForName(const char* path) {
  if (!path || !*path) return RecordContainer::kNone;
  // The extension is the file name's: a '.' in a folder name is not one.
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  if (!dot) return RecordContainer::kPrivate;
  if (std::strncmp(dot + 1, "avi", 3) == 0) return RecordContainer::kAvi;
  if (std::strncmp(dot + 1, "mp4", 3) == 0) return RecordContainer::kMp4;
  return RecordContainer::kPrivate;
}

std::unique_ptr<CBaseRecordFile> CreateRecordFileForName(const char* path) {
  switch (RecordContainerForName(path)) {
    case RecordContainer::kAvi: return std::make_unique<CQVAVIRecordFile>();
    case RecordContainer::kMp4: return std::make_unique<CQVMP4RecordFile>();
    case RecordContainer::kPrivate: return std::make_unique<CQVPrivateRecordFile>();
    case RecordContainer::kNone: break;
  }
  return nullptr;
}

int RepairRecordFile(const char* path) {
  switch (RecordContainerForName(path)) {
    case RecordContainer::kAvi: return AVI_repair(path) == 0 ? 0 : -1;
    case RecordContainer::kMp4: return CQVMP4RecordFile::Repair(path);
    case RecordContainer::kPrivate: return CQVPrivateRecordFile().Open(path, true) == 0 ? 0 : -1;
    case RecordContainer::kNone: break;
  }
  return -1;
}
