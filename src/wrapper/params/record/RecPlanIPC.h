// Page 160825, the record schedule of cameras: the record schedule block of
// message 520 (one cache per device with 520 and 522), answered as the
// weeks "Normal", "Motion", "Alarm", "Pir" (slot bytes) and "Sound" (bit 6
// of the slot words). A save takes the flat form the cameras' page sends:
// per kind "<Kind>Lo" and "<Kind>Hi", each a list of 7 numbers, day 0
// first. It changes only the bits it maps, so the intelligent schedule that
// 522 keeps in bit 0 of the slot words, and every bit the page does not
// know, go back as queried.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RecPlanIPC : public SchemaPage {
 public:
  static constexpr int32_t kKey = 160825;

  RecPlanIPC();

 protected:
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
