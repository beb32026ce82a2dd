#include "wrapper/params/alarm/EmailPlan.h"

#include <string>
#include <utility>

#include "sdk/base/QvLog.h"

namespace qvwrapper {

namespace {

constexpr const char* kEvent = "Event";
constexpr const char* kPir = "Pir";
constexpr const char* kPirAlias = "WUDAlarm2";
constexpr const char* kListKey = "list";  // the engine's list of a leading block and list

// A day's value as the device keeps it: Lo's 32 bits, Hi's 16.
bool SameHalf(const Json::Value& given, const Json::Value& stored, uint64_t mask) {
  if (!given.isNumeric() || given.isBool()) return true;  // not a value the save could take
  uint64_t v = 0;
  if (given.isInt64())
    v = uint64_t(given.asInt64());  // the pages' signed masks stand for their two's complement
  else if (given.isUInt64())
    v = given.asUInt64();
  else
    v = uint64_t(int64_t(given.asDouble()));
  return (v & mask) == (stored.asUInt64() & mask);
}

}  // namespace

EmailPlan::EmailPlan() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value EmailPlan::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value lead(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context, lead);
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < blocks.items.size(); ++i) {
    Json::Value element = ItemToJson(blocks.items[i], i, context);
    element[kEvent] = lead[kEvent];
    list.append(std::move(element));
  }
  return list;
}

bool EmailPlan::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                          ParamFault& fault) const {
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  // The engine's leading block and list: the device-wide week from element
  // 0, the channels' weeks from every element.
  Json::Value wrapped(Json::objectValue);
  if (root.size() > 0 && root[0].isObject() && root[0].isMember(kEvent)) wrapped[kEvent] = root[0][kEvent];
  wrapped[kListKey] = root;
  if (!SchemaPage::ApplySave(wrapped, blocks, context, fault)) return false;
  NoteAliasMismatch(root, blocks, context);
  return true;
}

void EmailPlan::NoteAliasMismatch(const Json::Value& root, const ParamCache& blocks,
                                  const ParamCodecContext& context) const {
  for (Json::ArrayIndex j = 0; j < root.size() && j < blocks.items.size(); ++j) {
    if (!root[j].isObject()) continue;
    const Json::Value& alias = root[j][kPirAlias];
    if (!alias.isArray()) continue;
    Json::Value stored(Json::objectValue);
    const std::vector<uint8_t>& block = blocks.items[j];
    BlockToJson(block.data(), block.size(), schema().itemFields, schema().itemFieldCount, context, stored);
    const Json::Value& pir = stored[kPir];
    bool same = true;
    for (Json::ArrayIndex d = 0; d < alias.size() && d < pir.size() && same; ++d) {
      if (!alias[d].isObject()) continue;
      same = SameHalf(alias[d]["AlarmLo"], pir[d]["PirLo"], 0xFFFFFFFFull) &&
             SameHalf(alias[d]["AlarmHi"], pir[d]["PirHi"], 0xFFFFull);
    }
    if (!same)
      QvLogWrite(QV_LOG_WARNING,
                 "param page %d (%s): element %u: %s differs from %s, which shares its bit; the %s week is saved",
                 schema().key, schema().className, unsigned(j), kPirAlias, kPir, kPir);
  }
}

}  // namespace qvwrapper
