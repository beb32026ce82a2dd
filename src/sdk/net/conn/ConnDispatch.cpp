#include "sdk/net/conn/ConnDispatch.h"

ConnRoute ConnRouteOf(uint16_t msgType) {
  if (IsAsyncOnlyMsgType(msgType)) return ConnRoute::AsyncOnly;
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
