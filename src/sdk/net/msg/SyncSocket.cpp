/*
 * Opens, connects and moves bytes over one TCP or UDP descriptor, turning failed system calls into
 * a false return and usually a log line. A resolved address lands in m_peer, which gives Socket
 * its family, Connect_ its target and datagram sends their destination, so a lookup comes before
 * those. Sends and receives expect a blocking descriptor and end early by the timeouts set on it;
 * Connect switches to non-blocking just for its own wait. The descriptor is an atomic that holds
 * -1 while closed, which lets Kill and Close act from another thread.
 */
#include "sdk/net/msg/SyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/MsgLog.h"

namespace qvnet {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Frees the getaddrinfo list on each way out of Resolve, the early error returns included.
struct AddrInfoList {
  addrinfo* list = nullptr;
  ~AddrInfoList() {
    if (list) freeaddrinfo(list);
  }
};

// getaddrinfo's first IPv4 or IPv6 result; 0 or the getaddrinfo error.
int Resolve(const char* host, uint16_t port, QVTransport transport, bool passive, sockaddr_storage* out,
            socklen_t* outLength) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = transport == QVTransport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
  if (passive) hints.ai_flags = AI_PASSIVE;
  char service[8];
  std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
  AddrInfoList result;
  // An empty host becomes null: with AI_PASSIVE that resolves to the wildcard address for Bind,
  // without it to the loopback address.
  const char* node = (host && host[0]) ? host : nullptr;
  int rc = getaddrinfo(node, service, &hints, &result.list);
  if (rc != 0) return rc;
  const addrinfo* first = result.list;
  if (!first || (first->ai_family != AF_INET && first->ai_family != AF_INET6) ||
      first->ai_addrlen > sizeof(sockaddr_storage))
    return EAI_FAMILY;
  std::memcpy(out, first->ai_addr, first->ai_addrlen);
  *outLength = first->ai_addrlen;
  // sin_port and sin6_port sit in different structures, so the family picks the field. The port is
  // filled in here if the resolver left it 0.
  uint16_t* portField = first->ai_family == AF_INET ? &reinterpret_cast<sockaddr_in*>(out)->sin_port
                                                     : &reinterpret_cast<sockaddr_in6*>(out)->sin6_port;
  if (*portField == 0) *portField = htons(port);
  return 0;
}

// Changes O_NONBLOCK alone and writes the descriptor's other status flags back as they were read.
bool SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(fd, F_SETFL, flags) == 0;
}

// Never negative, because poll takes a negative timeout as "wait forever". Fractions are cut off:
// 0.9 ms left gives 0, which makes poll check once without waiting.
int RemainingMs(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  if (left <= 0) return 0;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

}  // namespace

SyncSocket::~SyncSocket() { Close(); }

// Copies errno first, before another call can overwrite it. An errno of 0 logs nothing.
void SyncSocket::LogError(const char* opName) const {
  const int err = errno;
  if (err != 0) MsgLogf(MsgLogKind::NetErr, "sock=%d, %s err = %d\n", m_fd.load(), opName, err);
}

bool SyncSocket::FindAddr(const char* host, uint16_t port, QVTransport transport) {
  sockaddr_storage addr{};
  socklen_t length = 0;
  int rc = Resolve(host, port, transport, false, &addr, &length);
  if (rc != 0) {
    MsgLogf(MsgLogKind::NetErr, "sock=%d, %s err = %d\n", 0, "FindAddr", rc);
    return false;
  }
  // The peer is replaced after a successful lookup, so a failed one leaves the earlier address in
  // place.
  m_peer = addr;
  m_peerLength = length;
  return true;
}

bool SyncSocket::Socket(const char* host, uint16_t port, QVTransport transport) {
  // Closing comes first, so a failed lookup or socket call leaves this object without a
  // descriptor, not with the old one.
  Close();
  if (!FindAddr(host, port, transport)) return false;
  const int type = transport == QVTransport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
  int fd = ::socket(m_peer.ss_family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    LogError("Socket");
    return false;
  }
  m_fd.store(fd);
  m_transport = transport;
  MsgLogf(MsgLogKind::NetErr, "create sock = %d\n", fd);
  return true;
}

// Takes ownership of fd: a later Close or the destructor closes it. m_peer is left untouched, as a
// connected stream needs no destination address.
void SyncSocket::Attach(int fd, QVTransport transport) {
  Close();
  m_fd.store(fd);
  m_transport = transport;
  m_firstSend = true;
  m_firstRecv = true;
}

bool SyncSocket::Bind(const char* host, uint16_t port) {
  sockaddr_storage addr{};
  socklen_t length = 0;
  int rc = Resolve(host, port, m_transport, true, &addr, &length);
  if (rc != 0) {
    MsgLogf(MsgLogKind::NetErr, "sock=%d, %s err = %d\n", m_fd.load(), "Bind", rc);
    return false;
  }
  if (::bind(m_fd.load(), reinterpret_cast<sockaddr*>(&addr), length) != 0) {
    LogError("Bind");
    return false;
  }
  return true;
}

bool SyncSocket::Connect_() {
  if (::connect(m_fd.load(), reinterpret_cast<const sockaddr*>(&m_peer), m_peerLength) == 0) return true;
  if (errno == EINPROGRESS) return true;
  LogError("Connect_");
  return false;
}

// Makes the descriptor non-blocking so that connect returns at once, then lets Select wait for
// writability, which signals that the attempt has ended, and read its outcome from SO_ERROR.
bool SyncSocket::Connect(uint32_t timeoutMs) {
  m_firstSend = true;
  m_firstRecv = true;
  const int fd = m_fd.load();
  if (fd < 0 || !SetBlocking(fd, false)) return false;
  bool ok = Connect_() && Select(QVWaitFor::Write, timeoutMs, nullptr);
  // Blocking mode is restored before ok is looked at, so a failed or timed-out connect also leaves
  // the descriptor blocking for the other operations.
  return SetBlocking(fd, true) && ok;
}

bool SyncSocket::Select(QVWaitFor waitFor, uint32_t timeoutMs, int* timedOut) {
  if (timedOut) *timedOut = 0;
  // The deadline is fixed once, so polls restarted after EINTR share one time budget: a signal 300
  // ms into a 1000 ms wait leaves about 700 ms.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  pollfd pfd{};
  pfd.fd = m_fd.load();
  pfd.events = waitFor == QVWaitFor::Write ? POLLOUT : POLLIN;
  for (;;) {
    int rc = ::poll(&pfd, 1, RemainingMs(deadline));
    if (rc > 0) break;
    if (rc == 0) {
      if (timedOut) *timedOut = 1;
      return false;
    }
    if (errno != EINTR) {
      LogError("Select");
      return false;
    }
  }
  // poll reports a bad descriptor through revents, not through errno, so errno is set by hand for
  // LogError.
  if (pfd.revents & POLLNVAL) {
    errno = EBADF;
    LogError("Select");
    return false;
  }
  // A refused connection also makes the socket ready, so readiness alone doesn't prove success.
  // Reading SO_ERROR clears the pending error, hence the copy into errno for the log.
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(pfd.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    LogError("Select");
    return false;
  }
  if (error != 0) {
    errno = error;
    LogError("Select");
    return false;
  }
  return true;
}

bool SyncSocket::SetSockOpt(int option, int value, int level) {
  if (::setsockopt(m_fd.load(), level, option, &value, sizeof value) != 0) {
    LogError("SetSockOpt");
    return false;
  }
  return true;
}

bool SyncSocket::GetSockopt(int option, int* value, int level) {
  socklen_t length = sizeof *value;
  if (::getsockopt(m_fd.load(), level, option, value, &length) != 0) {
    LogError("GetSockopt");
    return false;
  }
  return true;
}

namespace {
// Splits milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 us. 0 gives an
// all-zero timeval, which the socket timeout options take as no timeout.
timeval ToTimeval(uint32_t ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  return tv;
}
}  // namespace

bool SyncSocket::SetSendTimeoutMs(uint32_t timeoutMs) {
  timeval tv = ToTimeval(timeoutMs);
  if (::setsockopt(m_fd.load(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
    LogError("SetSockOpt");
    return false;
  }
  return true;
}

bool SyncSocket::SetRecvTimeoutMs(uint32_t timeoutMs) {
  timeval tv = ToTimeval(timeoutMs);
  if (::setsockopt(m_fd.load(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    LogError("SetSockOpt");
    return false;
  }
  return true;
}

// MSG_NOSIGNAL turns a closed peer into an EPIPE error where SIGPIPE could end the process. A
// short send returns false without a log line, although part of the data has already gone out.
bool SyncSocket::Send(const void* data, size_t length) {
  m_firstSend = false;
  ssize_t sent;
  do {
    sent = ::send(m_fd.load(), data, length, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    LogError("Send");
    return false;
  }
  return static_cast<size_t>(sent) == length;
}

bool SyncSocket::SendTo(const void* data, size_t length) {
  m_firstSend = false;
  ssize_t sent;
  do {
    sent = ::sendto(m_fd.load(), data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&m_peer),
                    m_peerLength);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    LogError("SendTo");
    return false;
  }
  return static_cast<size_t>(sent) == length;
}

bool SyncSocket::SendVector(const iovec* parts, int count, const char* opName) {
  m_firstSend = false;
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += parts[i].iov_len;
  msghdr msg{};
  // msghdr wants a non-const pointer, but sendmsg only reads the buffers, so the cast changes
  // nothing for the caller.
  msg.msg_iov = const_cast<iovec*>(parts);
  msg.msg_iovlen = static_cast<size_t>(count);
  // A datagram needs its destination with each message; a TCP socket is already connected and gets
  // none.
  if (!IsTcp()) {
    msg.msg_name = &m_peer;
    msg.msg_namelen = m_peerLength;
  }
  ssize_t sent;
  do {
    sent = ::sendmsg(m_fd.load(), &msg, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    LogError(opName);
    return false;
  }
  return static_cast<size_t>(sent) == total;
}

// Loops because a stream may deliver the bytes in pieces. Lengths of 0 or above the limit return
// before the socket or m_firstRecv is touched. A receive timeout arrives as an error and fails the
// call, even if some bytes were already read.
bool SyncSocket::Recv(void* buffer, size_t length) {
  if (length > kMsgMaxPayloadBytes) return false;
  if (length == 0) return true;
  m_firstRecv = false;
  auto* p = static_cast<uint8_t*>(buffer);
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::recv(m_fd.load(), p + got, length - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) {
      MsgLogf(MsgLogKind::NetErr, "%s recv 0 bytes  socket=%d error:%d\n", "Recv", m_fd.load(), errno);
      return false;
    }
    if (errno == EINTR) continue;
    LogError("Recv");
    return false;
  }
  return true;
}

bool SyncSocket::RecvAtLeast(void* buffer, size_t capacity, size_t minimum, size_t* received) {
  if (received) *received = 0;
  if (!buffer || minimum > capacity) return false;
  m_firstRecv = false;
  auto* p = static_cast<uint8_t*>(buffer);
  size_t got = 0;
  while (got < minimum) {
    // Offers all the space left, not just what is missing. With minimum 8 and capacity 100, reads
    // of 5 and then 60 bytes end the loop with 65 received.
    ssize_t n = ::recv(m_fd.load(), p + got, capacity - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) LogError("RecvAtLeast");
    return false;
  }
  if (received) *received = got;
  return true;
}

// Bytes that arrived behind the terminator stay in the buffer and count in *received, so the
// caller must treat them as already read. A buffer that fills up without a match gives false.
bool SyncSocket::RecvUntil(char* buffer, size_t capacity, const char* terminator, size_t* received) {
  if (received) *received = 0;
  if (!buffer || capacity < 2 || !terminator || !terminator[0]) return false;
  m_firstRecv = false;
  const size_t termLength = std::strlen(terminator);
  size_t got = 0;
  buffer[0] = '\0';
  while (got < capacity - 1) {
    ssize_t n = ::recv(m_fd.load(), buffer + got, capacity - 1 - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) LogError("RecvUntil");
      return false;
    }
    // Search only where a new match can start.
    size_t from = got >= termLength ? got - termLength + 1 : 0;
    // from was computed with the old count, so a terminator split over two reads is found: with 10
    // old bytes and a 4-byte terminator the search starts at 7, covering the last 3 old bytes.
    got += static_cast<size_t>(n);
    buffer[got] = '\0';
    if (memmem(buffer + from, got - from, terminator, termLength)) {
      if (received) *received = got;
      return true;
    }
  }
  return false;
}

// An empty datagram counts as failure, and *size keeps the capacity then. A datagram longer than
// the buffer is cut to fit, and its rest is lost.
bool SyncSocket::RecvFrom(void* buffer, size_t* size) {
  if (!buffer || !size || *size == 0) return false;
  m_firstRecv = false;
  ssize_t n;
  do {
    n = ::recvfrom(m_fd.load(), buffer, *size, 0, nullptr, nullptr);
  } while (n < 0 && errno == EINTR);
  if (n == 0) {
    MsgLogf(MsgLogKind::NetErr, "%s recv 0 bytes\n", "RecvFrom");
    return false;
  }
  if (n < 0) {
    LogError("RecvFrom");
    return false;
  }
  *size = static_cast<size_t>(n);
  return true;
}

// Leaves the descriptor open, so its number can't be given to another socket while a thread still
// uses it.
void SyncSocket::Kill() {
  const int fd = m_fd.load();
  if (fd < 0) return;
  ::shutdown(fd, SHUT_RDWR);
  MsgLogf(MsgLogKind::NetErr, "kill sock = %d\n", fd);
}

void SyncSocket::Close() {
  Kill();
  // The exchange hands the descriptor to a single caller, so two threads in Close can't both close
  // the same number.
  const int fd = m_fd.exchange(-1);
  if (fd >= 0) ::close(fd);
}

// Binds to port 0 so that the system picks a port, reads it back and closes the socket. Nothing
// holds the port after that. The value needs ntohs before it is printed or passed as a host-order
// port: on a little-endian machine port 5000 reads as 34835.
uint16_t SyncSocket::GetFreePort() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = 0;
  uint16_t port = 0;
  socklen_t length = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = addr.sin_port;
  ::close(fd);
  return port;
}

}  // namespace qvnet
