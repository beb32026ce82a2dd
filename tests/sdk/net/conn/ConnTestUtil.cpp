/*
 * Supplies the connection tests with a callback recorder, simulator settings, ready-made
 * connections and small loopback servers. A connection carries the recorder as its user pointer;
 * the static callbacks turn it back into an object and store what arrives, while a test thread
 * waits for it. The recorder must therefore outlive its connection, which shapes the order of
 * members and teardown. The stub server works on its own thread, one client at a time, until its
 * destructor signals it to end.
 */
#include "ConnTestUtil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "sdk/net/QVNetStatus.h"
#include "sdk/net/conn/ConnAddress.h"
#include "sdk/base/TaskPool.h"

using namespace qvnet;

namespace conntest {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

void StatusRecorder::OnStatus(uintptr_t code, void* user) {
  auto* self = static_cast<StatusRecorder*>(user);
  // The code is stored before the hook runs, so a hook already finds it in the recorded list.
  self->m_codes.Add(static_cast<uint32_t>(code));
  std::function<void(uint32_t)> hook;
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    // The hook is copied under the lock and called without it, so it may itself call SetHook or
    // Alarms without a deadlock.
    hook = self->m_hook;
  }
  if (hook) hook(static_cast<uint32_t>(code));
}

void StatusRecorder::OnAlarm(uint16_t subType, const void* payload, uint32_t length, void* user) {
  auto* self = static_cast<StatusRecorder*>(user);
  AlarmRecord r{subType, {}};
  // Without a payload the record stays empty, whatever length says.
  if (payload != nullptr) r.payload.assign(static_cast<const uint8_t*>(payload), static_cast<const uint8_t*>(payload) + length);
  {
    std::lock_guard<std::mutex> lock(self->m_lock);
    self->m_alarms.push_back(std::move(r));
  }
  self->m_cond.notify_all();
}

std::vector<AlarmRecord> StatusRecorder::Alarms() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_alarms;
}

// Searches all recorded alarms, so one that arrived before the call counts at once. Gives false
// when the time runs out.
bool StatusRecorder::WaitForAlarm(uint16_t subType, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (const AlarmRecord& a : m_alarms)
      if (a.subType == subType) return true;
    return false;
  });
}

// An empty function removes the hook. A callback that has already copied the old one may still run
// it after this returns.
void StatusRecorder::SetHook(std::function<void(uint32_t)> hook) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_hook = std::move(hook);
}

std::string SimConfigText(const std::string& profile, const std::string& extra) {
  std::string text =
      "[device]\nname = ConnTest\nchannels = 1\nserial = CONN0001\n"
      "[login]\nprofile = " + profile + "\n"
      "[main]\nwidth = 176\nheight = 144\nfps = 25\ngop = 5\n"
      "[sub]\nwidth = 176\nheight = 144\nfps = 25\ngop = 5\n"
      "[media]\nloop_gops = 1\n"
      "[user admin]\npassword = secret1\nadmin = 1\n";
  // Code 3, for example, adds the section "user refused3" with password "pw" and "refuse = 3".
  for (int code : {3, 10, 13, 14, 15, 16, 18, 50, 66, 77})
    text += "[user refused" + std::to_string(code) + "]\npassword = pw\nrefuse = " + std::to_string(code) + "\n";
  // The extra text lands behind the last refused account, so it should open with a section header
  // of its own.
  return text + extra;
}

QVNetConnectionParam DirectParam(const char* host, uint16_t port, const char* user, const char* password,
                                 StatusRecorder& recorder, bool autoReconnect) {
  // Fields not set below stay zero. The record keeps bare pointers to the texts and the recorder,
  // so it must not outlive them.
  QVNetConnectionParam p{};
  p.address = host;
  p.port = port;
  p.userName = user;
  p.password = password;
  p.user = &recorder;
  p.autoReconnect = autoReconnect ? 1 : 0;
  p.alarmCallback = &StatusRecorder::OnAlarm;
  p.alarmSubscribe = 1;
  p.statusCallback = &StatusRecorder::OnStatus;
  return p;
}

namespace {

QVNetConnectionParam TunedParam(const std::string& host, uint16_t port, const char* user, const char* password,
                                StatusRecorder& recorder, bool autoReconnect,
                                const std::function<void(QVNetConnectionParam&)>& tune) {
  QVNetConnectionParam p = DirectParam(host.c_str(), port, user, password, recorder, autoReconnect);
  // Runs after the defaults are filled in, so it can override any of them.
  if (tune) tune(p);
  return p;
}

}  // namespace

// Members are initialised in the order they are declared: the host text and the recorder exist
// before the parameters point at them, and the connection starts last. Destruction runs backwards,
// so the connection stops first.
SimConnection::SimConnection(const devsim::DevSimServer& sim, const char* user, const char* password,
                             bool autoReconnect, const std::function<void(QVNetConnectionParam&)>& tune)
    : host(sim.Endpoint().host),
      param(TunedParam(host, sim.Endpoint().port, user, password, rec, autoReconnect, tune)),
      conn(QVNetConnectionStartEx(&param)) {}

int SimConnection::WaitLoggedIn(uint32_t timeoutMs, size_t from) const {
  return rec.WaitForCode(QVNetMsgLoginSuccess, timeoutMs, from);
}

LoggedInSim::~LoggedInSim() { conn.reset(); }

::testing::AssertionResult LoggedInSim::Start(const std::string& profile, const std::string& extra) {
  // The old connection has to stop before the simulator and the recorder it reports to are
  // replaced below.
  conn.reset();
  sim = StartSim(SimConfigText(profile, extra));
  if (!sim) return ::testing::AssertionFailure() << "the simulator did not start";
  host = sim->Endpoint().host;
  status = std::make_unique<StatusRecorder>();
  QVNetConnectionParam p = DirectParam(host.c_str(), sim->Endpoint().port, "admin", "secret1", *status, false);
  conn = std::make_unique<ConnGuard>(QVNetConnectionStartEx(&p));
  if (conn->get() == nullptr) return ::testing::AssertionFailure() << "the connection did not start";
  if (status->WaitForCode(QVNetMsgLoginSuccess, 20000) < 0) return ::testing::AssertionFailure() << "no login";
  return ::testing::AssertionSuccess();
}

QVNetConnHandle LoggedInSim::Conn() const { return conn ? conn->get() : nullptr; }

// The thread starts in the body, when all members exist; the lock and the request list are
// declared after the thread, so starting it in the initialiser list would be too early. The wake
// descriptor must also exist before Serve polls it.
StubServer::StubServer(Script script) : m_script(std::move(script)), m_listener(16) {
  m_wakeFd = eventfd(0, EFD_CLOEXEC);
  m_thread = std::thread([this] { Serve(); });
}

StubServer::~StubServer() {
  const uint64_t one = 1;
  // Serve never reads the eventfd, so it stays readable. A thread busy with a client still sees
  // the signal at its next poll.
  if (write(m_wakeFd, &one, sizeof one) < 0) {
  }
  // The join comes before the close, because the thread polls this descriptor until it ends.
  if (m_thread.joinable()) m_thread.join();
  close(m_wakeFd);
}

void StubServer::Serve() {
  std::vector<int> held;  // silent stubs keep their connections open
  for (;;) {
    pollfd fds[2] = {{m_listener.Fd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Checked before accepting, so a stop wins over a client that is waiting at the same moment.
    if (fds[1].revents != 0) break;
    const int fd = m_listener.Accept();
    if (fd < 0) continue;
    std::string request;
    char buffer[1024];
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The short poll lets the deadline be checked even if the client sends nothing. After five
    // seconds, or when the client closes, whatever has been read is recorded, complete or not.
    while (request.find(m_script.requestEnd) == std::string::npos && Clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> lock(m_lock);
      // Recorded before the reply goes out, so a client that has its answer can rely on finding
      // its request in the list.
      m_requests.push_back(request);
    }
    m_cond.notify_all();
    if (m_script.silent) {
      // Closing the socket here would end the client's wait, so it is kept until the server stops.
      held.push_back(fd);
      continue;
    }
    // MSG_NOSIGNAL turns a send to a client that has gone into an error return; a SIGPIPE could
    // end the whole test process.
    if (!m_script.reply.empty() && send(fd, m_script.reply.data(), m_script.reply.size(), MSG_NOSIGNAL) < 0) {
    }
    shutdown(fd, SHUT_WR);
    close(fd);
  }
  for (int fd : held) close(fd);
}

std::vector<std::string> StubServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

// The count covers all requests since the server started, not just new ones.
bool StubServer::WaitForRequests(size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

FullBacklogListener::FullBacklogListener() : m_listener(0) {
  if (!m_listener.Ok()) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(m_listener.Port());
  // Fill the accept queue; a connect that does not complete at once shows
  // that the queue is full and SYNs are being dropped.
  for (int i = 0; i < 16 && !m_ready; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The sockets stay open until the destructor, so that the queue remains full while tests use
    // the port.
    m_fillers.push_back(fd);
    pollfd p{fd, POLLOUT, 0};
    // Zero means that the connect was still pending after 200 ms. If all 16 complete, m_ready
    // stays false and the caller must check Ready.
    if (poll(&p, 1, 200) == 0) m_ready = true;
  }
}

FullBacklogListener::~FullBacklogListener() {
  for (int fd : m_fillers) close(fd);
}

ConnAddressPorts::ConnAddressPorts(uint16_t httpPort, uint16_t ddnsPort) {
  ConnAddressSetLookupPortsForTest(httpPort, ddnsPort);
}
// Puts the ports back to 80 and 7026, or later lookups would still go to the stub ports.
ConnAddressPorts::~ConnAddressPorts() { ConnAddressSetLookupPortsForTest(80, 7026); }

// Both figures come from one snapshot: 8 workers with 5 idle give 3 busy.
size_t BusyWorkers() {
  const sl_task_stats s = sl_task_get_stats();
  return s.workers - s.idle;
}

bool WaitBusyWorkersAtMost(size_t count, uint32_t timeoutMs) {
  return WaitUntil([count] { return BusyWorkers() <= count; }, timeoutMs);
}

}  // namespace conntest
