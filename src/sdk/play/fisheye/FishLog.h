// Diagnostic lines of the fisheye code. They go to standard error (never to
// standard output: the host application owns that), one line per call.
// FishTrace lines are per-frame details, written only when the environment
// variable QV_FISHEYE_TRACE is set.
#pragma once

void FishLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FishTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
