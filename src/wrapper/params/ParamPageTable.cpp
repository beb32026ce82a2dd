// The parameter pages by key: one row per page. The page classes of the
// device settings are added one by one; until its class exists, a key is
// served by the base page, which answers every query "err" and every save
// failure, so the caller sees -1 and nothing reaches the device. Adding a
// page: write its class (derived from CParamBase) in this folder, include
// it here and put NewParamPage<TheClass> in its row.
#include "wrapper/param/JsonPage.h"
#include "wrapper/param/ParamPageRegistry.h"

namespace qvwrapper {

namespace {

// A key whose page class is not built yet.
constexpr ParamPageFactory kNotBuilt = &NewParamPage<CParamBase>;

}  // namespace

const std::vector<ParamPageRow>& ParamPageTable() {
  static const std::vector<ParamPageRow> kRows = {
      {429, "JsonPage", &NewParamPage<JsonPage>},
      {502, "CSysInfBase", kNotBuilt},
      {503, "SysInfHdd", kNotBuilt},
      {504, "SysParamSerial", kNotBuilt},
      {505, "SysParamUSer", kNotBuilt},
      {508, "VideoSet", kNotBuilt},
      {509, "VideoCover", kNotBuilt},
      {510, "SysParamPTZ", kNotBuilt},
      {511, "NetBase", kNotBuilt},
      {512, "NetDNS", kNotBuilt},
      {514, "NetEmail", kNotBuilt},
      {516, "AlarmMotion", kNotBuilt},
      {517, "AlarmAbnormity", kNotBuilt},
      {518, "AlarmIO", kNotBuilt},
      {519, "RecConfig", kNotBuilt},
      {520, "RecPlan", kNotBuilt},
      {521, "Defaultparam", kNotBuilt},
      {522, "IntelligentPlan", kNotBuilt},
      {524, "SysParamDst", kNotBuilt},
      {525, "CSysMaintain", kNotBuilt},
      {529, "PlatformSet", kNotBuilt},
      {530, "IPCSet", kNotBuilt},
      {547, "IPFilter", kNotBuilt},
      {548, "RTSP", kNotBuilt},
      {549, "FTP", kNotBuilt},
      {556, "AutoUpgrade", kNotBuilt},
      {558, "CSystemID", kNotBuilt},
      {563, "NormalCloSto", kNotBuilt},
      {564, "NormalCloStoEm", kNotBuilt},
      {566, "PerimeterLine", kNotBuilt},
      {568, "GoodsLostLegacy", kNotBuilt},
      {570, "MainEncode", kNotBuilt},
      {571, "SubEncode", kNotBuilt},
      {572, "MobileEncode", kNotBuilt},
      {573, "ChLive", kNotBuilt},
      {578, "EmailPlan", kNotBuilt},
      {581, "VoiceCtrl", kNotBuilt},
      {582, "AlarmBlock", kNotBuilt},
      {585, "RecPlanSmart", kNotBuilt},
      {587, "ImgCtrl", kNotBuilt},
      {589, "ProManage", kNotBuilt},
      {591, "VideoRoi", kNotBuilt},
      {592, "LensShade", kNotBuilt},
      {596, "QVPush", kNotBuilt},
      {597, "AnalogCh", kNotBuilt},
      {598, "CaptureSet", kNotBuilt},
      {599, "CaptureJh", kNotBuilt},
      {601, "ZeroChannel", kNotBuilt},
      {701, "ChnInfo", kNotBuilt},
      {702, "RecInfo", kNotBuilt},
      {703, "PerimeterZone", kNotBuilt},
      {705, "HumanDetection", kNotBuilt},
      {706, "FaceDetection", kNotBuilt},
      {707, "PeopleCrossCounting", kNotBuilt},
      {708, "ShowIntell", kNotBuilt},
      {709, "EPlatform", kNotBuilt},
      {711, "FishEye", kNotBuilt},
      {713, "SwitchSet", kNotBuilt},
      {714, "UserAF", kNotBuilt},
      {715, "LiveParam", kNotBuilt},
      {716, "AlarmPlan", kNotBuilt},
      {717, "KaldoWifi", kNotBuilt},
      {722, "GB28181", kNotBuilt},
      {723, "AlarmPIR", kNotBuilt},
      {724, "TypeMeterRecognition", kNotBuilt},
      {725, "IntrusionDetection", kNotBuilt},
      {726, "RedMantleDetection", kNotBuilt},
      {728, "QVPushSubscription", kNotBuilt},
      {804, "HttpSet", kNotBuilt},
      {805, "KaldoCloSto", kNotBuilt},
      {807, "VideoOutput", kNotBuilt},
      {808, "AlarmNewIO", kNotBuilt},
      {809, "NetFilter", kNotBuilt},
      {810, "VIRNReport", kNotBuilt},
      {813, "NewNetEmail", kNotBuilt},
      {814, "AlarmPtz", kNotBuilt},
      {815, "AlarmEncode", kNotBuilt},
      {817, "TelbrixFD", kNotBuilt},
      {818, "IOAlarmManage", kNotBuilt},
      {819, "IEEEX", kNotBuilt},
      {822, "SSL", kNotBuilt},
      {823, "SendCertificate", kNotBuilt},
      {825, "SNMP", kNotBuilt},
      {826, "IntelligentNewUser", kNotBuilt},
      {827, "SXHTTPS", kNotBuilt},
      {838, "FloodLight", kNotBuilt},
      {861, "SoundAlarm", kNotBuilt},
      {863, "IPFilterList", kNotBuilt},
      {866, "FtpPlan", kNotBuilt},
      {868, "PtzSchedule", kNotBuilt},
      {872, "NetVPN", kNotBuilt},
      {160608, "Devlog", kNotBuilt},
      {160825, "RecPlanIPC", kNotBuilt},
      {161121, "CGetSetParam", kNotBuilt},
  };
  return kRows;
}

}  // namespace qvwrapper
