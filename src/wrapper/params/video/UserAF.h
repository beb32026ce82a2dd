// Page 714, the auto focus of each channel: the whole page is the schema's
// (current values even when the factory defaults are asked, the device has
// none); the channel record answers {"chn", "AFMode", "PowerMode",
// "TDNAFSwitch"} and its save writes those three.
#pragma once

#include <cstdint>

#include "wrapper/params/video/ChannelRecordPage.h"

namespace qvwrapper {

class UserAF : public ChannelRecordPage {
 public:
  static constexpr int32_t kKey = 714;

  UserAF() : ChannelRecordPage(kKey) {}
};

}  // namespace qvwrapper
