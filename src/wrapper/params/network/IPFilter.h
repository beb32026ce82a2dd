// Page 547, the IP address filter: a switch (0 no check, 1 the list is a
// white list, 2 a black list) and the device's slots of IPv4 addresses,
// each with its enable flag; a slot whose first address byte is 0 is empty.
//
// The answer is {"Count", "FilterSwitch", "IpInfo"}: the slots up to the
// first empty one ("IpInfo" left out when there are none); a list without
// an empty slot is listed whole. A save writes "IpInfo" element i into slot
// i and empties every further slot, sending them all (a save without
// "IpInfo" keeps every slot); more elements than the device has slots are
// refused. The query with data (900) asks the
// first 16 channels when its "ch" is 0 (an IP camera), every channel
// otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class IPFilter : public SchemaPage {
 public:
  static constexpr int32_t kKey = 547;

  IPFilter();

  using SchemaPage::QueryAll;
  std::string QueryAll(const std::string& data) override;

 protected:
  std::vector<uint8_t> QueryHeader() const override;
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;

 private:
  bool m_cameraChannels = false;  // this call asks the first 16 channels only
};

}  // namespace qvwrapper
