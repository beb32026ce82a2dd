#include "wrapper/params/analytics/IntelligentPlan.h"

#include "wrapper/device/CQVDevice.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kUiTypeFour = '4';
constexpr uint32_t kUiTypeTwo = '2';

}  // namespace

IntelligentPlan::IntelligentPlan() : SchemaPage(*FindParamSchema(kKey)), words_(schema().itemFields[0]) {
  words_.at = kSlotWordsAt;
  words_.shift = 0;
  words_.stride = kSlotWordBytes;
}

bool IntelligentPlan::InSlotBytes(uint32_t deviceType, uint32_t uiType) {
  return deviceType == kHybridRecorder && uiType != kUiTypeFour && uiType != kUiTypeTwo;
}

bool IntelligentPlan::SlotBytes() const {
  if (device() == nullptr) return false;
  return InSlotBytes(device()->device_type(), device()->get_login_rsp_json()["UiType"].asUInt());
}

ParamFieldList IntelligentPlan::ItemFields() const {
  if (SlotBytes()) return SchemaPage::ItemFields();
  return {&words_, 1};
}

}  // namespace qvwrapper
