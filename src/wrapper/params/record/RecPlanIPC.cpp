#include "wrapper/params/record/RecPlanIPC.h"

#include <string>

namespace qvwrapper {

namespace {

constexpr Json::ArrayIndex kIpcDays = 7;

// The flat form of one kind as the week the schedule codec takes: day d's
// Lo and Hi from entry d of the two lists; a list or entry that is absent
// keeps that half of the day. False when a list is not a list.
bool FlatToWeek(const Json::Value& flat, const std::string& prefix, Json::Value& week, ParamFault& fault) {
  const std::string loKey = prefix + "Lo", hiKey = prefix + "Hi";
  const Json::Value& lo = flat[loKey];
  const Json::Value& hi = flat[hiKey];
  if (!lo.isNull() && !lo.isArray()) {
    fault = {loKey, "not a list"};
    return false;
  }
  if (!hi.isNull() && !hi.isArray()) {
    fault = {hiKey, "not a list"};
    return false;
  }
  if (lo.size() > kIpcDays || hi.size() > kIpcDays) {
    fault = {prefix, "more than 7 days"};
    return false;
  }
  week = Json::Value();
  if (lo.isNull() && hi.isNull()) return true;
  week = Json::Value(Json::arrayValue);
  for (Json::ArrayIndex d = 0; d < kIpcDays; ++d) {
    Json::Value day(Json::objectValue);
    if (d < lo.size()) day[loKey] = lo[d];
    if (d < hi.size()) day[hiKey] = hi[d];
    week.append(day);
  }
  return true;
}

}  // namespace

RecPlanIPC::RecPlanIPC() : SchemaPage(*FindParamSchema(kKey)) {}

bool RecPlanIPC::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                           ParamFault& fault) const {
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  if (root.size() > blocks.items.size()) {
    fault = {"(root)", "more elements than blocks read"};
    return false;
  }
  const ParamFieldList fields = ItemFields();
  for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
    if (root[j].isNull()) continue;
    const std::string where = "[" + std::to_string(j) + "]";
    if (!root[j].isObject()) {
      fault = {where, "not an object"};
      return false;
    }
    Json::Value weeks(Json::objectValue);
    for (uint32_t i = 0; i < fields.count; ++i) {
      const char* prefix = fields.fields[i].prefix;
      Json::Value week;
      if (!FlatToWeek(root[j], prefix, week, fault)) {
        fault.key = where + "." + fault.key;
        return false;
      }
      if (!week.isNull()) weeks[fields.fields[i].key] = week;
    }
    std::vector<uint8_t>& block = blocks.items[j];
    if (!JsonToBlock(weeks, fields.fields, fields.count, context, block.data(), block.size(), fault)) {
      fault.key = where + "." + fault.key;
      return false;
    }
  }
  return true;
}

}  // namespace qvwrapper
