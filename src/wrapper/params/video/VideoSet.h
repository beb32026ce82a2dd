// Page 508, the colour of each channel in two sets (sunrise to sunset and
// back) with the switch times. The whole page is the schema's; the live
// view's sliders use the channel record: its answer adds "sound" (the
// player's play volume), and a save writes the one field its "key" names
// (1 Brightness, 2 contrast, 3 saturation, 4 Chroma, 6 restore defaults,
// 7 Sharpness, 8 LoadBalancing, 9 Gamma, 10 ColorBright2, 11 contrast2,
// 12 saturation2, 13 Chroma2, 14 Sharpness2), the restore flag (byte 12:
// 1 for key 6, else 0) and the switch times the object carries (kept when
// it has none). Key 5, the play volume, has no byte in the block: it sends
// nothing and answers failure.
#pragma once

#include <cstdint>

#include "wrapper/params/video/ChannelRecordPage.h"

namespace qvwrapper {

class VideoSet : public ChannelRecordPage {
 public:
  static constexpr int32_t kKey = 508;

  VideoSet() : ChannelRecordPage(kKey) {}

 protected:
  Json::Value RecordToJson(const std::vector<uint8_t>& record, int channel) const override;
  bool WriteRecord(const Json::Value& object, std::vector<uint8_t>& record, ParamFault& fault) const override;
  // The player's process-wide play volume.
  virtual int PlayVolume() const;
};

}  // namespace qvwrapper
