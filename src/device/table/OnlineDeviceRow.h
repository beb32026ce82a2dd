// What the device table takes of a device found on the local network when
// the operator adds it: the row's values, copied, so the search's own rows
// stay the search page's.
#pragma once

#include <QString>

struct OnlineDeviceRow {
  QString name;
  QString user;
  QString password;
  QString address;   // IP address
  QString deviceId;  // P2P ID, may be empty
  int vendorType = 0;
  int channelNum = 0;
  int analogChannels = 0;
  int mediaPort = 0;
  bool addById = false;  // add by device ID (the row's add-by-ID flag is 1)
};
