// Page 519, the record settings: an 8-byte device-wide header and one block
// per channel, answered as a list in which every channel's object carries
// the header's four values and its eight stream capabilities as lists of
// objects {"item": value}. A save writes the elements into their blocks and
// takes the header from the element that "curCh" of element 0 names (the
// channel the user last edited); a "curCh" outside the list is refused and
// nothing is sent, rather than zeroing the four device-wide settings.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RecConfig : public SchemaPage {
 public:
  static constexpr int32_t kKey = 519;

  RecConfig();

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
