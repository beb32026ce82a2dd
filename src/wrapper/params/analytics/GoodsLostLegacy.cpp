/*
 * Shows negative rule rectangle coordinates as 0 by handing FixSegments a clamp for single
 * coordinates.
 */
#include "wrapper/params/analytics/GoodsLostLegacy.h"

#include "wrapper/params/analytics/RuleSegments.h"

namespace qvwrapper {

GoodsLostLegacy::GoodsLostLegacy() : SchemaPage(*FindParamSchema(kKey)) {}

const std::vector<uint8_t>& GoodsLostLegacy::ShownItem(const std::vector<uint8_t>& item,
                                                       std::vector<uint8_t>& scratch) const {
  // Each value is judged alone: -5, 20, 300, -1 becomes 0, 20, 300, 0.
  const auto onEdge = [](int16_t(&xy)[4]) {
    for (int16_t& v : xy)
      if (v < 0) v = 0;
  };
  return FixSegments(item, schema().itemFields, schema().itemFieldCount, {"RuleRect"}, onEdge, scratch);
}

}  // namespace qvwrapper
