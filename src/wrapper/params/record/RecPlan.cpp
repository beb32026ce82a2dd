#include "wrapper/params/record/RecPlan.h"

#include <string>

#include "wrapper/params/record/ItemArrays.h"

namespace qvwrapper {

namespace {

constexpr Json::ArrayIndex kPlanDays = 7;
const char* const kSmartArrays[] = {"SmartNormalResolution", "SmartAlarmResolution", "SmartNormalHour",
                                    "SmartAlarmHour"};
const char* const kSubArrays[] = {"SubNormalHour", "SubMotionHour"};

}  // namespace

RecPlan::RecPlan() : SchemaPage(*FindParamSchema(kKey)) {}

bool RecPlan::SmartOffered(const ParamCache& blocks) {
  for (const std::vector<uint8_t>& item : blocks.items)
    if (item.size() > kSmartEnableAt && item[kSmartEnableAt] != 0) return true;
  return false;
}

Json::Value RecPlan::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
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
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  if (root.size() > blocks.items.size()) {
    fault = {"(root)", "more elements than blocks read"};
    return false;
  }
  const bool offered = SmartOffered(blocks);
  const ParamFieldList fields = ItemFields();
  for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
    if (root[j].isNull()) continue;
    const std::string where = "[" + std::to_string(j) + "]";
    if (!root[j].isObject()) {
      fault = {where, "not an object"};
      return false;
    }
    std::vector<uint8_t>& block = blocks.items[j];
    Json::Value element = root[j];
    const Json::Value& mode = element["ScheduleMode"];
    const bool smartMode = mode.isNull() ? block[kScheduleModeAt] == 1 : mode.isIntegral() && mode.asInt64() == 1;
    for (const char* key : kSmartArrays) {
      if (!offered || !smartMode) {
        element.removeMember(key);
        continue;
      }
      if (element[key].isNull()) continue;
      Json::Value entries;
      if (!UnwrapItems(element[key], entries)) {
        fault = {where + "." + key, "not a list of {\"item\": value} objects"};
        return false;
      }
      element[key] = entries;
    }
    for (const char* key : kSubArrays) {
      if (element[key].isNull()) continue;
      Json::Value entries;
      if (!UnwrapItems(element[key], entries)) {
        fault = {where + "." + key, "not a list of {\"item\": value} objects"};
        return false;
      }
      element[key] = entries;
    }
    if (!JsonToBlock(element, fields.fields, fields.count, context, block.data(), block.size(), fault)) {
      fault.key = where + "." + fault.key;
      return false;
    }
  }
  return true;
}

}  // namespace qvwrapper
