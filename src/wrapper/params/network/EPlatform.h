// Page 709, the power-grid platform access: asked with the channel mask
// header (factory defaults on 1200), its size word sent as the query left
// it. "remotePort" is a signed 16-bit field, answered as such (0xC350 is
// -15536); a save also takes the ports 32768 to 65535 the forms offer, as
// the same low 16 bits.
#pragma once

#include <cstdint>

#include "wrapper/params/network/ChannelMaskRecordPage.h"

namespace qvwrapper {

class EPlatform : public ChannelMaskRecordPage {
 public:
  static constexpr int32_t kKey = 709;

  EPlatform();

 protected:
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
