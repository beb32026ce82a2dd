/*
 * Repeats one header in every element of the answer's array, and on a save takes the header back
 * from a single element. ApplySave fills the items first and then lets "curCh" of element 0 decide
 * whose header keys are written, so header values edited in the other elements are dropped.
 */
#include "wrapper/params/network/KaldoCloSto.h"

#include <string>

namespace qvwrapper {

namespace {

constexpr const char* kHeaderElement = "curCh";

}  // namespace

KaldoCloSto::KaldoCloSto() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value KaldoCloSto::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value header(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context, header);
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < blocks.items.size(); ++i) {
    Json::Value element = ItemToJson(blocks.items[i], i, context);
    // Copied after the item's own keys, so a header key would replace an item key of the same
    // name.
    for (const std::string& key : header.getMemberNames()) element[key] = header[key];
    list.append(std::move(element));
  }
  return list;
}

bool KaldoCloSto::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                            ParamFault& fault) const {
  if (!ApplyElements(root, blocks, context, fault)) return false;
  if (root.empty()) return true;
  const Json::Value& current = root[0].isObject() ? root[0][kHeaderElement] : Json::Value::nullSingleton();
  // With 4 elements, 0 to 3 pass while -1, 4 and a text are refused; this bound also keeps the
  // index below inside the array.
  if (!current.isNull() && (!current.isIntegral() || current.asInt64() < 0 || current.asInt64() >= root.size())) {
    fault = {kHeaderElement, "not an element of the array"};
    return false;
  }
  const Json::Value& chosen = root[Json::ArrayIndex(current.isNull() ? 0 : current.asInt64())];
  // A null element brings no header keys, so the header keeps its bytes.
  if (chosen.isNull()) return true;
  return JsonToBlock(chosen, schema().leadFields, schema().leadFieldCount, context, blocks.lead.data(),
                     blocks.lead.size(), fault);
}

}  // namespace qvwrapper
