#include "sdk/net/conn/ConnDispatch.h"

namespace qvnet {

namespace {

// Remote tests outside the asynchronous-only list (adding cameras, camera
// reboot and factory reset, maintenance records): their answers go to a
// synchronous waiter when there is one (a generic request of that type),
// else to the remote test that asked, instead of being dropped.
constexpr uint16_t kRemoteTestsAlsoAskedSynchronously[] = {312, 329, 330, 334};

}  // namespace

ConnRoute ConnRouteOf(uint16_t msgType) {
  if (IsAsyncOnlyMsgType(msgType)) return ConnRoute::AsyncOnly;
  for (uint16_t t : kRemoteTestsAlsoAskedSynchronously)
    if (t == msgType) return ConnRoute::SyncThenAsync;
  switch (msgType) {
    case kMsgTypeHeartbeat:
    case kMsgTypeUdpClose:
      return ConnRoute::Ignore;
    case kMsgTypeRecordSearch:
    case kMsgTypeRecordSearchNew:
    case kMsgTypeJson:
      return ConnRoute::SyncThenAsync;
    case kMsgTypeParamQuery:
      return ConnRoute::SyncThenAsyncIf723;
    case kMsgTypeAlarmReport:
    case kMsgTypeAlarmPushed:
      return ConnRoute::Alarm;
    default:
      return ConnRoute::SyncOnly;
  }
}

}  // namespace qvnet
