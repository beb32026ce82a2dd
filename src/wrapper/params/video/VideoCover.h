// Page 509, the privacy masks of each channel. The block's mask area (at
// 12) is read by the channel's ShelterMode (bits 2-3 of byte 8, read
// only): 0 eight rectangles "VideoCoverArea" (and "regionSonix" 48 zeros),
// 1 the 48 grid bytes "regionSonix" (and eight zero rectangles), 2 and 3
// polygons, neither key. A save writes the form of the block's own mode
// and nothing of the other.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class VideoCover : public VideoPage {
 public:
  static constexpr int32_t kKey = 509;

  VideoCover() : VideoPage(kKey) {}

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
