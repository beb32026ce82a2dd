/*
 * Registers a hook that splits message log lines by kind between two outputs.
 */
#include "sdk/net/NetMsgLogBridge.h"

#include <cstdio>
#include <mutex>

#include "sdk/net/QVNetLog.h"
#include "sdk/net/msg/MsgLog.h"

namespace {

void WriteMsgLine(MsgLogKind kind, const char* line) {
  if (kind == MsgLogKind::NetErr) {
    // Passed as an argument, so percent signs in the line stay literal.
    if (QVNetLogEnabled(gEnableNetErr)) QVNetWriteLog("%s", line);
    return;
  }
  std::fputs(line, stdout);
  std::fflush(stdout);
}

}  // namespace

void InstallNetMsgLogBridge() {
  static std::once_flag once;
  std::call_once(once, [] { SetMsgLogHook(&WriteMsgLine); });
}
