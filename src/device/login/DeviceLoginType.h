// The login type of a device reached by its ID for the P2P/cloud service:
// the ID's prefix selects the ID service (an index into the device object's
// list of P2P type names). A text holding a full stop is an address, not an
// ID, and keeps login type 0.
#pragma once

#include <QString>

struct DeviceLoginType {
  bool isAddress = false;   // a full stop: nothing is changed
  int loginType = 0;        // 0 for an address; 1, 2, 3, 4, 5 or 8 for an ID
  bool clearsPort = false;  // the "sn" service takes no port
};

// The first rule that applies to the text wins.
DeviceLoginType deviceLoginTypeOf(const QString& id);

// The rule applied to a caller's values: nothing changes for an address;
// otherwise isP2P is cleared, loginType set and, for "sn" IDs, port set to 0.
void applyDeviceLoginType(bool& isP2P, int& loginType, int& port, const QString& id);
