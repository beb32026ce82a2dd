// The channel rights the live view asks about, answered by the current
// user's rights object (the users subsystem registers it under this
// interface). The live view never sees the rights class itself.
#pragma once

class qvChannelData;

class QVLiveViewRightApi {
 public:
  virtual ~QVLiveViewRightApi() = default;
  virtual bool isPermissionChannelLiveview(qvChannelData* channel) const = 0;
  virtual bool isPermissionChannelCapture(qvChannelData* channel) const = 0;
  virtual bool isPermissionChannelRecord(qvChannelData* channel) const = 0;
};
