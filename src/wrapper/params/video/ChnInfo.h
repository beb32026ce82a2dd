// Page 701, the read-only overview of the channels. A channel whose
// presence word (u32 at 4) is 0 answers only "ch"; the others add "ChnNo"
// and a summary of each stream ("Mainstream", "Substream", "Mobilestream"):
// "<width> x <height>,<fps>Fps,<kbps>Kbps", or 0 when the stream's bit at
// byte 10 is clear. The page has nothing to save: a save answers failure
// and sends nothing.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class ChnInfo : public VideoPage {
 public:
  static constexpr int32_t kKey = 701;

  ChnInfo() : VideoPage(kKey) {}

  int SaveAll(const std::string& data) override { return CParamBase::SaveAll(data); }

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
};

}  // namespace qvwrapper
