/*
 * Picks, for each call, which of two field descriptions stands for the weekly schedule. The
 * constructor prepares both, the schema's own and a copy moved to the slot words, and ItemFields
 * chooses between them by the device's type and login reply.
 */
#include "wrapper/params/analytics/IntelligentPlan.h"

#include "wrapper/device/CQVDevice.h"

namespace qvwrapper {

namespace {

// Character codes, not digits: a UiType of 52 matches '4', the number 4 does not.
constexpr uint32_t kUiTypeFour = '4';
constexpr uint32_t kUiTypeTwo = '2';

// The schema's week of the page, in its slot-byte form; null without one.
const ParamField* SlotByteWeek(const ParamPageSchema& schema) {
  for (uint32_t i = 0; i < schema.itemFieldCount; ++i)
    if (schema.itemFields[i].codec == ParamCodec::Schedule) return &schema.itemFields[i];
  return nullptr;
}

}  // namespace

IntelligentPlan::IntelligentPlan() : SchemaPage(*FindParamSchema(kKey)), bytes_(SlotByteWeek(schema())) {
  if (bytes_ != nullptr) words_ = *bytes_;
  words_.at = kSlotWordsAt;
  words_.shift = 0;
  words_.stride = kSlotWordBytes;
}

bool IntelligentPlan::InSlotBytes(uint32_t deviceType, uint32_t uiType) {
  return deviceType == kHybridRecorder && uiType != kUiTypeFour && uiType != kUiTypeTwo;
}

bool IntelligentPlan::SlotBytes() const {
  // Without a device the slot-word form is used.
  if (device() == nullptr) return false;
  return InSlotBytes(device()->device_type(), device()->get_login_rsp_json()["UiType"].asUInt());
}

ParamFieldList IntelligentPlan::ItemFields() const {
  if (bytes_ == nullptr) return {nullptr, 0};
  return SlotBytes() ? ParamFieldList{bytes_, 1} : ParamFieldList{&words_, 1};
}

}  // namespace qvwrapper
