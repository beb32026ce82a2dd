/*
 * Keeps the last AVI error code of each thread and turns it into text, for the log or for the
 * caller. Codes of failed file operations also get the text of errno, so it has to be asked for
 * before another call changes errno.
 */
#include <cstdio>
#include <cstring>
#include <cerrno>

#include "sdk/base/QvLog.h"
#include "sdk/play/record/AviLib.h"

int* AVI_errno_location() {
  thread_local int code = 0;
  return &code;
}

namespace {

// Indexed by the AVI_ERR_ values, so the order must follow that enum; the last entry serves codes
// outside it, such as 20.
const char* const kAviErrors[] = {
    "avilib - No Error",
    "avilib - AVI file size limit reached",
    "avilib - Error opening AVI file",
    "avilib - Error reading from AVI file",
    "avilib - Error writing to AVI file",
    "avilib - Error writing index (file may still be useable)",
    "avilib - Error closing AVI file",
    "avilib - Operation (read/write) not permitted",
    "avilib - Out of memory (malloc failed)",
    "avilib - Not an AVI file",
    "avilib - AVI file has no header list (corrupted?)",
    "avilib - AVI file has no MOVI list (corrupted?)",
    "avilib - AVI file has no video data",
    "avilib - operation needs an index",
    "avilib - Unkown Error",
};
constexpr int kAviErrorCount = sizeof kAviErrors / sizeof kAviErrors[0];

const char* ErrorText(int code) { return kAviErrors[(code >= 0 && code < kAviErrorCount) ? code : kAviErrorCount - 1]; }

bool HasSystemReason(int code) { return code >= AVI_ERR_OPEN && code <= AVI_ERR_CLOSE; }

}  // namespace

void AVI_print_error(const char* text) {
  const int code = AVI_errno;
  QvLogWrite(QV_LOG_ERROR, "%s: %s", text ? text : "", ErrorText(code));
  if (HasSystemReason(code)) QvLogWrite(QV_LOG_ERROR, "REASON: %s", std::strerror(errno));
}

const char* AVI_strerror() {
  // One buffer per thread: a later call on the same thread may overwrite the returned text.
  thread_local char buffer[256];
  const int code = AVI_errno;
  if (!HasSystemReason(code)) return ErrorText(code);
  std::snprintf(buffer, sizeof buffer, "%s - %s", ErrorText(code), std::strerror(errno));
  return buffer;
}
