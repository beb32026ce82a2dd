// Why the player could not open a record file, in the wrapper's terms: the
// player's open codes -2 to -6 become -8 (not found), -9 (not accessible),
// -10 (password needed), -15 (another maker's MP4) and -16 (unrecognised
// MP4), each with its error name for the log; any other failure is -2.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/play/QVPlay.h"

namespace qvwrapper {

struct RecordFileOpenFailure {
  int result;
  const char* error;
};

RecordFileOpenFailure RecordFileOpenFailureOf(int playerCode);

// Fills one zeroed play list item: the path (at most 259 bytes), the
// password (cut to its first 63 bytes) and the span in microseconds. False
// when the path does not fit: a cut path would name another file.
bool FillPlayFileItem(QVPlayFileListItem& item, const std::string& path, const std::string& password,
                      uint64_t begin, uint64_t end);

}  // namespace qvwrapper
