/*
 * Maps the player's open codes to the wrapper's result and log name; a code with no case, 0
 * included, gives -2.
 */
#include "wrapper/RecordFileOpen.h"

namespace qvwrapper {

RecordFileOpenFailure RecordFileOpenFailureOf(int playerCode) {
  switch (playerCode) {
    case -2: return {-8, "qv_file_not_found"};
    case -3: return {-9, "qv_file_access_error"};
    case -4: return {-10, "qv_need_input_password"};
    case -5: return {-15, "qv_hk_mp4_file"};
    case -6: return {-16, "qv_unknown_mp4_file"};
    default: return {-2, "qv_unknown_error"};
  }
}

}  // namespace qvwrapper
