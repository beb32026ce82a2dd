// Page 715, the live view's controls of each channel (analysis overlay,
// flood light, siren and its volume, flashing light). Its keys are what the
// live view's picture dialog sends: "IntCrossSwitch", "FloodLightMode",
// "FloodLightValue", "AudioAlarmSwitch", "FlashLight", "LineOutVolume",
// "FlashFrequency" and the save-only "OperBtn" (1 the siren button, 2 the
// flood light's); "PreviewAudioEnable" is answered, never written. The
// whole page is read by type 900 and answers "chn" for the channel; the
// channel record is read and saved alone. There is no whole-page save and
// no current-values or defaults query: those answer failure.
#pragma once

#include <cstdint>

#include "wrapper/params/video/ChannelRecordPage.h"

namespace qvwrapper {

class LiveParam : public ChannelRecordPage {
 public:
  static constexpr int32_t kKey = 715;

  LiveParam() : ChannelRecordPage(kKey) {}

  std::string QueryAll(bool defaults) override { return CParamBase::QueryAll(defaults); }
  std::string QueryAll(const std::string& /*data*/) override { return SchemaPage::QueryAll(false); }
  int SaveAll(const std::string& data) override { return CParamBase::SaveAll(data); }

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override {
    Json::Value object = SchemaPage::ItemToJson(item, index, context);
    object["chn"] = Json::UInt(index);
    return object;
  }
};

}  // namespace qvwrapper
