/*
 * Translates the day arrays of the record schedule between the schema's lists and "item" objects.
 * ItemToJson wraps them after the base page has decoded a block; ApplySave passes ApplyElements a
 * callback that unwraps them or drops the smart ones.
 */
#include "wrapper/params/record/RecPlan.h"

#include "wrapper/params/record/ItemArrays.h"

namespace qvwrapper {

namespace {

constexpr Json::ArrayIndex kPlanDays = 7;
const char* const kSmartArrays[] = {"SmartNormalResolution", "SmartAlarmResolution", "SmartNormalHour",
                                    "SmartAlarmHour"};
const char* const kSubArrays[] = {"SubNormalHour", "SubMotionHour"};

}  // namespace

RecPlan::RecPlan() : SchemaPage(*FindParamSchema(kKey)) {}

// One channel is enough for the whole device; a block too short to hold the flag counts as not
// offering it.
bool RecPlan::SmartOffered(const ParamCache& blocks) {
  for (const std::vector<uint8_t>& item : blocks.items)
    if (item.size() > kSmartEnableAt && item[kSmartEnableAt] != 0) return true;
  return false;
}

Json::Value RecPlan::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  // Judged for this channel alone, unlike the device-wide test in ApplySave.
  const bool smart = item.size() > kSmartEnableAt && item[kSmartEnableAt] != 0;
  for (const char* key : kSmartArrays) {
    if (smart)
      object[key] = WrapItems(object[key], kPlanDays);
    else
      object.removeMember(key);
  }
  for (const char* key : kSubArrays) object[key] = WrapItems(object[key], kPlanDays);
  return object;
}

bool RecPlan::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                        ParamFault& fault) const {
  const bool offered = SmartOffered(blocks);
  const auto unwrap = [](Json::Value& element, const char* key, ParamFault& fault) {
    // An absent or null array is let through untouched.
    if (element[key].isNull()) return true;
    // The entries go to a separate list because UnwrapItems empties its output first, which would
    // destroy the source if both were the same value.
    Json::Value entries;
    if (!UnwrapItems(element[key], entries)) {
      fault = {key, "not a list of {\"item\": value} objects"};
      return false;
    }
    element[key] = entries;
    return true;
  };
  return ApplyElements(root, blocks, context, fault, [&](Json::ArrayIndex j, Json::Value& element, ParamFault& f) {
    const Json::Value& mode = element["ScheduleMode"];
    // The mode in the request wins over the stored one: 0 sent for a channel stored as 1 drops its
    // smart arrays. Without a mode in the request, the stored byte decides.
    const bool smartMode =
        mode.isNull() ? blocks.items[j][kScheduleModeAt] == 1 : mode.isUInt64() && mode.asUInt64() == 1;
    for (const char* key : kSmartArrays) {
      // Dropped before unwrapping, so a malformed smart array does not refuse the save when it
      // would not be written anyway.
      if (!offered || !smartMode)
        element.removeMember(key);
      else if (!unwrap(element, key, f))
        return false;
    }
    for (const char* key : kSubArrays)
      if (!unwrap(element, key, f)) return false;
    return true;
  });
}

}  // namespace qvwrapper
