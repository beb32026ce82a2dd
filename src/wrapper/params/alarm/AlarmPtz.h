// Page 814, the linkage of a channel's alarms to PTZ presets. Its query
// answers {"AllChData": the per-channel list, "NoChData": the device-wide
// 256 x 256 table of the leading block}; a save takes the per-channel list
// alone (the value of "AllChData") and sends the channels' blocks only:
// the table is the device's and is never written back.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class AlarmPtz : public SchemaPage {
 public:
  static constexpr int32_t kKey = 814;

  AlarmPtz();

 protected:
  bool SavesLead() const override { return false; }
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
