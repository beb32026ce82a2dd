/*
 * Starts device simulators for LAN search tests, records what a search reports and runs outside
 * programs. A simulator listens either on a given host address or inside a network namespace. For
 * the second case NetnsPair builds two namespaces joined by a veth pair, running the ip program
 * through RunProgram for each step, and StartNetnsSim then places the simulator at the device end.
 * SearchRecorder takes the search callbacks under a lock and wakes a test that waits for the end
 * mark.
 */
#include "LanTestUtil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "../conn/ConnTestUtil.h"
#include "sdk/net/lan/LanMsg.h"

using namespace qvnet;

extern char** environ;

namespace lantest {

std::unique_ptr<devsim::DevSimServer> StartLanSim(const std::string& host, uint16_t lanPort, const std::string& extra,
                                                  std::string& error, const std::string& netns) {
  devsim::DevSimConfig config;
  if (!devsim::ParseConfigText(conntest::SimConfigText("srp", extra), config, error)) return nullptr;
  devsim::DevSimOptions options;
  // Port 0 lets the system choose the TCP port, so simulators running at the same time do not
  // collide.
  options.listen = {host, 0};
  options.lifetimeMs = 120000;
  options.lanPort = lanPort;
  options.lanNetns = netns;
  auto sim = std::make_unique<devsim::DevSimServer>(std::move(config), std::move(options));
  if (!sim->Start(error)) return nullptr;
  return sim;
}

// Binds to port 0 on loopback, reads back the port the kernel chose and closes the socket again.
// The number is found but not reserved. 0 means that a step failed.
uint16_t FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

// A null device marks the end of a search. Devices and end marks change under the lock, and each
// change wakes the waiter.
void SearchRecorder::OnDevice(const SearchDevRsp* dev, void* user) {
  auto* self = static_cast<SearchRecorder*>(user);
  std::lock_guard<std::mutex> lock(self->m_lock);
  if (dev != nullptr)
    self->m_devices.push_back(*dev);
  else
    ++self->m_ends;
  self->m_cond.notify_all();
}

bool SearchRecorder::WaitForEnd(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  // The count is tested before waiting, so an end mark that came earlier is not missed. The result
  // is false when the time runs out first.
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_ends > 0; });
}

std::vector<SearchDevRsp> SearchRecorder::Devices() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Returns a copy made under the lock, so the caller can go through it while more devices arrive.
  return m_devices;
}

int SearchRecorder::EndMarks() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_ends;
}

// Runs a program and returns its exit code, collecting its standard output. -1 stands for a failed
// pipe or start, a timeout or an end by signal. argv must not be empty, and its first element must
// be a path, since posix_spawn does not search PATH.
int RunProgram(const std::vector<std::string>& argv, uint32_t timeoutMs, std::string& output) {
  output.clear();
  int pipeFds[2];
  // With O_CLOEXEC the program does not inherit the pipe's own descriptors; the duplicate made on
  // standard output is what it keeps.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or the read below would never see the end of the output.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  // A fixed end time, so a program that keeps writing cannot stretch the timeout with every read.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  char buf[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;  // the program closed its output: it has ended or is ending
    output.append(buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  // Must come before waitpid, which would otherwise block on a program that does not end.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  // waitpid stands first in the condition so that a killed program is reaped too.
  if (waitpid(pid, &status, 0) != pid || timedOut || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

NetnsPair::NetnsPair() {
  // The process id keeps test processes that run side by side apart. It also keeps the names
  // short, as Linux allows 15 characters for an interface: qvc and a 7-digit id make 10.
  const std::string id = std::to_string(getpid());
  m_client = "qvlanc" + id;
  m_device = "qvland" + id;
  const std::string clientIf = "qvc" + id, deviceIf = "qvd" + id;
  // The two flags record what was really created, so the destructor removes just that when a later
  // step fails.
  m_clientMade = Ip({"netns", "add", m_client});
  if (!m_clientMade) return;
  m_deviceMade = Ip({"netns", "add", m_device});
  if (!m_deviceMade) return;
  // The pair is made inside the client's namespace and one end moved to the
  // device's: at no time is an interface added to the host's own namespace.
  m_ready =
      Ip({"-n", m_client, "link", "add", clientIf, "type", "veth", "peer", "name", deviceIf, "netns", m_device}) &&
      Ip({"-n", m_client, "addr", "add", std::string(kClientIp) + "/24", "dev", clientIf}) &&
      Ip({"-n", m_device, "addr", "add", std::string(kDeviceIp) + "/24", "dev", deviceIf}) &&
      Ip({"-n", m_client, "link", "set", "lo", "up"}) && Ip({"-n", m_device, "link", "set", "lo", "up"}) &&
      Ip({"-n", m_client, "link", "set", clientIf, "up"}) && Ip({"-n", m_device, "link", "set", deviceIf, "up"}) &&
      Ip({"-n", m_client, "route", "add", "default", "dev", clientIf});
}

NetnsPair::~NetnsPair() {
  // Removing a namespace removes its end of the pair, and with it the other.
  if (m_clientMade) Ip({"netns", "del", m_client});
  if (m_deviceMade) Ip({"netns", "del", m_device});
}

// Passes the arguments straight to the program, without a shell, and allows it 10 seconds. On
// failure m_error holds the joined command and its exit code, where -1 means that it did not start
// or end normally. The && chain in the constructor stops at the first failure, so the message
// names that step.
bool NetnsPair::Ip(const std::vector<std::string>& args) {
  std::vector<std::string> argv{kIpProgram};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  const int code = RunProgram(argv, 10000, output);
  if (code == 0) return true;
  std::string command;
  for (const std::string& a : argv) command += (command.empty() ? "" : " ") + a;
  m_error = "\"" + command + "\" failed (exit " + std::to_string(code) + ")";
  return false;
}

// Takes the whole configuration text, unlike StartLanSim, which adds to the srp profile. The pair
// must be ready and must outlive the simulator, because its destructor removes the namespace the
// simulator listens in.
std::unique_ptr<devsim::DevSimServer> StartNetnsSim(const NetnsPair& pair, const std::string& configText,
                                                    uint32_t lifetimeMs, std::string& error) {
  devsim::DevSimConfig config;
  if (!devsim::ParseConfigText(configText, config, error)) return nullptr;
  devsim::DevSimOptions options;
  options.listen = {NetnsPair::kDeviceIp, 0};
  options.listenNetns = pair.DeviceNs();
  options.lifetimeMs = lifetimeMs;
  options.lanPort = kLanDevicePort;
  auto sim = std::make_unique<devsim::DevSimServer>(std::move(config), std::move(options));
  if (!sim->Start(error)) return nullptr;
  return sim;
}

}  // namespace lantest
