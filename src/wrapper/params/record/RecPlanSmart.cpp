/*
 * Rewrites saved smart schedules into the byte values the device takes. The base page applies the
 * week first, and ApplySave then normalises the slots of each channel that sent one.
 */
#include "wrapper/params/record/RecPlanSmart.h"

namespace qvwrapper {

namespace {
constexpr uint32_t kSmartSlotsAt = 8;
constexpr uint32_t kSmartDays = 7;
constexpr uint32_t kSmartSlots = 48;
constexpr const char* kSmartWeek = "Smart";
}  // namespace

RecPlanSmart::RecPlanSmart() : SchemaPage(*FindParamSchema(kKey)) {}

bool RecPlanSmart::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                             ParamFault& fault) const {
  if (!SchemaPage::ApplySave(root, blocks, context, fault)) return false;
  for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
    if (!root[j].isObject() || root[j][kSmartWeek].isNull()) continue;
    std::vector<uint8_t>& block = blocks.items[j];
    // 7 x 48 = 336 slots fill bytes 8 to 343; a shorter block ends the loop early.
    for (uint32_t k = 0; k < kSmartDays * kSmartSlots && kSmartSlotsAt + k < block.size(); ++k)
      block[kSmartSlotsAt + k] = (block[kSmartSlotsAt + k] & 1) != 0 ? kSlotOn : 0;
  }
  return true;
}

}  // namespace qvwrapper
