// RecvPack on bytes from an untrusted peer. Byte 0 picks the transport (bit 0:
// datagram); the rest is what the peer sends over a socket pair.
#include <cstdint>

#include "FuzzPeer.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPeer peer(data, size);
  if (!peer.ok()) return 0;
  QVSyncSocketWrapper socket;
  peer.AttachReceiver(socket);
  PackBuf pack;
  volatile uint8_t sink = 0;
  for (int packs = 0; packs < 64 && socket.RecvPack(pack); ++packs) {
    const uint8_t* p = pack.PackData();
    for (uint32_t i = 0; i < pack.head.PackSize; ++i) sink = sink ^ p[i];
    if (peer.datagram()) break;
  }
  return 0;
}
