// The login-type rule of device IDs offered to the core, which uses it for
// the device of the single-device login.
#pragma once

#include "core/services/QVServiceApis.h"

class DeviceLoginTypeRule : public QVLoginTypeApi {
 public:
  // The text argument is not read; the address (or ID) decides.
  void setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString& text, const QString& address) override;
};
