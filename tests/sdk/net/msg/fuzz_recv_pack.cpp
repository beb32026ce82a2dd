// RecvPack on bytes from an untrusted peer. Byte 0 picks the transport (bit 0:
// datagram); the rest is what the peer sends over a socket pair.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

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
  PackBuf pack;
  volatile uint8_t sink = 0;
  for (int packs = 0; packs < 64 && socket.RecvPack(pack); ++packs) {
    const uint8_t* p = pack.PackData();
    for (uint32_t i = 0; i < pack.head.PackSize; ++i) sink = sink ^ p[i];
    if (datagram) break;
  }
  close(fds[1]);
  return 0;
}
