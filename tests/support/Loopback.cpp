/*
 * Listens on a port chosen by the kernel and hands accepted connections to a handler, one at a
 * time, on one thread. Join() shuts the socket down to wake a blocked accept, then waits for the
 * thread; the descriptor is closed only after that, when the listener is destroyed.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qvtest {

LoopbackListener::LoopbackListener(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  // The port in addr is still 0, so bind picks a free one and getsockname reads back which. On
  // failure m_fd stays -1 and Ok() is false.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  m_fd = fd;
  m_port = ntohs(addr.sin_port);
}

LoopbackListener::~LoopbackListener() { Close(); }

int LoopbackListener::Accept() { return m_fd < 0 ? -1 : ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC); }

void LoopbackListener::Shutdown() {
  if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void LoopbackListener::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

LoopbackServer::LoopbackServer(Handler serve, size_t maxConnections) {
  m_thread = std::thread([this, serve = std::move(serve), maxConnections] {
    for (size_t served = 0; served < maxConnections; ++served) {
      const int fd = m_listener.Accept();
      if (fd < 0) return;
      serve(fd);
    }
  });
}

LoopbackServer::~LoopbackServer() { Join(); }

void LoopbackServer::Join() {
  m_listener.Shutdown();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace qvtest
