#include "sdk/net/p2p/P2PProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace qvnet {

namespace {

// posix_spawn attributes: own process group, signals back to their defaults
// (the application ignores SIGPIPE; the helper should not inherit that).
class SpawnAttr {
 public:
  SpawnAttr() {
    m_ok = posix_spawnattr_init(&m_attr) == 0;
    if (!m_ok) return;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    m_ok = posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                 POSIX_SPAWN_SETSIGDEF) == 0 &&
           posix_spawnattr_setpgroup(&m_attr, 0) == 0 && posix_spawnattr_setsigmask(&m_attr, &none) == 0 &&
           posix_spawnattr_setsigdefault(&m_attr, &defaults) == 0;
  }
  ~SpawnAttr() { posix_spawnattr_destroy(&m_attr); }
  SpawnAttr(const SpawnAttr&) = delete;
  SpawnAttr& operator=(const SpawnAttr&) = delete;
  bool ok() const { return m_ok; }
  const posix_spawnattr_t* get() const { return &m_attr; }

 private:
  posix_spawnattr_t m_attr;
  bool m_ok = false;
};

}  // namespace

std::string ExecutableDirectory() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  std::string text(path);
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::string& path, const std::vector<std::string>& args, std::string* error) {
  Stop();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SpawnAttr attr;
  if (!attr.ok()) {
    if (error) *error = "cannot prepare the spawn attributes";
    return false;
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), nullptr, attr.get(), argv.data(), environ);
  if (rc != 0) {
    if (error) *error = "cannot start " + path + ": " + std::strerror(rc);
    return false;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  m_pid = pid;
  return true;
}

// Caller holds m_lock. True once the child has exited and was reaped (or is
// no longer ours to wait for).
bool ChildProcess::ReapLocked(bool block) {
  if (m_pid <= 0) return true;
  for (;;) {
    const pid_t r = waitpid(m_pid, nullptr, block ? 0 : WNOHANG);
    if (r == m_pid || (r < 0 && errno == ECHILD)) {
      m_pid = -1;
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    return false;
  }
}

bool ChildProcess::Running() {
  std::lock_guard<std::mutex> lock(m_lock);
  return !ReapLocked(false);
}

void ChildProcess::Stop(uint32_t graceMs) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_pid <= 0) return;
  // The child is reaped only after its group was signalled for the last
  // time: until then its id (and group id) cannot belong to anyone else.
  const pid_t group = m_pid;
  kill(-group, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  for (;;) {
    siginfo_t info{};
    const int rc = waitid(P_PID, static_cast<id_t>(group), &info, WEXITED | WNOHANG | WNOWAIT);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || info.si_pid == group) break;  // exited (still unreaped), or not ours
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Whatever is left of the group, the child included, ends now.
  kill(-group, SIGKILL);
  ReapLocked(true);
}

pid_t ChildProcess::Pid() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pid;
}

}  // namespace qvnet
