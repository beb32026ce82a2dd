/*
 * Cuts the page down to the leading AnalogChNum channels both ways: the answer is built from those
 * blocks alone, and a saved array is shortened to that count before the base class applies it.
 */
#include "wrapper/params/video/AnalogCh.h"

#include <algorithm>

namespace qvwrapper {

Json::Value AnalogCh::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  // With 16 blocks and AnalogChNum 4, i runs from 0 to 3.
  const size_t analog = std::min<size_t>(blocks.items.size(), LoginValue("AnalogChNum"));
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < analog; ++i) list.append(ItemToJson(blocks.items[i], i, context));
  return list;
}

bool AnalogCh::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                         ParamFault& fault) const {
  if (!root.isArray()) return SchemaPage::ApplySave(root, blocks, context, fault);
  const Json::ArrayIndex analog = std::min<Json::ArrayIndex>(root.size(), LoginValue("AnalogChNum"));
  Json::Value written(Json::arrayValue);
  for (Json::ArrayIndex j = 0; j < analog; ++j) written.append(root[j]);
  return SchemaPage::ApplySave(written, blocks, context, fault);
}

}  // namespace qvwrapper
