#include "sdk/play/fisheye/FishLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void Write(const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof(line), format, args);
  std::fprintf(stderr, "fisheye: %s", line);
  const size_t n = __builtin_strlen(line);
  if (n == 0 || line[n - 1] != '\n') std::fputc('\n', stderr);
}

bool TraceOn() {
  static const bool on = std::getenv("QV_FISHEYE_TRACE") != nullptr;
  return on;
}

}  // namespace

void FishLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void FishTrace(const char* format, ...) {
  if (!TraceOn()) return;
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}
