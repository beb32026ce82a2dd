// One pack from a playback or download socket, with why a receive failed:
// the sessions treat a receive time-out, a socket the device closed and
// other failures differently.
#pragma once

#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

enum class PackReceive {
  Ok,
  TimedOut,  // no pack within the receive time-out
  Closed,    // the device closed the socket (or a stop shut it down)
  Failed,    // a socket error or a pack that is not one
};

PackReceive ReceiveRecordPack(QVSyncSocketWrapper& socket, PackBuf& pack);

}  // namespace qvnet
