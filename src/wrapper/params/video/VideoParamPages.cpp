// The parameter pages of one family by key, the video pages: stream encoding,
// channel on-screen text and information, video output, zero channel and PTZ
// schedule, image control, colour and focus, masks and regions, live control
// and audio, the IP channel list. Pages whose schema says everything are the
// engine's page itself; the others are classes of this folder with their
// hooks. A key whose class does not exist yet is served by the base page
// (kNotBuilt).
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/video/AlarmEncode.h"
#include "wrapper/params/video/AnalogCh.h"
#include "wrapper/params/video/ChnInfo.h"
#include "wrapper/params/video/IPCSet.h"
#include "wrapper/params/video/ImgCtrl.h"
#include "wrapper/params/video/LiveParam.h"
#include "wrapper/params/video/MobileEncode.h"
#include "wrapper/params/video/UserAF.h"
#include "wrapper/params/video/VideoCover.h"
#include "wrapper/params/video/VideoRoi.h"
#include "wrapper/params/video/VideoSet.h"

namespace qvwrapper {

std::vector<ParamPageRow> VideoParamPages() {
  return {
      {508, "VideoSet", &NewParamPage<VideoSet>},
      {509, "VideoCover", &NewParamPage<VideoCover>},
      {530, "IPCSet", &NewParamPage<IPCSet>},
      {570, "MainEncode", &NewSchemaPage<570>},
      {571, "SubEncode", &NewSchemaPage<571>},
      {572, "MobileEncode", &NewParamPage<MobileEncode>},
      {573, "ChLive", &NewSchemaPage<573>},
      {581, "VoiceCtrl", &NewSchemaPage<581>},
      {587, "ImgCtrl", &NewParamPage<ImgCtrl>},
      {591, "VideoRoi", &NewParamPage<VideoRoi>},
      {597, "AnalogCh", &NewParamPage<AnalogCh>},
      {601, "ZeroChannel", &NewSchemaPage<601>},
      {701, "ChnInfo", &NewParamPage<ChnInfo>},
      {711, "FishEye", &NewSchemaPage<711>},
      {714, "UserAF", &NewParamPage<UserAF>},
      {715, "LiveParam", &NewParamPage<LiveParam>},
      {807, "VideoOutput", &NewSchemaPage<807>},
      {815, "AlarmEncode", &NewParamPage<AlarmEncode>},
      {868, "PtzSchedule", &NewSchemaPage<868>},
  };
}

}  // namespace qvwrapper
