// Page 597, the analog channels of a hybrid recorder: only the first
// AnalogChNum blocks (of the login reply) are answered, and a save writes
// "Status" of those alone; every block read goes back to the device.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class AnalogCh : public VideoPage {
 public:
  static constexpr int32_t kKey = 597;

  AnalogCh() : VideoPage(kKey) {}

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
