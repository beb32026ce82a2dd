/*
 * Serves a broker over one loopback TCP link and forwards connections through tunnels. After
 * Start, ReadLoop handles incoming messages on one thread while KeepAliveLoop sends on another. A
 * tunnel request leads to OpenTunnelFor, which opens a listener with its own acceptor thread; each
 * accepted client is paired with a device connection and gets a pump thread. m_lock guards the
 * recorded requests, releases and the tunnel map, m_cond announces changes to them and the end of
 * the link, and m_sendLock keeps outgoing messages whole.
 */
#include "p2pstub/P2PStubDaemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace p2pstub {
namespace {

using Clock = std::chrono::steady_clock;

bool IsLoopback(const std::string& host) {
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

int ConnectTcp(const std::string& host, uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an error
// return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Returns false when the peer closes before all n bytes have come, even partway through.
bool RecvAll(int fd, void* data, size_t n) {
  auto* p = static_cast<uint8_t*>(data);
  while (n > 0) {
    const ssize_t k = recv(fd, p, n, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Copies bytes both ways until either side closes.
void Pump(int a, int b) {
  uint8_t buffer[16384];
  pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // poll reports hang-ups and errors without being asked. recv then returns the remaining
      // data, 0 or an error, so these cases need no branch of their own.
      if (fds[i].revents == 0) continue;
      const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (n <= 0 || !SendAll(fds[1 - i].fd, buffer, static_cast<size_t>(n))) return;
    }
  }
}

}  // namespace

// One open tunnel: a loopback listener and the connections it forwards.
struct StubDaemon::Tunnel {
  // One forwarded connection. The pump thread works on copies of the two descriptors and sets done
  // as its last step, which tells ReapFinishedLocked that joining it will not block for long.
  struct Link {
    int client = -1;
    int device = -1;
    std::thread pump;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  };

  int listenFd = -1;
  uint16_t port = 0;
  std::string targetHost;
  uint16_t targetPort = 0;
  std::thread acceptor;
  std::mutex lock;
  std::list<Link> links;
  std::atomic<uint64_t>* forwarded = nullptr;

  // The join comes before the closes: a descriptor closed earlier could be reused by the system
  // while the pump was still using its number.
  static void Finish(Link& l) {
    if (l.pump.joinable()) l.pump.join();
    close(l.client);
    close(l.device);
  }

  // Caller holds `lock`.
  void ReapFinishedLocked() {
    for (auto it = links.begin(); it != links.end();) {
      if (it->done->load()) {
        Finish(*it);
        it = links.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Runs on the acceptor thread until Close shuts the listener down and accept4 fails. A client
  // that gave up before being accepted (ECONNABORTED) does not end the loop.
  void AcceptLoop() {
    for (;;) {
      const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      // When the device cannot be reached, the client is dropped at once and the connection is not
      // counted as forwarded.
      const int device = ConnectTcp(targetHost, targetPort);
      if (device < 0) {
        close(client);
        continue;
      }
      ++*forwarded;
      std::lock_guard<std::mutex> guard(lock);
      // Finished links are collected only here and in Close, so they keep their descriptors until
      // the next forwarded connection.
      ReapFinishedLocked();
      links.emplace_back();
      Link& l = links.back();
      l.client = client;
      l.device = device;
      auto done = l.done;
      // The thread only shuts the sockets down, so both peers see the end; closing is left to
      // Finish.
      l.pump = std::thread([client, device, done] {
        Pump(client, device);
        shutdown(client, SHUT_RDWR);
        shutdown(device, SHUT_RDWR);
        *done = true;
      });
    }
  }

  // The order matters. Shutting the listener down wakes the acceptor, and joining it ensures no
  // further link appears. Shutting the links down then unblocks their pumps so Finish can join
  // them. Pumps never take the lock, so joining them while holding it cannot deadlock.
  void Close() {
    shutdown(listenFd, SHUT_RDWR);
    if (acceptor.joinable()) acceptor.join();
    close(listenFd);
    std::lock_guard<std::mutex> guard(lock);
    for (Link& l : links) {
      shutdown(l.client, SHUT_RDWR);
      shutdown(l.device, SHUT_RDWR);
    }
    for (Link& l : links) Finish(l);
    links.clear();
  }
};

bool ParseTarget(const std::string& text, std::string& id, TunnelTarget& target, std::string& error) {
  const size_t eq = text.find('=');
  const size_t colon = text.rfind(':');
  if (eq == std::string::npos || eq == 0 || colon == std::string::npos || colon < eq) {
    error = "expected ID=HOST:PORT[,relay]: " + text;
    return false;
  }
  id = text.substr(0, eq);
  target.host = text.substr(eq + 1, colon - eq - 1);
  std::string portText = text.substr(colon + 1);
  target.relay = 0;
  const size_t comma = portText.find(',');
  if (comma != std::string::npos) {
    if (portText.substr(comma + 1) != "relay") {
      error = "unknown option in " + text;
      return false;
    }
    target.relay = 1;
    portText.resize(comma);
  }
  if (!IsLoopback(target.host)) {
    error = "tunnels lead to loopback addresses only: " + target.host;
    return false;
  }
  char* end = nullptr;
  const unsigned long port = std::strtoul(portText.c_str(), &end, 10);
  if (portText.empty() || *end != '\0' || port > 65535) {
    error = "bad port in " + text;
    return false;
  }
  target.port = static_cast<uint16_t>(port);
  return true;
}

StubDaemon::StubDaemon(StubOptions options) : m_options(std::move(options)) {}

StubDaemon::~StubDaemon() { Stop(); }

bool StubDaemon::Start(std::string& error) {
  if (!IsLoopback(m_options.brokerHost)) {
    error = "the broker is reached on a loopback address only";
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(m_options.connectWaitMs);
  // The deadline is checked after a failed attempt, so even a connectWaitMs of 0 tries once.
  while ((m_fd = ConnectTcp(m_options.brokerHost, m_options.brokerPort)) < 0) {
    if (Clock::now() >= deadline) {
      error = "cannot reach the broker at " + m_options.brokerHost + ":" + std::to_string(m_options.brokerPort);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_reader = std::thread([this] { ReadLoop(); });
  m_keepAlive = std::thread([this] { KeepAliveLoop(); });
  return true;
}

void StubDaemon::Stop() {
  m_stopping = true;
  // Shutdown wakes a reader blocked in recv but keeps the descriptor number valid; it is closed
  // only after both threads that use it have been joined.
  if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
  m_cond.notify_all();
  if (m_reader.joinable()) m_reader.join();
  if (m_keepAlive.joinable()) m_keepAlive.join();
  std::map<uint64_t, std::shared_ptr<Tunnel>> tunnels;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // With the reader joined, no new tunnel can be added. The map is emptied under the lock, but
    // the tunnels are closed outside it because Close waits for threads.
    tunnels.swap(m_tunnels);
  }
  for (auto& [id, t] : tunnels) t->Close();
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
  MarkEnded();
}

// Setting the flag under m_lock keeps a waiter from missing the notification between its check and
// its sleep.
void StubDaemon::MarkEnded() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_ended = true;
  m_cond.notify_all();
}

bool StubDaemon::WaitEnded(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_ended.load(); });
}

void StubDaemon::Disconnect() {
  // Only shuts the link down. The reader's recv then fails and ReadLoop marks the daemon as ended,
  // while the descriptor itself is closed in Stop.
  if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
}

bool StubDaemon::SendMsg(uint16_t type, const void* body, uint32_t length) {
  P2PDaemonMsgHead head{};
  head.type = type;
  head.bodyLength = length;
  std::vector<uint8_t> wire(sizeof head + length);
  std::memcpy(wire.data(), &head, sizeof head);
  if (length != 0) std::memcpy(wire.data() + sizeof head, body, length);
  // The reader, the keep-alive thread and callers of Answer or SendRaw may send at the same time;
  // the lock keeps their bytes from mixing.
  std::lock_guard<std::mutex> lock(m_sendLock);
  return SendAll(m_fd, wire.data(), wire.size());
}

bool StubDaemon::SendRaw(uint16_t type, const void* body, uint32_t length) { return SendMsg(type, body, length); }

void StubDaemon::KeepAliveLoop() {
  const auto started = Clock::now();
  uint32_t counter = 0;
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stopping && !m_ended) {
    // The condition is shared, so a newly recorded request or release also ends this wait early.
    // The lifetime is checked only on waking and can therefore be overrun by about one
    // keepAliveMs.
    m_cond.wait_for(lock, std::chrono::milliseconds(m_options.keepAliveMs));
    if (m_stopping || m_ended) break;
    if (Clock::now() - started >= std::chrono::milliseconds(m_options.lifetimeMs)) {
      lock.unlock();
      Disconnect();
      lock.lock();
      break;
    }
    if (m_silent) continue;
    // The lock is released while sending, so a slow send does not hold up the reader or the
    // observers.
    lock.unlock();
    ++counter;
    SendMsg(kP2PMsgKeepAlive, &counter, sizeof counter);
    lock.lock();
  }
}

void StubDaemon::ReadLoop() {
  P2PDaemonMsgHead head{};
  std::vector<uint8_t> body;
  while (!m_stopping && RecvAll(m_fd, &head, sizeof head)) {
    // The length is checked before it sizes the buffer. Every way out of the loop leads to
    // MarkEnded.
    if (head.bodyLength > kP2PMaxBodyBytes) break;
    body.assign(head.bodyLength, 0);
    if (head.bodyLength != 0 && !RecvAll(m_fd, body.data(), body.size())) break;
    if (head.type == kP2PMsgKeepAlive) {
      // Echoes come back in the order the keep-alives went out.
      uint32_t echoed = 0;
      if (body.size() == sizeof echoed) std::memcpy(&echoed, body.data(), sizeof echoed);
      // Keep-alives count from 1, so after two echoes the next must carry 3. One mismatch clears
      // the flag for good.
      if (body.size() != sizeof echoed || echoed != m_echoes.load() + 1) m_echoMatched = false;
      ++m_echoes;
    } else if (head.type == kP2PMsgQuit) {
      m_quit = true;
      break;
    } else if ((head.type == kP2PMsgOpenTunnel || head.type == kP2PMsgRelease) &&
               body.size() >= sizeof(P2PLookupBlock)) {
      // Longer bodies are accepted and their extra bytes ignored; shorter ones and unknown message
      // types are skipped. The copy avoids reading the block through a possibly misaligned
      // pointer.
      P2PLookupBlock block;
      std::memcpy(&block, body.data(), sizeof block);
      if (head.type == kP2PMsgOpenTunnel) {
        {
          std::lock_guard<std::mutex> lock(m_lock);
          m_requests.push_back(block);
          m_cond.notify_all();
        }
        if (m_options.answerLookups) OpenTunnelFor(block);
      } else {
        // The tunnel is closed before the release is recorded, so a caller of WaitForReleases
        // finds it already gone.
        CloseTunnel(block.lookupId);
        std::lock_guard<std::mutex> lock(m_lock);
        m_releases.push_back(block.lookupId);
        m_cond.notify_all();
      }
    }
  }
  MarkEnded();
}

// Answers with the request's own block, changing only the tunnel port and relay flag. An unknown
// device or a listener that cannot be opened is answered with port 0.
void StubDaemon::OpenTunnelFor(const P2PLookupBlock& request) {
  P2PLookupBlock answer = request;
  answer.tunnelPort = 0;
  // strnlen bounds the read, since an identifier filling the whole field has no terminating zero.
  std::string id(request.request.deviceId, strnlen(request.request.deviceId, sizeof request.request.deviceId));
  auto it = m_options.targets.find(id);
  if (it != m_options.targets.end()) {
    auto tunnel = std::make_shared<Tunnel>();
    tunnel->targetHost = it->second.host;
    tunnel->targetPort = it->second.port != 0 ? it->second.port : request.request.devicePort;
    tunnel->forwarded = &m_forwarded;
    tunnel->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // The address carries port 0, so the system picks a free port, which getsockname reads back.
    if (tunnel->listenFd >= 0 && bind(tunnel->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        listen(tunnel->listenFd, 16) == 0 &&
        getsockname(tunnel->listenFd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
      tunnel->port = ntohs(addr.sin_port);
      Tunnel* raw = tunnel.get();
      // The acceptor holds a plain pointer; CloseTunnel and Stop both join it through Close before
      // letting go of the tunnel.
      tunnel->acceptor = std::thread([raw] { raw->AcceptLoop(); });
      answer.tunnelPort = tunnel->port;
      answer.relay = it->second.relay;
      std::lock_guard<std::mutex> lock(m_lock);
      m_tunnels[request.lookupId] = tunnel;
    } else if (tunnel->listenFd >= 0) {
      close(tunnel->listenFd);
    }
  }
  // By now the port is already listening, so the broker can connect as soon as it reads the
  // answer.
  SendMsg(kP2PMsgOpenTunnel, &answer, sizeof answer);
}

// Opens no listener: the given port is only reported. If several recorded requests share the id,
// the last one is used; if none has it, the block is zero apart from the id, port and relay flag.
bool StubDaemon::Answer(uint64_t lookupId, uint16_t tunnelPort, uint8_t relay) {
  P2PLookupBlock answer{};
  {
    std::lock_guard<std::mutex> lock(m_lock);
    bool found = false;
    for (const P2PLookupBlock& b : m_requests)
      if (b.lookupId == lookupId) {
        answer = b;
        found = true;
      }
    if (!found) answer.lookupId = lookupId;
  }
  answer.tunnelPort = tunnelPort;
  answer.relay = relay;
  return SendMsg(kP2PMsgOpenTunnel, &answer, sizeof answer);
}

// Takes the tunnel out of the map under the lock but closes it outside, as Close waits for
// threads. An unknown id does nothing.
void StubDaemon::CloseTunnel(uint64_t lookupId) {
  std::shared_ptr<Tunnel> tunnel;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_tunnels.find(lookupId);
    if (it == m_tunnels.end()) return;
    tunnel = it->second;
    m_tunnels.erase(it);
  }
  tunnel->Close();
}

std::vector<P2PLookupBlock> StubDaemon::Requests() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

std::vector<uint64_t> StubDaemon::Releases() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_releases;
}

size_t StubDaemon::OpenTunnels() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_tunnels.size();
}

// Recorded requests are never removed, so count is the total since the daemon was created, not the
// number of new ones. False means the timeout passed first.
bool StubDaemon::WaitForRequests(size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

bool StubDaemon::WaitForReleases(size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_releases.size() >= count; });
}

}  // namespace p2pstub
