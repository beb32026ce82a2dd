/*
 * Formats printf-style diagnostics of the fisheye code into one prefixed line for the shared log,
 * at warning level or, for traces, at debug level.
 */
#include "sdk/play/fisheye/FishLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "sdk/base/QvLog.h"

namespace {

void Write(QVLogLevel level, const char* format, va_list args) {
  // Longer text is cut to 511 characters plus the terminator.
  char line[512];
  std::vsnprintf(line, sizeof(line), format, args);
  size_t n = __builtin_strlen(line);
  if (n != 0 && line[n - 1] == '\n') line[n - 1] = '\0';
  QvLogWrite(level, "fisheye: %s", line);
}

// The per-frame trace is written only when asked for: it would flood the log.
bool TraceOn() {
  // Read once, at the first trace call; setting the variable later has no effect.
  static const bool on = std::getenv("QV_FISHEYE_TRACE") != nullptr;
  return on;
}

}  // namespace

void FishLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(QV_LOG_WARNING, format, args);
  va_end(args);
}

void FishTrace(const char* format, ...) {
  if (!TraceOn()) return;
  va_list args;
  va_start(args, format);
  Write(QV_LOG_DEBUG, format, args);
  va_end(args);
}
