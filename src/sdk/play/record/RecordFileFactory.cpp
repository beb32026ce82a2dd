#include "sdk/play/record/RecordFileFactory.h"

#include <strings.h>

#include <cstring>

#include "sdk/play/record/QVAVIRecordFile.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

RecordContainer RecordContainerForName(const char* path) {
  if (!path) return RecordContainer::kNone;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return RecordContainer::kNone;
  // "x.AVI" is an AVI file as much as "x.avi": writers and readers pick the
  // same container whatever the letter case an operator typed.
  if (strncasecmp(dot + 1, "avi", 3) == 0) return RecordContainer::kAvi;
  if (strncasecmp(dot + 1, "mp4", 3) == 0) return RecordContainer::kMp4;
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
