// Page 503, the disks: a 912-byte settings header and one 48-byte block per
// disk, asked without the channel header. The answer is a list with one
// object per disk (no "ch"), each carrying the header's values; a device
// without disks answers []. The sizes, 64-bit in the device's unit, are
// given shifted right by 10 bits (megabytes) and cut to 32 bits. A save
// takes "OverWrite" and "ESataRecEnable" from element 0 and sends the
// header alone.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class SysInfHdd : public SchemaPage {
 public:
  static constexpr int32_t kKey = 503;

  SysInfHdd();

 protected:
  bool SavesItems() const override { return false; }
  bool AsksChannels() const override { return false; }
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
