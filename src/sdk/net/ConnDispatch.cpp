/*
 * Maps a message type to its ConnRoute with a stateless switch, so any thread may call it without
 * a lock.
 */
#include "sdk/net/ConnDispatch.h"

ConnRoute ConnRouteOf(uint16_t msgType) {
  switch (msgType) {
    case kMsgTypeHeartbeat:
    case 83:
      return ConnRoute::Ignore;
    case 111:
    case 112:
    case 429:
      return ConnRoute::SyncThenAsync;
    case 211:
      return ConnRoute::SyncThenAsyncIf723;
    case 301: case 302: case 303:
    case 309: case 321: case 323: case 327: case 331: case 333: case 336: case 337: case 338: case 339:
    case 365: case 366: case 367: case 369:
    case 403: case 412: case 413: case 419: case 420: case 421: case 422: case 425: case 427: case 436: case 438:
    case 626: case 710:
      return ConnRoute::AsyncOnly;
    case kMsgTypeAlarmReport:
    case kMsgTypeAlarmPushed:
      return ConnRoute::Alarm;
    // Unlisted types, gaps in the number runs included, get SyncOnly; one needing another route
    // must be listed above.
    default:
      return ConnRoute::SyncOnly;
  }
}
