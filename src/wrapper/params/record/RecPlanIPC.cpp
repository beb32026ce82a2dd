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
  const ParamFieldList fields = ItemFields();
  return ApplyElements(root, blocks, context, fault, [&](Json::ArrayIndex, Json::Value& element, ParamFault& f) {
    Json::Value weeks(Json::objectValue);
    for (uint32_t i = 0; i < fields.count; ++i) {
      Json::Value week;
      if (!FlatToWeek(element, fields.fields[i].prefix, week, f)) return false;
      if (!week.isNull()) weeks[fields.fields[i].key] = week;
    }
    element = weeks;
    return true;
  });
}

}  // namespace qvwrapper
