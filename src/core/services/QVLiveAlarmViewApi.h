// What the alarm distributor tells the live view about a device's alarms:
// a channel's video lost or back, and an alarm overlay of a channel node set
// or cleared (by device message type). The live view registers it with the
// service registry; without it the live cells are simply not told.
#pragma once

#include <QtGlobal>

class qvChannelData;

class QVLiveAlarmViewApi {
 public:
  virtual ~QVLiveAlarmViewApi() = default;
  // The live cell showing the device's channel, if any, shows the loss.
  virtual void videoLostForVideoScreen(quint64 deviceId, int channel, bool lost) = 0;
  // The live cell showing the node, if any, sets (status non-zero) or
  // clears the overlay of the message type.
  virtual void updatePreviewPic(qvChannelData* channel, int messageType, int status) = 0;
};
