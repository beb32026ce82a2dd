// Log lines of the framing layer. By default socket error lines go to the
// network SDK's log under the gEnableNetErr switch and diagnostics of refused
// messages go to the SDKs' log facility (sdk/base/QvLog.h) as warnings; a
// hook (tests) takes both instead.
// Callers never pass secrets (passwords, keys, proofs) to these functions.
#pragma once

#include <cstdarg>

namespace qvnet {

enum class MsgLogKind {
  NetErr,      // socket errors, creation and shutdown (switch gEnableNetErr)
  Diagnostic,  // refused messages and packs; warnings of the log facility by default
};

typedef void (*MsgLogHook)(MsgLogKind kind, const char* line);

// Installs the writer; nullptr restores the default behaviour.
void SetMsgLogHook(MsgLogHook hook);

void MsgLogf(MsgLogKind kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace qvnet
