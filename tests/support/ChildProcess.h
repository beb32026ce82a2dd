// Child processes of tests and benchmarks, started with an argument list (no
// shell): ffmpeg and ffprobe checking our files, the fixture generator, the
// simulator program. A child still running when its object goes away is
// killed by its own process id and reaped.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// What becomes of the child's standard output or error.
enum class ChildOutput { Inherit, Discard, Capture };

struct ChildIo {
  ChildOutput out = ChildOutput::Inherit;
  ChildOutput err = ChildOutput::Inherit;
  bool stdinPipe = false;  // else the child reads /dev/null
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ~ChildProcess();

  // argv[0] is looked up on PATH unless it contains a slash. Returns false
  // (with a line on stderr) when the program cannot be started.
  bool start(const std::vector<std::string>& argv, ChildIo io);
  bool start(const std::vector<std::string>& argv, ChildOutput output) { return start(argv, ChildIo{output}); }

  // Waits for the end, reading what is captured meanwhile; returns the exit
  // code, or -1 when it did not start or ended by a signal.
  int wait(std::string* capturedOut = nullptr, std::string* capturedErr = nullptr);
  // The exit code once it ended within timeoutMs, else -1 (still running).
  int waitExit(uint32_t timeoutMs);

  // Asks the child to end (SIGTERM) and waits up to graceMs; kills it when
  // it is still running then. For children that clean up after themselves
  // (an X server removes its lock and socket).
  void stop(uint32_t graceMs);
  // Sends SIGTERM only; wait() then collects what it still says.
  void terminate();
  // Kills it at once (SIGKILL, as a crash would end it) and reaps it.
  void kill() { killAndReap(); }
  // Stops it where it is (SIGSTOP) and waits until it has stopped, so that
  // what it had done can be read before it is killed; false when it does not
  // run or ended instead.
  bool pause();

  // Line by line on a captured standard output, and to a piped standard input.
  bool readLine(std::string& line, uint32_t timeoutMs);
  bool writeLine(const std::string& line);

  bool running() const { return pid_ > 0; }

 private:
  void killAndReap();
  int exitCodeOf(int status) const;

  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  std::string pendingOut_;
  std::string program_;
};

// Starts, waits, returns the exit code (see ChildProcess::wait); standard
// error is the caller's.
int runProcess(const std::vector<std::string>& argv, std::string* capturedStdout = nullptr);
// The same with a choice for every stream.
int runProcess(const std::vector<std::string>& argv, ChildIo io, std::string* capturedOut,
               std::string* capturedErr = nullptr);

// True when the program is an executable file on PATH (found, not run: a
// start of ffmpeg costs as much as decoding a small picture).
bool haveProgram(const std::string& name);

}  // namespace qvtest
