#include "sdk/net/QVNetLog.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace qvnet {

namespace {

// The open log file, or null. Written only under gLogLock; read without it as a
// cheap "is logging on" test, and again under it before every write.
std::atomic<FILE*> gQVNetLogFile{nullptr};
std::mutex gLogLock;

constexpr size_t kLastLineByte = kQVNetLogLineSize - 2;  // 1022: where a cut line puts its newline
constexpr const char* kFormatError = "(log line could not be formatted)";

std::tm LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The writer of QVNetWriteLog while the file is open.
void WriteLine(const char* format, va_list args) {
  if (!QVNetLogFileOpen()) return;
  char line[kQVNetLogLineSize];
  const size_t length = QVNetFormatLogLineV(line, LocalTimeNow(), format, args);
  std::lock_guard<std::mutex> lock(gLogLock);
  FILE* file = gQVNetLogFile.load(std::memory_order_relaxed);
  if (file == nullptr) return;
  std::fwrite(line, 1, length, file);
  std::fflush(file);
}

}  // namespace

bool QVNetLogFileOpen() { return gQVNetLogFile.load(std::memory_order_acquire) != nullptr; }

bool QVNetConfigureLog(const uint8_t (&switches)[kQVNetLogSwitchCount], const char* path) {
  std::lock_guard<std::mutex> lock(gLogLock);
  if (gQVNetLogFile.load(std::memory_order_relaxed) != nullptr) return false;
  bool anyOn = false;
  for (size_t i = 0; i < kQVNetLogSwitchCount; ++i) {
    QVNetLogSwitch(i).store(switches[i], std::memory_order_relaxed);
    anyOn = anyOn || switches[i] != 0;
  }
  if (anyOn && path != nullptr && path[0] != '\0') {
    // "e": the descriptor is not inherited by helper programs the SDK starts.
    FILE* file = std::fopen(path, "ae");
    gQVNetLogFile.store(file, std::memory_order_release);
    if (file != nullptr) QVNetSetLogWriter(&WriteLine);
  }
  return true;
}

void QVNetCloseLogFile() {
  std::lock_guard<std::mutex> lock(gLogLock);
  QVNetSetLogWriter(nullptr);
  FILE* file = gQVNetLogFile.exchange(nullptr, std::memory_order_acq_rel);
  if (file != nullptr) std::fclose(file);
}

size_t QVNetFormatLogLineV(char (&line)[kQVNetLogLineSize], const std::tm& localTime, const char* format,
                           va_list args) {
  int prefix = std::snprintf(line, sizeof line, "[%04d-%02d-%02d %02d:%02d:%02d] ", localTime.tm_year + 1900,
                             localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                             localTime.tm_sec);
  if (prefix < 0) prefix = 0;
  const size_t start = static_cast<size_t>(prefix) < kLastLineByte ? static_cast<size_t>(prefix) : kLastLineByte;
  const size_t room = sizeof line - start;
  int written = std::vsnprintf(line + start, room, format != nullptr ? format : "", args);
  if (written < 0) {
    // A failed format leaves the buffer undefined; say so rather than write it.
    written = std::snprintf(line + start, room, "%s", kFormatError);
  }
  size_t length = start + static_cast<size_t>(written);
  if (length >= kQVNetLogLineSize - 1) {
    // Cut (or exactly full): the first 1022 bytes and a newline.
    line[kLastLineByte] = '\n';
    line[kLastLineByte + 1] = '\0';
    return kLastLineByte + 1;
  }
  if (length == 0 || line[length - 1] != '\n') {
    line[length++] = '\n';
    line[length] = '\0';
  }
  return length;
}

size_t QVNetFormatLogLine(char (&line)[kQVNetLogLineSize], const std::tm& localTime, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t length = QVNetFormatLogLineV(line, localTime, format, args);
  va_end(args);
  return length;
}

}  // namespace qvnet
