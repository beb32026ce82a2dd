// The operator's channel rights as the tests set them: one switch per right,
// on every channel; each refused, as the interface refuses it, until the
// test grants it.
#pragma once

#include <QList>

#include "core/services/QVServiceApis.h"

namespace qvtest {

class RightsStandIn : public QVUserRightApi {
 public:
  bool isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const override {
    return localRecordSchedule && !localRecordScheduleRefused.contains(channel);
  }
  bool isPermissionChannelPTZCtrl(qvChannelData*) const override { return ptz; }
  bool isPermissionChannelLiveview(qvChannelData*) const override { return liveview; }
  bool isPermissionChannelCapture(qvChannelData*) const override { return capture; }
  bool isPermissionChannelRecord(qvChannelData*) const override { return record; }
  bool isPermissionChannelPlayback(qvChannelData*) const override { return playback; }
  bool isPermissionChannelDownRecord(qvChannelData*) const override { return download; }
  bool isPermissionChannelLocalplayBack(qvChannelData* channel) const override {
    return localPlayback && !localPlaybackRefused.contains(channel);
  }

  bool localRecordSchedule = false;
  QList<qvChannelData*> localRecordScheduleRefused;  // refused even with localRecordSchedule
  bool ptz = false;
  bool liveview = false;
  bool capture = false;
  bool record = false;
  bool playback = false;
  bool download = false;
  bool localPlayback = false;
  QList<qvChannelData*> localPlaybackRefused;  // refused even with localPlayback
};

}  // namespace qvtest
