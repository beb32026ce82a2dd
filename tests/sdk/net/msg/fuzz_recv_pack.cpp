// Packs read from bytes of an untrusted peer. Byte 0 picks the transport
// (bit 0: datagram) and, on a stream, the reader (bit 1: the buffered
// reader); the rest is what the peer sends over a socket pair.
#include <cstdint>
#include <memory>

#include "FuzzPeer.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"
#include "sdk/net/msg/StreamPackReader.h"

using namespace qvnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPeer peer(data, size);
  if (!peer.ok()) return 0;
  QVSyncSocketWrapper socket;
  peer.AttachReceiver(socket);
  const bool buffered = !peer.datagram() && (data[0] & 2) != 0;
  std::unique_ptr<StreamPackReader> reader;
  if (buffered) reader = std::make_unique<StreamPackReader>(socket);
  PackBuf pack;
  volatile uint8_t sink = 0;
  for (int packs = 0; packs < 64 && (buffered ? reader->Next(pack) : socket.RecvPack(pack)); ++packs) {
    const uint8_t* p = pack.PackData();
    for (uint32_t i = 0; i < pack.head.PackSize; ++i) sink = sink ^ p[i];
    if (peer.datagram()) break;
  }
  return 0;
}
