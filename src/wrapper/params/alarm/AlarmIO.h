// Page 518, the alarm inputs' linkage. Recorders keep it in message 518, IP
// cameras (device type 4) in message 531 of the same layout; the query and
// the save of a call both use the device's message, and each message keeps
// its own cache.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class AlarmIO : public SchemaPage {
 public:
  static constexpr int32_t kKey = 518;
  static constexpr uint32_t kCameraMessage = 531;
  static constexpr uint32_t kCameraType = 4;

  AlarmIO();

 protected:
  // The device type of the login reply (bits 8 to 11 of HighType).
  virtual uint32_t DeviceType() const;
  uint32_t Message() const override;
};

}  // namespace qvwrapper
