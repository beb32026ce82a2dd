// The wrapper's log writer. Every line goes to the one process-wide log
// callback while one is installed and is dropped otherwise; lines never go
// to stdout or a file of the wrapper's own.
#pragma once

#include "wrapper/QVWrapperTypes.h"

// Installs (or, with null, removes) the receiver of the wrapper's log lines.
void set_global_log_callback(qv_log_callback callback);
qv_log_callback global_log_callback();

// Formats with printf rules into a 256-byte line (a longer line is cut to its
// first 255 characters) and hands it to the installed callback as
// (line, 0), under one process-wide mutex so that lines of different threads
// never interleave.
void write_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Error names of the log lines.
constexpr const char* kQvParseJsonError = "qv_parse_json_error";
