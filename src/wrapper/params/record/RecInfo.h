// Page 702, the recording state of each channel, read only (a save answers
// failure and sends nothing; the defaults flag asks the current state too).
// A channel whose presence word (u32 at 4) is 0 is given as {"ch": i}
// alone; the others add "ChnNo" and "Resolution" as the text "w x h".
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RecInfo : public SchemaPage {
 public:
  static constexpr int32_t kKey = 702;

  RecInfo();
  int SaveAll(const std::string& data) override;

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
};

}  // namespace qvwrapper
