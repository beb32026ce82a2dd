// The network SDK's log: 13 topic switches, one append-only file, and the
// writer that stamps every line with the local time.
//
// Callers test the file and their switch (QVNetLogEnabled) before they build a
// line; the writer itself tests only the file.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "sdk/net/QVNetStatus.h"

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
constexpr size_t kQVNetLogLineSize = 1024;

// The switch at an index of QVNetLogParam.switches, and its name (also its key
// in the settings file). index must be below kQVNetLogSwitchCount.
std::atomic<uint8_t>& QVNetLogSwitch(size_t index);
const char* QVNetLogSwitchName(size_t index);

bool QVNetLogFileOpen();
// True when the log file is open and the switch is on.
bool QVNetLogEnabled(const std::atomic<uint8_t>& logSwitch);

// Only while no log file is open: sets every switch from `switches` and, when
// any is on and `path` is not empty, opens `path` for appending. A file that
// cannot be opened leaves logging off. Returns false (nothing changed) when a
// log file was already open.
bool QVNetConfigureLog(const uint8_t (&switches)[kQVNetLogSwitchCount], const char* path);
void QVNetCloseLogFile();

// Builds one log line in `line`: the "[YYYY-MM-DD hh:mm:ss] " prefix of
// `localTime`, then the formatted message. A line that does not fit, or that
// fills exactly 1023 bytes, becomes its first 1022 bytes and a newline; any
// other line gets a newline unless it already ends with one. Returns the line's
// length (at most 1023; the buffer is NUL-terminated).
size_t QVNetFormatLogLineV(char (&line)[kQVNetLogLineSize], const std::tm& localTime, const char* format,
                           va_list args);
size_t QVNetFormatLogLine(char (&line)[kQVNetLogLineSize], const std::tm& localTime, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes one line stamped with the current local time, and flushes it, under
// the log lock. Does nothing while no log file is open.
void QVNetWriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// QVNetWriteLog when the topic's switch is on.
void QVNetWriteTopicLog(const std::atomic<uint8_t>& logSwitch, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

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
