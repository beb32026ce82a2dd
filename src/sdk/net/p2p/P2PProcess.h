// An external helper program run as a child: started with posix_spawn and
// an argument list (no shell), in a process group of its own, and stopped by
// the child's own process id (its group included, so helpers it started
// itself end with it). Nothing is ever looked up or killed by name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qvnet {

// The folder of the running executable (its path cut at the last '/').
std::string ExecutableDirectory();

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // stops the child
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts path with args (argv[0] is the path). A running child is stopped
  // first. False with a reason when the program cannot be run.
  bool Start(const std::string& path, const std::vector<std::string>& args, std::string* error);
  // True while the child has not exited (an exited child is reaped).
  bool Running();
  // Asks the child's group to end (SIGTERM), waits up to graceMs, then
  // kills it (SIGKILL) and reaps the child. Does nothing without a child.
  void Stop(uint32_t graceMs = 1000);
  pid_t Pid() const;

 private:
  bool ReapLocked(bool block);

  mutable std::mutex m_lock;
  pid_t m_pid = -1;
};

}  // namespace qvnet
