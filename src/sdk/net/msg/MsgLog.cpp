/*
 * Formats one log line and passes it to the installed hook, or to a default that writes network
 * errors only while their log is enabled and sends other kinds to the general log as warnings.
 */
#include "sdk/net/msg/MsgLog.h"

#include <atomic>
#include <cstdio>

#include "sdk/base/QvLog.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

std::atomic<MsgLogHook> g_hook{nullptr};

void DefaultHook(MsgLogKind kind, const char* line) {
  if (kind == MsgLogKind::NetErr) {
    if (QVNetLogEnabled(gEnableNetErr)) QVNetWriteLog("%s", line);
    return;
  }
  QvLogWrite(QV_LOG_WARNING, "%s", line);
}

}  // namespace

void SetMsgLogHook(MsgLogHook hook) { g_hook.store(hook); }

void MsgLogf(MsgLogKind kind, const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1023 characters plus the NUL.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Loaded once, so that a hook cleared by another thread between the test and the call cannot
  // lead to a null call.
  MsgLogHook hook = g_hook.load();
  (hook ? hook : DefaultHook)(kind, line);
}

}  // namespace qvnet
