/* The SDKs' log facility: diagnostic lines with a level, handed to the sink
 * the application sets. Without a sink, errors and warnings go to standard
 * error and the other levels are dropped; nothing goes to standard output.
 * The network SDK's own log file (its topic switches and line format) is
 * separate; its diagnostics of refused messages come here.
 *
 * A C header: the application sets the sink through it. */
#pragma once

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum QVLogLevel {
  QV_LOG_ERROR = 0,    /* an operation failed */
  QV_LOG_WARNING = 1,  /* input dropped or a fallback taken; work goes on */
  QV_LOG_INFO = 2,     /* what was set up (formats, devices, lookups) */
  QV_LOG_DEBUG = 3     /* details of normal operation */
} QVLogLevel;

/* One line, without its line end. Sinks are called one at a time (never
 * concurrently) from the SDKs' threads; a sink must not log itself. */
typedef void (*QVLogSink)(QVLogLevel level, const char* line, void* user);

/* Sets the sink (null: back to standard error for errors and warnings).
 * Once it returns, the previous sink is no longer called. */
void QvLogSetSink(QVLogSink sink, void* user);

void QvLogWrite(QVLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void QvLogWriteV(QVLogLevel level, const char* format, va_list args);

/* "error", "warning", "info" or "debug". */
const char* QvLogLevelName(QVLogLevel level);

#ifdef __cplusplus
}
#endif
