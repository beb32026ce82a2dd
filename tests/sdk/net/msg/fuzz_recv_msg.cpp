// RecvMsg on bytes from an untrusted peer. Byte 0 picks the transport (bit 0:
// datagram); the rest is what the peer sends over a socket pair (one
// datagram, or a stream read until it ends). The socket holds an envelope
// key, so sealed messages are opened too.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "sdk/net/msg/QVSyncSocketWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const bool datagram = (data[0] & 1) != 0;
  ++data;
  --size;
  int fds[2];
  if (socketpair(AF_UNIX, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  if (datagram) {
    (void)send(fds[1], data, size, 0);
  } else {
    size_t sent = 0;
    while (sent < size) {
      ssize_t n = send(fds[1], data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }
  shutdown(fds[1], SHUT_WR);

  QVSyncSocketWrapper socket;
  socket.Attach(fds[0], datagram ? QVTransport::Udp : QVTransport::Tcp);
  MsgEnvelopeKey key;
  for (int i = 0; i < 16; ++i) key.key[i] = key.iv[i] = static_cast<uint8_t>(i);
  socket.SetEnvelopeKey(key);

  static MsgBuf* buf = new MsgBuf();
  volatile uint8_t sink = 0;
  for (int messages = 0; messages < 64 && socket.RecvMsg(*buf); ++messages) {
    for (uint32_t i = 0; i < buf->ExtensionBytes(); ++i) sink = sink ^ buf->Extension()[i];
    for (uint32_t i = 0; i < buf->PayloadSize(); ++i) sink = sink ^ buf->Payload()[i];
    if (datagram) break;
  }
  buf->FreeData();
  close(fds[1]);
  return 0;
}
