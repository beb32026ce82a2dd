/*
 * Blanks undrawn segments in the shown block by passing FixSegments a rule that tests x1 alone.
 */
#include "wrapper/params/analytics/RuleSegmentPage.h"

#include "wrapper/params/analytics/RuleSegments.h"

namespace qvwrapper {

RuleSegmentPage::RuleSegmentPage(int32_t key) : SchemaPage(*FindParamSchema(key)) {}

const std::vector<uint8_t>& RuleSegmentPage::ShownItem(const std::vector<uint8_t>& item,
                                                       std::vector<uint8_t>& scratch) const {
  // A segment not drawn, as every coordinate 0.
  const auto undrawn = [](int16_t(&xy)[4]) {
    // -1, 40, 200, 90 turns into four zeros; 10, -4, 200, 90 stays, as its x1 is not negative.
    if (xy[0] < 0) xy[0] = xy[1] = xy[2] = xy[3] = 0;
  };
  return FixSegments(item, schema().itemFields, schema().itemFieldCount, {"RuleLine", "RuleRect"}, undrawn, scratch);
}

}  // namespace qvwrapper
