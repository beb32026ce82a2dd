/*
 * Answers and saves the weekly mail schedules, merging one device-wide week from the leading block
 * into the element of each channel. Answer and WriteAnswer build the same list in two ways, as
 * JSON values and as text written straight from the blocks. A save runs in a fixed order: the
 * leading block from element 0, the channel blocks through ApplyElements, then a comparison that
 * only logs. That comparison decodes the blocks the save has just changed, so it must stay last.
 */
#include "wrapper/params/alarm/EmailPlan.h"

#include <cstring>
#include <string>
#include <utility>

#include "sdk/base/QvLog.h"
#include "wrapper/param/ParamBlockText.h"

namespace qvwrapper {

namespace {

constexpr const char* kEvent = "Event";
constexpr const char* kPir = "Pir";
constexpr const char* kPirAlias = "WUDAlarm2";

// A day's value as the device keeps it: Lo's 32 bits, Hi's 16.
template <class V>
bool SameHalf(const V& given, const Json::Value& stored, uint64_t mask) {
  // Such a value counts as equal, so a missing or mistyped half raises no warning here.
  if (!given.isNumeric() || given.isBool()) return true;  // not a value the save could take
  uint64_t v = 0;
  if (given.isInt64())
    v = uint64_t(given.asInt64());  // the pages' signed masks stand for their two's complement
  else if (given.isUInt64())
    v = given.asUInt64();
  else
    v = uint64_t(int64_t(given.asDouble()));
  // Masking both sides lets signed and unsigned spellings meet: -1 widens to 64 one bits, which
  // under the 32-bit mask equal a stored 4294967295 and under the 16-bit mask a stored 65535.
  return (v & mask) == (stored.asUInt64() & mask);
}

}  // namespace

EmailPlan::EmailPlan() : DirectHooksPage(*FindParamSchema(kKey)) {}

Json::Value EmailPlan::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value lead(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context, lead);
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < blocks.items.size(); ++i) {
    Json::Value element = ItemToJson(blocks.items[i], i, context);
    // The week was decoded once above; each element gets its own copy, since lead must keep it for
    // the next channel.
    element[kEvent] = lead[kEvent];
    list.append(std::move(element));
  }
  return list;
}

void EmailPlan::WriteAnswer(const ParamCache& blocks, const ParamCodecContext& context, FastJsonWriter& out) const {
  // The device-wide week once, then each channel's blocks with it.
  Json::Value lead(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context, lead);
  // This reference and the lambda below both look into lead, so lead must outlive the loop and not
  // be changed in it.
  const Json::Value& event = lead[kEvent];
  const ParamBlockText item(schema().itemFields, schema().itemFieldCount, kEvent,
                            schema().withCh ? "ch" : nullptr);
  const ParamBlockText::Extra week = [&event](FastJsonWriter& w) { w.Value(event); };
  std::vector<uint8_t> scratch;
  out.Char('[');
  for (uint32_t i = 0; i < blocks.items.size(); ++i) {
    if (i > 0) out.Char(',');
    const ParamBlockText::Extra ch = [i](FastJsonWriter& w) { w.UInt(i); };
    const std::vector<uint8_t>& shown = ShownItem(blocks.items[i], scratch);
    item.Write(shown.data(), shown.size(), context, out, &week, &ch);
  }
  out.Char(']');
}

template <class V>
bool EmailPlan::SaveText(const V& root, ParamCache& blocks, const ParamCodecContext& context,
                          ParamFault& fault) const {
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  // The device-wide week from element 0 (the leading block's one key),
  // then the channels' weeks from every element.
  if (root.size() > 0 && root[0].isObject() &&
      !JsonToBlock(root[0], schema().leadFields, schema().leadFieldCount, context, blocks.lead.data(),
                   blocks.lead.size(), fault))
    return false;
  if (!ApplyElements(root, blocks, context, fault)) return false;
  NoteAliasMismatch(root, blocks, context);
  return true;
}

template <class V>
void EmailPlan::NoteAliasMismatch(const V& root, const ParamCache& blocks, const ParamCodecContext& context) const {
  // Only the Pir week is compared: decode that field alone.
  const ParamField* pirField = nullptr;
  for (uint32_t i = 0; i < schema().itemFieldCount; ++i)
    if (std::strcmp(schema().itemFields[i].key, kPir) == 0) pirField = &schema().itemFields[i];
  // Elements pair with blocks by position. The walk stops at the shorter of the two, and j
  // advances even past elements skipped with continue, which keeps the pairing right.
  uint32_t j = 0;
  for (auto it = root.begin(); it != root.end() && j < blocks.items.size(); ++it, ++j) {
    if (!it->isObject()) continue;
    const auto& alias = (*it)[kPirAlias];
    if (!alias.isArray()) continue;
    Json::Value stored(Json::objectValue);
    const std::vector<uint8_t>& block = blocks.items[j];
    // Without a Pir field stored stays empty, pir is null with size 0 and the day loop below does
    // not run, so nothing is logged.
    if (pirField != nullptr) BlockToJson(block.data(), block.size(), pirField, 1, context, stored);
    const Json::Value& pir = stored[kPir];
    bool same = true;
    uint32_t d = 0;
    for (auto day = alias.begin(); day != alias.end() && d < pir.size() && same; ++day, ++d) {
      if (!day->isObject()) continue;
      same = SameHalf((*day)["AlarmLo"], pir[d]["PirLo"], 0xFFFFFFFFull) &&
             SameHalf((*day)["AlarmHi"], pir[d]["PirHi"], 0xFFFFull);
    }
    if (!same)
      QvLogWrite(QV_LOG_WARNING,
                 "param page %d (%s): element %u: %s differs from %s, which shares its bit; the %s week is saved",
                 schema().key, schema().className, unsigned(j), kPirAlias, kPir, kPir);
  }
}

// The template bodies live in this source file, so the two root types are instantiated here for
// callers in other files to link against.
template bool EmailPlan::SaveText(const Json::Value&, ParamCache&, const ParamCodecContext&, ParamFault&) const;
template bool EmailPlan::SaveText(const ParamJsonTree::Node&, ParamCache&, const ParamCodecContext&, ParamFault&) const;

}  // namespace qvwrapper
