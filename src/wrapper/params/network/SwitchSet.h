// Page 713, the device's built-in network switch: its address, mask and
// gateway, the read-only transmission modes and the switch mode. The device
// is asked with the record itself as the request header (48 bytes, zero but
// for the size) and a save sends the size word as the query left it.
#pragma once

#include <cstdint>
#include <vector>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class SwitchSet : public SchemaPage {
 public:
  static constexpr int32_t kKey = 713;

  SwitchSet();

 protected:
  bool AsksChannels() const override { return true; }
  std::vector<uint8_t> QueryHeader() const override;
  bool StampsLeadSize() const override { return false; }
};

}  // namespace qvwrapper
