/*
 * Queues the whole input in the constructor, before a reader is attached, so fuzzing needs no
 * second thread.
 */
#include "FuzzPeer.h"

#include <sys/socket.h>
#include <unistd.h>

FuzzPeer::FuzzPeer(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return;
  m_datagram = (data[0] & 1) != 0;
  ++data;
  --size;
  int fds[2];
  if (socketpair(AF_UNIX, (m_datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0, fds) != 0) return;
  m_receiver = fds[0];
  m_sender = fds[1];
  if (m_datagram) {
    (void)send(m_sender, data, size, 0);
  } else {
    size_t sent = 0;
    while (sent < size) {
      const ssize_t n = send(m_sender, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  // Lets a stream reader see the end after the last byte instead of waiting for more.
  shutdown(m_sender, SHUT_WR);
}

FuzzPeer::~FuzzPeer() {
  if (m_receiver >= 0) close(m_receiver);
  if (m_sender >= 0) close(m_sender);
}

void FuzzPeer::AttachReceiver(QVSyncSocketWrapper& socket) {
  socket.Attach(m_receiver, m_datagram ? QVTransport::Udp : QVTransport::Tcp);
  // Ownership has moved, so the destructor must not close it again; ok() is false from here on.
  m_receiver = -1;
}
