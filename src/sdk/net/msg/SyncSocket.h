// One blocking socket (TCP or UDP) with the operations the device protocol
// needs. Waits use poll on the monotonic clock; sends never raise SIGPIPE.
// Kill and Close may be called from another thread to end a blocked receive;
// every other operation belongs to the socket's owner.
#pragma once

#include <sys/socket.h>
#include <sys/uio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qvnet {

enum class QVTransport { Udp = 0, Tcp = 1 };
enum class QVWaitFor { Read, Write };

class SyncSocket {
 public:
  SyncSocket() = default;
  virtual ~SyncSocket();
  SyncSocket(const SyncSocket&) = delete;
  SyncSocket& operator=(const SyncSocket&) = delete;

  // Resolves host:port (stream or datagram, any family) and keeps the first
  // IPv4 or IPv6 result as the peer address.
  bool FindAddr(const char* host, uint16_t port, QVTransport transport);
  // FindAddr, then a socket of that family and type (an open one is closed first).
  bool Socket(const char* host, uint16_t port, QVTransport transport);
  // Adopts an already connected descriptor (an accepted connection, one end
  // of a socket pair); the first-send and first-receive flags are set again.
  void Attach(int fd, QVTransport transport);
  // Binds to host:port (empty or null host: every local address).
  bool Bind(const char* host, uint16_t port);
  // Starts a connect to the peer address; "in progress" counts as started.
  bool Connect_();
  // Sets both first flags, then connects within timeoutMs.
  bool Connect(uint32_t timeoutMs);
  // Waits until the socket is readable or writable and its pending error is
  // 0. On failure *timedOut (if given) is 1 for a time-out, 0 for an error.
  bool Select(QVWaitFor waitFor, uint32_t timeoutMs, int* timedOut);
  bool SetSockOpt(int option, int value, int level = SOL_SOCKET);
  bool GetSockopt(int option, int* value, int level = SOL_SOCKET);
  bool SetSendTimeoutMs(uint32_t timeoutMs);
  bool SetRecvTimeoutMs(uint32_t timeoutMs);

  // One send; success only if all bytes were taken.
  bool Send(const void* data, size_t length);
  bool SendTo(const void* data, size_t length);
  // Receives exactly length bytes (at most 16 MiB).
  bool Recv(void* buffer, size_t length);
  // Receives until at least minimum bytes (at most capacity) have arrived.
  bool RecvAtLeast(void* buffer, size_t capacity, size_t minimum, size_t* received);
  // Receives text until it contains terminator; the text is NUL-terminated,
  // so at most capacity - 1 bytes are received.
  bool RecvUntil(char* buffer, size_t capacity, const char* terminator, size_t* received);
  // One datagram; *size holds the capacity on entry and the length on return.
  bool RecvFrom(void* buffer, size_t* size);

  // Shuts both directions down so a blocked receive returns.
  void Kill();
  // Kill, then closes the descriptor.
  void Close();
  // A free UDP port (network byte order, as in the address), 0 on failure.
  static uint16_t GetFreePort();

  int Fd() const { return m_fd.load(); }
  bool IsTcp() const { return m_transport == QVTransport::Tcp; }
  bool FirstSend() const { return m_firstSend; }
  bool FirstRecv() const { return m_firstRecv; }

 protected:
  // Sends the buffers in order with one system call (sendmsg); success only
  // if every byte was taken. Datagram sockets send to the peer address.
  bool SendVector(const iovec* parts, int count, const char* opName);
  void LogError(const char* opName) const;

  bool m_firstSend = true;
  bool m_firstRecv = true;

 private:
  std::atomic<int> m_fd{-1};
  sockaddr_storage m_peer{};
  socklen_t m_peerLength = 0;
  QVTransport m_transport = QVTransport::Tcp;
};

}  // namespace qvnet
