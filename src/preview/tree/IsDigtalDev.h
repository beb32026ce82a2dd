// Whether a device has IP channels: a hybrid recorder (UI type 3), an IP
// camera (4), or any device whose channels are not all analogue. The rule
// for one channel (from the analogue count on) is the core's
// IsDigtalChannel, which the capability model shares.
#pragma once

#include "core/capability/DigitalChannel.h"

inline bool IsDigtalDev(int uiType, uint channelNum, uint analogChNum) {
  return uiType == 3 || uiType == 4 || channelNum != analogChNum;
}
