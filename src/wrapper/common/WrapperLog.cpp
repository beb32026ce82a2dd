/*
 * Keeps the installed log receiver in an atomic pointer and calls it under a mutex, so lines are
 * formatted outside the lock and delivered one at a time to whichever receiver is installed at
 * that moment.
 */
#include "wrapper/common/WrapperLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

constexpr size_t kLineBytes = 256;

std::atomic<qv_log_callback> gLogCallback{nullptr};
std::mutex gLogMutex;

}  // namespace

void set_global_log_callback(qv_log_callback callback) {
  // Taken so that a line being written finishes with the old receiver.
  std::lock_guard<std::mutex> lock(gLogMutex);
  gLogCallback.store(callback);
}

qv_log_callback global_log_callback() { return gLogCallback.load(); }

void write_log(const char* format, ...) {
  if (gLogCallback.load() == nullptr || format == nullptr) return;
  char line[kLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(gLogMutex);
  // Read again under the lock, since the receiver may have been removed after the first check. The
  // receiver must not itself call write_log or set_global_log_callback: the mutex is held here and
  // is not recursive.
  if (qv_log_callback callback = gLogCallback.load()) callback(line, 0);
}
