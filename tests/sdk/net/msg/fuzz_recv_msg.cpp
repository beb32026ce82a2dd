// RecvMsg on bytes from an untrusted peer. Byte 0 picks the transport (bit 0:
// datagram); the rest is what the peer sends over a socket pair (one
// datagram, or a stream read until it ends). The socket holds an envelope
// key, so sealed messages are opened too.
#include <cstdint>

#include "FuzzPeer.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

using namespace qvnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPeer peer(data, size);
  if (!peer.ok()) return 0;
  QVSyncSocketWrapper socket;
  peer.AttachReceiver(socket);
  MsgEnvelopeKey key;
  for (int i = 0; i < 16; ++i) key.key[i] = key.iv[i] = static_cast<uint8_t>(i);
  socket.SetEnvelopeKey(key);

  static MsgBuf* buf = new MsgBuf();
  volatile uint8_t sink = 0;
  for (int messages = 0; messages < 64 && socket.RecvMsg(*buf); ++messages) {
    for (uint32_t i = 0; i < buf->ExtensionBytes(); ++i) sink = sink ^ buf->Extension()[i];
    for (uint32_t i = 0; i < buf->PayloadSize(); ++i) sink = sink ^ buf->Payload()[i];
    if (peer.datagram()) break;
  }
  buf->FreeData();
  return 0;
}
