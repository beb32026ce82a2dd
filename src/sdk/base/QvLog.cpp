/*
 * Formats a diagnostic line on the calling thread, then hands it to the installed sink or to
 * standard error. Both write functions end in QvLogWriteV, which takes the mutex only for the
 * delivery.
 */
#include "sdk/base/QvLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Guards the sink and serialises its calls, so that a sink that is replaced
// is never called after QvLogSetSink returned.
std::mutex gLogMutex;
QVLogSink gSink = nullptr;
void* gSinkUser = nullptr;

void DefaultSink(QVLogLevel level, const char* line) {
  // Higher values are less severe, so this drops info and debug.
  if (level > QV_LOG_WARNING) return;
  const std::string text = std::string(QvLogLevelName(level)) + ": " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

extern "C" {

void QvLogSetSink(QVLogSink sink, void* user) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gSink = sink;
  gSinkUser = user;
}

void QvLogWriteV(QVLogLevel level, const char* format, va_list args) {
  char small[512];
  va_list copy;
  // The first pass consumes its argument list; the copy leaves args intact for a second pass on
  // long lines.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format != nullptr ? format : "", copy);
  va_end(copy);
  if (needed < 0) return;
  std::string line;
  // 511 characters still fit beside the terminator; 512 take the other branch, which a null format
  // never reaches because it yields length 0.
  if (static_cast<size_t>(needed) < sizeof small) {
    line.assign(small, static_cast<size_t>(needed));
  } else {
    line.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(&line[0], line.size(), format, args);
    line.resize(static_cast<size_t>(needed));
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();

  // The mutex is not recursive, so a sink that logs would block on itself.
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (gSink != nullptr) {
    gSink(level, line.c_str(), gSinkUser);
  } else {
    DefaultSink(level, line.c_str());
  }
}

void QvLogWrite(QVLogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  QvLogWriteV(level, format, args);
  va_end(args);
}

const char* QvLogLevelName(QVLogLevel level) {
  switch (level) {
    case QV_LOG_ERROR:
      return "error";
    case QV_LOG_WARNING:
      return "warning";
    case QV_LOG_INFO:
      return "info";
    case QV_LOG_DEBUG:
      return "debug";
  }
  return "log";
}

}  // extern "C"
