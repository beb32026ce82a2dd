// Page 520, the record schedule of recorders on the record schedule block
// of message 520 (shared with 160825 and 522, one cache per device). The
// six day-mask arrays are given as objects {"item": value}, days 0 to 6;
// the four smart arrays only for a channel that offers smart scheduling.
//
// A save writes the smart arrays of a channel only when its schedule mode
// is 1 and the device offered smart scheduling on some channel in its last
// query: the flag belongs to the device's blocks, so a camera queried after
// a smart recorder never gets smart fields written. "SmartScheduleEnable"
// is the device's report and goes back as received.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RecPlan : public SchemaPage {
 public:
  static constexpr int32_t kKey = 520;
  static constexpr uint32_t kSmartEnableAt = 136;
  static constexpr uint32_t kScheduleModeAt = 137;

  RecPlan();

  // Whether any block of the device's last query offers smart scheduling.
  static bool SmartOffered(const ParamCache& blocks);

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
