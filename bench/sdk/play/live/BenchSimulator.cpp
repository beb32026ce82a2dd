/*
 * Starts the simulator on port 0, which lets the system choose a free port, and reads its output
 * until a line names that port.
 */
#include "BenchSimulator.h"

#include <cstdio>
#include <cstdlib>

uint32_t StartBenchSimulator(qvtest::ChildProcess& sim, const char* program, const char* profile,
                             const std::string& host, int lifetimeS) {
  if (!sim.start({program, "--config", profile, "--listen", host + ":0", "--lifetime-s", std::to_string(lifetimeS)},
                 qvtest::ChildIo{qvtest::ChildOutput::Capture, qvtest::ChildOutput::Inherit})) {
    return 0;
  }
  uint32_t port = 0;
  // Encoding the picture loops of many channels takes a while at start.
  for (std::string line; port == 0 && sim.readLine(line, 120000);) {
    // The number after the last colon is the port; a line without one gives 0 and reading goes on.
    if (line.rfind("listen ", 0) == 0)
      port = static_cast<uint32_t>(std::strtoul(line.substr(line.rfind(':') + 1).c_str(), nullptr, 10));
  }
  if (port == 0) std::fprintf(stderr, "the simulator did not start\n");
  return port;
}
