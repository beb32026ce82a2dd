// Page 572, the mobile (third) stream. A device whose login reply has bit 4
// of PageControl crops the stream to an area: the page then works on
// message 704 (the stream settings at 20 on, the clip "rect" and
// "areaSwitch"), whose query has no factory-default form. Every element
// also carries "TvSystem", the VideoFormat of the login reply (read only).
// A save goes to the message the last query read.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class MobileEncode : public VideoPage {
 public:
  static constexpr int32_t kKey = 572;
  static constexpr uint32_t kAreaMessage = 704;
  static constexpr uint32_t kAreaModeBit = 1u << 4;

  MobileEncode() : VideoPage(kKey) {}

  using SchemaPage::QueryAll;
  std::string QueryAll(bool defaults) override;

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
};

}  // namespace qvwrapper
