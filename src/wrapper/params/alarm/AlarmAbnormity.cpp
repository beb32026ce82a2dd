/*
 * Turns the abnormal-event entries into a JSON list and back, with entries 0 and 2 trading places.
 * Answer and ApplySave both go through EntryOf, which is its own inverse, so a saved element lands
 * in the entry it was read from. The alarm outputs are wrapped into objects on the way out and
 * unwrapped before the schema's fields are written.
 */
#include "wrapper/params/alarm/AlarmAbnormity.h"

#include <string>
#include <utility>

namespace qvwrapper {

namespace {

constexpr const char* kOutputs = "AlarmOutManager";
constexpr const char* kItem = "item";

}  // namespace

AlarmAbnormity::AlarmAbnormity() : SchemaPage(*FindParamSchema(kKey)) {}

uint32_t AlarmAbnormity::EntryOf(uint32_t element) {
  if (element == 0) return 2;
  if (element == 2) return 0;
  return element;
}

Json::Value AlarmAbnormity::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value list(Json::arrayValue);
  const uint32_t count = static_cast<uint32_t>(blocks.items.size());
  for (uint32_t i = 0; i < count; ++i) {
    // With fewer than three entries the exchange has no partner: for two entries, element 0 would
    // need entry 2, so it shows entry 0 instead. ApplySave has to make the same choice.
    const uint32_t entry = EntryOf(i) < count ? EntryOf(i) : i;
    Json::Value element = ItemToJson(blocks.items[entry], i, context);
    if (element.isMember(kOutputs)) {
      Json::Value wrapped(Json::arrayValue);
      for (const Json::Value& flag : element[kOutputs]) {
        Json::Value one(Json::objectValue);
        one[kItem] = flag;
        wrapped.append(std::move(one));
      }
      element[kOutputs] = std::move(wrapped);
    }
    list.append(std::move(element));
  }
  return list;
}

bool AlarmAbnormity::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                               ParamFault& fault) const {
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  const uint32_t count = static_cast<uint32_t>(blocks.items.size());
  if (root.size() > count) {
    fault = {"(root)", "more elements than the device's entries"};
    return false;
  }
  for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
    // A null element leaves its entry as it was read, as does an element missing from the end of a
    // shorter list.
    if (root[j].isNull()) continue;
    const std::string where = "[" + std::to_string(j) + "]";
    if (!root[j].isObject()) {
      fault = {where, "not an object"};
      return false;
    }
    Json::Value element = root[j];
    // The outputs come back as the objects the answer gave; an object
    // without "item" keeps its flag.
    const Json::Value& outputs = root[j][kOutputs];
    if (outputs.isArray()) {
      Json::Value flags(Json::arrayValue);
      for (Json::ArrayIndex k = 0; k < outputs.size(); ++k) {
        if (!outputs[k].isObject() && !outputs[k].isNull()) {
          fault = {where + "." + kOutputs + "[" + std::to_string(k) + "]", "not an {\"item\": flag} object"};
          return false;
        }
        flags.append(outputs[k].isObject() ? outputs[k][kItem] : Json::Value());
      }
      element[kOutputs] = std::move(flags);
    }
    const uint32_t entry = EntryOf(j) < count ? EntryOf(j) : j;
    std::vector<uint8_t>& block = blocks.items[entry];
    // Writes straight into the cached block, so when a later element fails, the earlier ones are
    // already changed in blocks.
    if (!JsonToBlock(element, schema().itemFields, schema().itemFieldCount, context, block.data(), block.size(),
                     fault)) {
      fault.key = where + "." + fault.key;
      return false;
    }
  }
  return true;
}

}  // namespace qvwrapper
