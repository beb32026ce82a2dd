// The container of a record file follows its name: the text after the last
// '.' of the file name (a '.' in a folder name is not one), compared on its
// first three characters without regard to letter case: "avi" AVI, "mp4"
// MP4, anything else, and a name without extension, the private format.
#pragma once

#include <memory>

#include "sdk/play/record/BaseRecordFile.h"

enum class RecordContainer { kPrivate, kAvi, kMp4, kNone };

// kNone for a null or empty path.
RecordContainer RecordContainerForName(const char* path);
// Whether the file name has an extension (downloads refuse names without).
bool RecordNameHasExtension(const char* path);
// A new, closed record file object for the name; null for kNone.
std::unique_ptr<CBaseRecordFile> CreateRecordFileForName(const char* path);

// Makes a recording whose writer died before closing it whole again on disk:
// AVI gets its index, MP4 its movie and private boxes (Mp4Muxer.h); a
// private file needs nothing (its readers rebuild the index). 0 when the
// file is whole now (or was already), -1 when it cannot be read or repaired.
int RepairRecordFile(const char* path);
