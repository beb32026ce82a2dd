// Why the player could not open a record file, in the wrapper's terms: the
// player's open codes -2 to -6 become -8 (not found), -9 (not accessible),
// -10 (password needed), -15 (another maker's MP4) and -16 (unrecognised
// MP4), each with its error name for the log; any other failure is -2.
#pragma once

namespace qvwrapper {

struct RecordFileOpenFailure {
  int result;
  const char* error;
};

RecordFileOpenFailure RecordFileOpenFailureOf(int playerCode);

}  // namespace qvwrapper
