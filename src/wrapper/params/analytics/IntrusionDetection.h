// Page 725, person intrusion into a polygon: the schema's page with the
// polygon's count rules. "points" gives the vertices "totalPoints" counts,
// at most the 16 the block holds, and is absent when it counts none (0 or
// below). A save stores "totalPoints" as given, so a device's count above
// 16 goes back unchanged; "points" writes the vertices below the new count
// (further entries are not read), a vertex the array lacks below the count
// writes 0, and an array of more than 16 vertices is refused.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class IntrusionDetection : public SchemaPage {
 public:
  static constexpr int32_t kKey = 725;
  static constexpr uint32_t kVertices = 16;

  IntrusionDetection();

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
