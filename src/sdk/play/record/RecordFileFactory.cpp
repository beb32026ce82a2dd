#include "sdk/play/record/RecordFileFactory.h"

#include <strings.h>

#include <cstring>

#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/QVAVIRecordFile.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

namespace {

// The file name's extension (after its last '.'), or null.
const char* ExtensionOf(const char* path) {
  if (!path || !*path) return nullptr;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

}  // namespace

RecordContainer RecordContainerForName(const char* path) {
  if (!path || !*path) return RecordContainer::kNone;
  const char* extension = ExtensionOf(path);
  if (!extension) return RecordContainer::kPrivate;
  // "x.AVI" is an AVI file as much as "x.avi": writers and readers pick the
  // same container whatever the letter case an operator typed.
  if (strncasecmp(extension, "avi", 3) == 0) return RecordContainer::kAvi;
  if (strncasecmp(extension, "mp4", 3) == 0) return RecordContainer::kMp4;
  return RecordContainer::kPrivate;
}

bool RecordNameHasExtension(const char* path) { return ExtensionOf(path) != nullptr; }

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
