// Whether a channel of a device is a digital (IP) channel: the channels from
// the analog count on are digital when the device has other channels than
// analog ones, or is a hybrid recorder (3) or an IP camera (4). The live view
// and the device capability model share this rule, so it lives with the
// model (the live view sits above the core and reads it from here).
#pragma once

#include <QtGlobal>

inline bool IsDigtalChannel(int devType, uint channelNum, uint analogChNum, quint64 ch) {
  if (ch < quint64(analogChNum)) return false;
  return channelNum != analogChNum || devType == 3 || devType == 4;
}
