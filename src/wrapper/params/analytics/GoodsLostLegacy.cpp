#include "wrapper/params/analytics/GoodsLostLegacy.h"

namespace qvwrapper {

GoodsLostLegacy::GoodsLostLegacy() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value GoodsLostLegacy::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                        const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  if (!object.isMember("RuleRect")) return object;
  for (Json::Value& rect : object["RuleRect"])
    for (const char* key : {"x1", "y1", "x2", "y2"})
      if (rect[key].asInt() < 0) rect[key] = 0;
  return object;
}

}  // namespace qvwrapper
