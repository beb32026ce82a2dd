// The container of a record file follows its name: the text after the last
// '.', compared on its first three characters without regard to letter case:
// "avi" AVI, "mp4" MP4, anything else the private format.
#pragma once

#include <memory>

#include "sdk/play/record/BaseRecordFile.h"

enum class RecordContainer { kPrivate, kAvi, kMp4, kNone };

// kNone for a name without '.'.
RecordContainer RecordContainerForName(const char* path);
// A new, closed record file object for the name; null for kNone.
std::unique_ptr<CBaseRecordFile> CreateRecordFileForName(const char* path);
