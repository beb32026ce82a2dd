// The parameter pages of one family by key, the video pages: stream encoding,
// channel on-screen text and information, video output, zero channel and PTZ
// schedule, image control, colour and focus, masks and regions, live control
// and audio, the IP channel list. A page's class lives in this folder; until
// it exists its key is served by the base page (kNotBuilt).
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/video/IPCSet.h"

namespace qvwrapper {

std::vector<ParamPageRow> VideoParamPages() {
  return {
      {508, "VideoSet", kNotBuilt},
      {509, "VideoCover", kNotBuilt},
      {530, "IPCSet", &NewParamPage<IPCSet>},
      {570, "MainEncode", kNotBuilt},
      {571, "SubEncode", kNotBuilt},
      {572, "MobileEncode", kNotBuilt},
      {573, "ChLive", kNotBuilt},
      {581, "VoiceCtrl", kNotBuilt},
      {587, "ImgCtrl", kNotBuilt},
      {591, "VideoRoi", kNotBuilt},
      {597, "AnalogCh", kNotBuilt},
      {601, "ZeroChannel", kNotBuilt},
      {701, "ChnInfo", kNotBuilt},
      {711, "FishEye", kNotBuilt},
      {714, "UserAF", kNotBuilt},
      {715, "LiveParam", kNotBuilt},
      {807, "VideoOutput", kNotBuilt},
      {815, "AlarmEncode", kNotBuilt},
      {868, "PtzSchedule", kNotBuilt},
  };
}

}  // namespace qvwrapper
