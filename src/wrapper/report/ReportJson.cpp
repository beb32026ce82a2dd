#include "wrapper/report/ReportJson.h"

#include "wrapper/report/AlarmRecord.h"
#include "wrapper/report/AlarmReportJson.h"
#include "wrapper/report/DevInfo.h"

namespace qvwrapper {

namespace {

constexpr size_t kAllStatusBytes = 2220;
constexpr size_t kCustomReportBytes = 768;
constexpr uint32_t kPirNamedBit = 3;  // of "ControlBit2": PIR alarms reported by any device type

Json::Value Uint(uint32_t v) { return Json::Value(static_cast<Json::UInt>(v)); }
Json::Value Int(int v) { return Json::Value(v); }

bool IsAlarmSubtype(uint16_t subtype) {
  switch (subtype) {
    case kRptPirAlarm:
    case kRptMotionAlarm:
    case kRptIoAlarm:
    case kRptIntelPea:
    case kRptIpcOsc:
    case kRptIntelPeaArea:
    case kRptAlarmIntManage:
      return true;
    default:
      return false;
  }
}

const char* AlarmName(uint16_t subtype) {
  switch (subtype) {
    case kRptPirAlarm: return "MsgPirAlarm";
    case kRptMotionAlarm: return "MsgMotionAlarm";
    case kRptIoAlarm: return "MsgIOAlarm";
    case kRptIntelPea: return "MsgIntelIpcPeaAlarm";
    case kRptIpcOsc: return "MsgIpcOSCAlarm";
    case kRptIntelPeaArea: return "MsgIntelIpcPeaAreaAlarm";
    default: return "MsgAlarmIntManage";
  }
}

NamedReport Notice(uint16_t subtype, const WireView& r) {
  Json::Value j(Json::objectValue);
  switch (subtype) {
    case kRptLoginForbidIp:
      j["times"] = Int(r.S32(4));
      return {"QVNetMsgLoginForbidIP", j};
    case kRptFtpUpgrade:
      j["pos"] = Int(r.U8(0));
      j["status"] = Int(r.U8(1));
      return {"MsgFtpUpgradeAlarm", j};
    case kRptVideoHide:
      j["Channel"] = Uint(r.U32(0));
      j["Status"] = Uint(r.U32(4));
      j["AlarmTime"] = r.AlarmTime(8);
      j["RecState"] = Int(r.S8(16));
      return {"MsgVideoHideAlarm", j};
    case kRptRecordStatus:
      j["Type"] = Uint(r.U32(0));
      j["AlarmTime"] = r.AlarmTime(4);
      j["ChannelNum"] = Uint(r.U32(12));
      j["RecordStatus"] = Int(r.U8(16));
      j["AllChanRecState"] = Uint(r.U32(20));
      return {"MsgRecordStatusReport", j};
    case kRptHddStatus:
      j["HddStatus"] = Int(r.U8(0));
      j["HddSN"] = r.Text(4, 32);
      j["AlarmTime"] = r.AlarmTime(36);
      return {"MsgHddStatusReport", j};
    case kRptFishEyeStat:
      j["curStreamNum"] = Int(r.U8(2));
      return {"MsgAlarmFishEyeIpcStat", j};
    case kRptPtzLensStat:
      j["ChannelMask"] = Uint(r.U32(4));
      j["curZoomValue"] = Uint(r.U32(8));
      j["zoomStep"] = Uint(r.U32(12));
      j["curFocusValue"] = Uint(r.U32(16));
      j["focusStep"] = Uint(r.U32(20));
      j["autoFocusState"] = Int(r.U8(24));
      return {"MsgAlarmPTZIpcStat", j};
    case kRptChannelName:
      j["chn"] = Uint(r.U32(4));
      j["Name"] = r.Text(8, 256);
      return {"MsgChNameChange", j};
    case kRptDeviceName:
      j["Name"] = r.Text(8, 256);
      return {"MsgDevNameChange", j};
    case kRptParamChange:
      j["chn"] = Uint(r.U32(4));
      j["pageType"] = Uint(r.U32(8));
      return {"MsgDevParamChangeReport", j};
    case kRptPreviewChange:
      j["chn"] = Uint(r.U32(4));
      j["FloodLightMode"] = Int(r.U8(8));
      j["FloodLightValue"] = Int(r.U8(9));
      j["AudioAlarmSwitch"] = Int(r.U8(10));
      j["FlashLight"] = Int(r.U8(11));
      j["LineOutVolume"] = Int(r.U8(12));
      return {"MsgDevPreviewChangeReport", j};
    case kRptCustomReport:
      j["structsize"] = Int(r.S32(0));
      j["type"] = Int(r.S32(4));
      j["alarmSwitch"] = Int(r.S32(8));
      j["s8Reserve"] = r.Text(12, kCustomReportBytes - 12);
      return {"MsgCustomReportInfo", j};
    default:
      return {};
  }
}

}  // namespace

size_t ReportRecordBytes(uint16_t subtype, const ReportContext& ctx) {
  if (IsAlarmSubtype(subtype) || subtype == kRptDevState) return AlarmRecordBytes(ctx.longAlarmRecords);
  switch (subtype) {
    case kRptLoginForbidIp: return 8;
    case kRptVideoLoss: return kAlarmLongBytes;
    case kRptFtpUpgrade: return 4;
    case kRptVideoHide: return 20;
    case kRptRecordStatus: return 32;
    case kRptHddStatus: return 44;
    case kRptFishEyeStat: return 16;
    case kRptPtzLensStat: return 56;
    case kRptChannelName:
    case kRptDeviceName: return 264;
    case kRptParamChange: return 140;
    case kRptPreviewChange: return 72;
    case kRptCustomReport: return kCustomReportBytes;
    case kRptAllStatus: return kAllStatusBytes;
    default: return 0;
  }
}

NamedReport BuildNamedReport(uint16_t subtype, const WireView& r, const ReportContext& ctx) {
  if (IsAlarmSubtype(subtype)) {
    const bool named = ctx.deviceType == kDevTypeIpCamera ||
                       (subtype == kRptPirAlarm && WireView::Bits(ctx.controlBit2, kPirNamedBit, 1) != 0);
    if (!named) return {};
    return {AlarmName(subtype), AlarmReportJson(r, ctx.longAlarmRecords)};
  }
  switch (subtype) {
    case kRptVideoLoss:
      if (ctx.deviceType != kDevTypeRecorder) return {};
      return {"MsgVLossAlarm", VideoLossJson(r, ctx.channelCount)};
    case kRptDevState:
      if (!ctx.longAlarmRecords && ctx.deviceType != kDevTypeHybridRecorder) return {};
      return {"MsgDevStatReport", StateReportJson(r, ctx.longAlarmRecords)};
    case kRptAllStatus:
      return {"MsgDevAllStatusReq", AllStatusJson(r, ctx.deviceType)};
    default:
      return Notice(subtype, r);
  }
}

}  // namespace qvwrapper
