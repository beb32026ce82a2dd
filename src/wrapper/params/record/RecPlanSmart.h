// Page 585, the smart record schedule: one week "Smart" per channel on bit
// 0 of the slot bytes. The device takes a slot that is on as the byte 63
// (bits 0 to 5) and one that is off as 0, so a save that carries a week
// writes days 0 to 6 of that block in this form; row 7 goes back as read.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RecPlanSmart : public SchemaPage {
 public:
  static constexpr int32_t kKey = 585;
  static constexpr uint8_t kSlotOn = 63;

  RecPlanSmart();

 protected:
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
