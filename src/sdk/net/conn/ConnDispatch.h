// Where a message received on a connection's main socket goes, by MsgType:
// to a caller waiting synchronously, to an asynchronous request's callbacks,
// to the alarm callback, or nowhere.
#pragma once

#include <cstdint>

#include "sdk/net/msg/MsgTypes.h"

namespace qvnet {

enum class ConnRoute {
  Ignore,              // heartbeat replies and the like
  SyncOnly,            // every type not listed elsewhere
  SyncThenAsync,       // a reply whose waiter gave up may still have an asynchronous entry
  SyncThenAsyncIf723,  // as above, but only for MsgSubType 723
  AsyncOnly,
  Alarm,               // pushed alarm and status reports
};

ConnRoute ConnRouteOf(uint16_t msgType);

}  // namespace qvnet
