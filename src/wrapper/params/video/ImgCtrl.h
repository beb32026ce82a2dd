// Page 587, the image controls of each channel, and the camera modes of
// message 712 (type 900: {"isDefault"} asks the factory defaults; each
// element {"ch", "mode", "item": [the three modes' image controls]}).
// A save whose first element has "mode" is a camera-mode save: that
// element's channel alone, sent as one item ("HideRotate" and the seconds
// of the schedule times stay as read). Otherwise an array of one element is
// that element's channel ("ch", 0 when absent) alone, sent as one item, and
// a longer one (or an empty one) the whole page by position.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class ImgCtrl : public VideoPage {
 public:
  static constexpr int32_t kKey = 587;
  static constexpr uint32_t kModeMessage = 712;

  ImgCtrl() : VideoPage(kKey) {}

  std::string QueryAll(bool defaults) override;
  std::string QueryAll(const std::string& data) override;
  std::string QueryOne(int channel) override;
  int SaveAll(const std::string& data) override;
};

}  // namespace qvwrapper
