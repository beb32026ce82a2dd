// The network SDK's log file: opened by QVNetInitLog (or the settings file)
// when a switch is on, every line stamped with the local time, closed by
// QVNetRelease. While it is open its writer serves QVNetWriteLog, which every
// part of the SDK uses through sdk/net/msg/NetLog.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "sdk/net/msg/NetLog.h"

namespace qvnet {

constexpr size_t kQVNetLogLineSize = 1024;

bool QVNetLogFileOpen();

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

}  // namespace qvnet
