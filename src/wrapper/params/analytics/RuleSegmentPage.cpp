#include "wrapper/params/analytics/RuleSegmentPage.h"

namespace qvwrapper {

namespace {

// A segment not drawn, as every coordinate 0.
void ZeroUndrawn(Json::Value& segments) {
  if (!segments.isArray()) return;
  for (Json::Value& segment : segments) {
    if (segment["x1"].asInt() >= 0) continue;
    for (const char* key : {"x1", "y1", "x2", "y2"}) segment[key] = 0;
  }
}

}  // namespace

RuleSegmentPage::RuleSegmentPage(int32_t key) : SchemaPage(*FindParamSchema(key)) {}

Json::Value RuleSegmentPage::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                        const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  for (const char* key : {"RuleLine", "RuleRect"})
    if (object.isMember(key)) ZeroUndrawn(object[key]);
  return object;
}

}  // namespace qvwrapper
