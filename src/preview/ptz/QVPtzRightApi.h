// Whether the current operator may steer PTZ on a channel. The users
// subsystem answers it from the current user's rights (its
// isPermissionChannelPTZCtrl) and registers it with the service registry;
// while nobody has, PTZ commands are refused, never sent unchecked.
#pragma once

class qvChannelData;

class QVPtzRightApi {
 public:
  virtual ~QVPtzRightApi() = default;
  virtual bool isPermissionChannelPTZCtrl(qvChannelData* channel) const = 0;
};
