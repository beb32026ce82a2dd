/*
 * Frames messages for the daemon link as a fixed header followed by the number of body bytes that
 * its bodyLength announces, with the same size limit checked when sending and when receiving.
 */
#include "sdk/net/p2p/P2PDaemonLink.h"

#include <cstring>

namespace qvnet {

bool SendP2PDaemonMsg(SyncSocket& socket, uint16_t type, const void* body, uint32_t bodyLength) {
  if (bodyLength > kP2PMaxBodyBytes || (bodyLength != 0 && body == nullptr)) return false;
  uint8_t wire[sizeof(P2PDaemonMsgHead) + kP2PMaxBodyBytes];
  P2PDaemonMsgHead head{};
  head.type = type;
  head.bodyLength = bodyLength;
  std::memcpy(wire, &head, sizeof head);
  if (bodyLength != 0) std::memcpy(wire + sizeof head, body, bodyLength);
  return socket.Send(wire, sizeof head + bodyLength);
}

bool RecvP2PDaemonMsg(SyncSocket& socket, P2PDaemonMsg& msg) {
  if (!socket.Recv(&msg.head, sizeof msg.head)) return false;
  if (msg.head.bodyLength > kP2PMaxBodyBytes) return false;
  // The limit check above must come first: the peer's number sizes this buffer.
  msg.body.assign(msg.head.bodyLength, 0);
  return msg.head.bodyLength == 0 || socket.Recv(msg.body.data(), msg.body.size());
}

}  // namespace qvnet
