// The device simulator of the live-path benchmarks, as a child process (its
// CPU is not the client's): started on the profile with a bounded lifetime.
#pragma once

#include <cstdint>
#include <string>

#include "support/ChildProcess.h"

// Starts sim on the profile, listening on host; the port it listens on, or
// 0 (with a line on stderr) when it did not start.
uint32_t StartBenchSimulator(qvtest::ChildProcess& sim, const char* program, const char* profile,
                             const std::string& host, int lifetimeS);
