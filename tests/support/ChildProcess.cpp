/*
 * Starts a program with posix_spawnp and keeps its process id and our ends of its pipes until it
 * has ended and been reaped. start() fills these fields, readLine() and writeLine() talk over the
 * pipes, and wait(), waitExit(), stop() or killAndReap() collect the end. A pid_ of -1 means there
 * is no child to signal or reap, and a descriptor of -1 means there is no pipe. Output that
 * readLine() has read but not handed out stays in pendingOut_, which wait() delivers first.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace qvtest {

namespace {

// posix_spawn file actions, released on every path.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// Resetting to -1 makes a second call harmless, so cleanup paths may overlap.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Closes whatever ends it still holds; start() puts -1 in place of an end it hands to the
// ChildProcess.
struct Pipe {
  int fds[2] = {-1, -1};
  ~Pipe() {
    closeFd(fds[0]);
    closeFd(fds[1]);
  }
};

// Sets up one output stream of the child: a pipe when captured.
bool routeOutput(ChildOutput how, int target, Pipe& pipe, SpawnActions& spawn) {
  // Inherit matches neither branch: with no action added, the child keeps our own stream.
  if (how == ChildOutput::Discard) {
    posix_spawn_file_actions_addopen(&spawn.actions, target, "/dev/null", O_WRONLY, 0);
  } else if (how == ChildOutput::Capture) {
    // Close-on-exec keeps the original ends out of the child; the copy made by dup2 does not carry
    // the flag and survives the exec.
    if (::pipe2(pipe.fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_adddup2(&spawn.actions, pipe.fds[1], target);
  }
  return true;
}

// Reads what is there (or the end) from fd into out; false at the end.
bool drainOnce(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      if (out) out->append(buf, static_cast<size_t>(n));
      return true;
    }
    // A signal that interrupts the read is not the end of the stream; any other error is treated
    // as the end.
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

// The source is left with -1 everywhere, so its destructor neither kills the child nor closes the
// pipes that moved here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdinFd_(std::exchange(other.stdinFd_, -1)),
      stdoutFd_(std::exchange(other.stdoutFd_, -1)),
      stderrFd_(std::exchange(other.stderrFd_, -1)),
      pendingOut_(std::move(other.pendingOut_)),
      program_(std::move(other.program_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child held so far must end first, or its process id and pipes would be lost; the
    // self-check above keeps an object from killing its own child.
    killAndReap();
    pid_ = std::exchange(other.pid_, -1);
    stdinFd_ = std::exchange(other.stdinFd_, -1);
    stdoutFd_ = std::exchange(other.stdoutFd_, -1);
    stderrFd_ = std::exchange(other.stderrFd_, -1);
    pendingOut_ = std::move(other.pendingOut_);
    program_ = std::move(other.program_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { killAndReap(); }

void ChildProcess::killAndReap() {
  closeFd(stdinFd_);
  closeFd(stdoutFd_);
  closeFd(stderrFd_);
  pendingOut_.clear();
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught and also ends a child stopped by pause(), so this wait needs no
    // timeout. Reaping leaves no zombie behind.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
}

bool ChildProcess::pause() {
  if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) return false;
  int status = 0;
  pid_t reported;
  // WUNTRACED makes waitpid report a stop as well as an end; without it the call would block for
  // as long as the child stays stopped.
  while ((reported = ::waitpid(pid_, &status, WUNTRACED)) < 0 && errno == EINTR) {
  }
  if (reported != pid_) return false;
  if (WIFSTOPPED(status)) return true;
  pid_ = -1;  // it ended meanwhile and is reaped
  return false;
}

bool ChildProcess::start(const std::vector<std::string>& argv, ChildIo io) {
  killAndReap();
  if (argv.empty()) return false;
  program_ = argv[0];

  SpawnActions spawn;
  Pipe in, out, err;
  if (io.stdinPipe) {
    if (::pipe2(in.fds, O_CLOEXEC) != 0) return false;
    // The child reads from end 0 and we keep end 1, which start() stores as stdinFd_ once the
    // spawn has succeeded.
    posix_spawn_file_actions_adddup2(&spawn.actions, in.fds[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (!routeOutput(io.out, STDOUT_FILENO, out, spawn) || !routeOutput(io.err, STDERR_FILENO, err, spawn)) {
    std::fprintf(stderr, "%s: pipe: %s\n", program_.c_str(), std::strerror(errno));
    return false;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // The argument array must end in a null pointer. Its entries point into argv's strings, which
  // outlive the spawn call.
  args.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, args[0], &spawn.actions, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so the message uses rc and not errno.
  if (rc != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", program_.c_str(), std::strerror(rc));
    return false;
  }
  pid_ = pid;
  // Takes over our ends. The child's ends stay in the Pipe objects and close on return; if we kept
  // a write end of its output open, reading would never reach the end.
  stdinFd_ = std::exchange(in.fds[1], -1);
  stdoutFd_ = std::exchange(out.fds[0], -1);
  stderrFd_ = std::exchange(err.fds[0], -1);
  return true;
}

int ChildProcess::exitCodeOf(int status) const {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  std::fprintf(stderr, "%s ended by signal %d\n", program_.c_str(), WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return -1;
}

int ChildProcess::wait(std::string* capturedOut, std::string* capturedErr) {
  if (pid_ <= 0) return -1;
  // A child that reads its input to the end would otherwise never finish.
  closeFd(stdinFd_);
  if (capturedOut) capturedOut->append(pendingOut_);
  pendingOut_.clear();
  // Both pipes at once: a child that fills one while we wait on the other
  // would block for ever.
  while (stdoutFd_ >= 0 || stderrFd_ >= 0) {
    // poll skips negative descriptors, so a stream that is not captured or has already ended needs
    // no special case.
    pollfd fds[2] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Tests for any event, not just POLLIN, because a closed pipe may report POLLHUP alone; the
    // read then finds the end and the descriptor is closed. Without a string to fill, the output
    // is read and dropped.
    if (fds[0].revents != 0 && !drainOnce(stdoutFd_, capturedOut)) closeFd(stdoutFd_);
    if (fds[1].revents != 0 && !drainOnce(stderrFd_, capturedErr)) closeFd(stderrFd_);
  }
  closeFd(stdoutFd_);
  closeFd(stderrFd_);
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return r < 0 ? -1 : exitCodeOf(status);
}

// Polls every 20 ms, and at least once even with a timeout of 0. It does not read the pipes, so a
// child that fills a captured one cannot end in here. Once the code is returned pid_ is -1, and a
// later wait() gives -1.
int ChildProcess::waitExit(uint32_t timeoutMs) {
  if (pid_ <= 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ChildProcess::stop(uint32_t graceMs) {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    waitExit(graceMs);
  }
  // Kills only if the grace period ran out, since waitExit() clears pid_ when it reaps; the pipes
  // are closed either way.
  killAndReap();
}

void ChildProcess::terminate() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

// One read may bring several lines or part of one: from "a\nb" this returns "a" and keeps "b" for
// the next call. A line already buffered is returned even when timeoutMs is 0. Text without a
// newline at the end of the stream stays in pendingOut_.
bool ChildProcess::readLine(std::string& line, uint32_t timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const size_t nl = pendingOut_.find('\n');
    if (nl != std::string::npos) {
      line = pendingOut_.substr(0, nl);
      pendingOut_.erase(0, nl + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (stdoutFd_ < 0 || left <= 0) return false;
    pollfd p{stdoutFd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    if (!drainOnce(stdoutFd_, &pendingOut_)) return false;
  }
}

bool ChildProcess::writeLine(const std::string& line) {
  if (stdinFd_ < 0) return false;
  const std::string text = line + "\n";
  return ::write(stdinFd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int runProcess(const std::vector<std::string>& argv, ChildIo io, std::string* capturedOut,
               std::string* capturedErr) {
  ChildProcess child;
  if (!child.start(argv, io)) return -1;
  return child.wait(capturedOut, capturedErr);
}

int runProcess(const std::vector<std::string>& argv, std::string* capturedStdout) {
  ChildIo io;
  // Captures only when there is a string to fill; otherwise the output goes to the caller's own.
  io.out = capturedStdout ? ChildOutput::Capture : ChildOutput::Inherit;
  return runProcess(argv, io, capturedStdout);
}

bool haveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty()) return false;
  const std::string dirs = path;
  // The <= lets a trailing colon count as one more, empty entry. An empty entry means the current
  // folder, so "/bin::/opt" tries "/bin", "." and "/opt".
  for (size_t begin = 0; begin <= dirs.size();) {
    size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    // Folders usually carry the execute bit too, hence the check for a regular file.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return true;
    begin = end + 1;
  }
  return false;
}

}  // namespace qvtest
