// Page 591, the region-of-interest encoding of a camera's three streams:
// one block per stream, asked with the stream mask 7 (main, sub, mobile),
// answered as {"data": [...]} with each stream's eight regions "roi",
// "StreamType" and "Maxfps". A failed or empty query answers "err" (blocks
// that arrived before a failure are not the device's whole state); a save
// takes {"data": [...]} and numbers the regions 0 to 7 whatever the text
// says.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class VideoRoi : public VideoPage {
 public:
  static constexpr int32_t kKey = 591;
  static constexpr uint32_t kStreamMask = 7;

  VideoRoi() : VideoPage(kKey) {}

  using SchemaPage::QueryAll;
  std::string QueryAll(bool defaults) override;

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
