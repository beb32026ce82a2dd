// Page 598, the snapshot settings of each channel; the picture sizes the
// channel offers (three main-stream and three sub-stream entries, read
// only) are given as flat lists of three integers.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class CaptureSet : public SchemaPage {
 public:
  static constexpr int32_t kKey = 598;

  CaptureSet();

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
};

}  // namespace qvwrapper
