// The network SDK's log as every part of the SDK writes to it: the 13 topic
// switches, the test "is this topic logged", the line writer, the status line
// of connections and the names of the status codes. The log file itself (its
// opening, the time stamp and the line format) belongs to the SDK's interface
// frame (sdk/net/QVNetLog.h), which installs its writer here while a file is
// open.
//
// Callers test their switch (QVNetLogEnabled) before they build a line; the
// writer itself tests only whether a file is open.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "sdk/net/QVNetStatus.h"

namespace qvnet {

// The switches, in the order of QVNetLogParam.switches. Atomic because they are
// set by QVNetInitLog while connection tasks may already test them.
extern std::atomic<uint8_t> gEnableNetErr;
extern std::atomic<uint8_t> gEnableBroadcastStatus;
extern std::atomic<uint8_t> gEnableConnStatus;
extern std::atomic<uint8_t> gEnableLoginStatus;
extern std::atomic<uint8_t> gEnableMsgStatus;
extern std::atomic<uint8_t> gEnablePreviewStatus;
extern std::atomic<uint8_t> gEnableFrameData;
extern std::atomic<uint8_t> gEnableRecordPlayStatus;
extern std::atomic<uint8_t> gEnableDualtalkStatus;
extern std::atomic<uint8_t> gEnableDownloadRecordStatus;
extern std::atomic<uint8_t> gEnableRemoteUpgradeStatus;
extern std::atomic<uint8_t> gEnableRemoteParamImportStatus;
extern std::atomic<uint8_t> gEnableP2PStatus;

constexpr size_t kQVNetLogSwitchCount = 13;

// The switch at an index of QVNetLogParam.switches, and its name (also its key
// in the settings file). index must be below kQVNetLogSwitchCount.
std::atomic<uint8_t>& QVNetLogSwitch(size_t index);
const char* QVNetLogSwitchName(size_t index);

// Writes one formatted line into the open log file (the log file's writer).
using QVNetLogWriter = void (*)(const char* format, va_list args);
// Installed while a log file is open, null otherwise.
void QVNetSetLogWriter(QVNetLogWriter writer);

// True when a log file is open and the switch is on.
bool QVNetLogEnabled(const std::atomic<uint8_t>& logSwitch);

// Writes one line stamped with the current local time, and flushes it. Does
// nothing while no log file is open.
void QVNetWriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// QVNetWriteLog when the topic's switch is on.
void QVNetWriteTopicLog(const std::atomic<uint8_t>& logSwitch, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Which kind of sender reports a code. Only 309 is named differently by
// context; every other code has one name whatever the context.
enum class QVNetStatusContext : uint8_t {
  Other,     // connection, downloads, talk, upgrade
  Preview,   // live preview
  Playback,  // remote playback and device pictures
};

// The log name of a code, or "unknown status" for a code the SDK never sends
// (309 outside preview and playback included). Never null.
const char* QVNetStatusName(uint32_t code, QVNetStatusContext context = QVNetStatusContext::Other);

// The status line of a connection: "dev(%s,%u) autoreconnect=%d %s\n" with the
// device identifier (or host), the port, the auto-reconnect flag and the
// status name.
void QVNetLogStatusLine(const char* device, uint32_t port, int autoReconnect, uint32_t code,
                        QVNetStatusContext context = QVNetStatusContext::Other);

// Placeholder to print where a line would show a password, key, proof or
// session value. Secrets never go to the log: the file outlives the session,
// is readable by other local accounts and is sent along with support requests.
// The placeholder tells only whether a secret was given, not its length.
const char* QVNetLogSecret(const char* secret);
const char* QVNetLogSecret(const void* secret, size_t length);

}  // namespace qvnet
