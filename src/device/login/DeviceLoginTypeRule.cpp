/*
 * Hands the caller's values to applyDeviceLoginType, with the address serving as the ID text.
 */
#include "device/login/DeviceLoginTypeRule.h"

#include "device/login/DeviceLoginType.h"

void DeviceLoginTypeRule::setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString&,
                                             const QString& address) {
  applyDeviceLoginType(isP2P, loginType, port, address);
}
