// The live cells as the alarm distributor tells them of alarms: the cell
// showing a device's channel takes its video loss, the cell showing a
// channel node its alarm overlay. Cells are found through the channel-to-
// cell map, so a channel nobody shows is simply not told.
#pragma once

#include "core/services/QVLiveAlarmViewApi.h"

class PreviewAlarmView : public QVLiveAlarmViewApi {
 public:
  void videoLostForVideoScreen(quint64 deviceId, int channel, bool lost) override;
  void updatePreviewPic(qvChannelData* channel, int messageType, int status) override;
};
