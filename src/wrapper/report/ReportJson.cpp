/*
 * Turns a pushed record into a named JSON message in two steps that share one subtype and context.
 * ReportRecordBytes gives the size to which the payload is cut or zero-filled, and
 * BuildNamedReport then reads that record at fixed offsets. Alarm, video loss and device state
 * reports are filtered by device type or capability, while the plain notices go through Notice
 * whatever the device. An empty NamedReport means that there is nothing to send.
 */
#include "wrapper/report/ReportJson.h"

#include "wrapper/report/AlarmRecord.h"
#include "wrapper/report/AlarmReportJson.h"
#include "wrapper/report/DevInfo.h"
#include "wrapper/report/ReportNumbers.h"
#include "wrapper/report/ReportState.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kPirNamedBit = 3;  // of "ControlBit2": PIR alarms reported by any device type

// These subtypes share one record layout, one size rule and one device filter. A subtype added
// here also needs a case in AlarmName, whose default would otherwise send it as
// "MsgAlarmIntManage".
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
    // Reached for kRptAlarmIntManage, since the caller has already checked IsAlarmSubtype.
    default: return "MsgAlarmIntManage";
  }
}

// Builds the reports that depend on the record alone. The offsets must stay within the size
// ReportRecordBytes gives for the subtype: a channel name, for example, takes 256 bytes from
// offset 8 and so fills its 264-byte record exactly.
NamedReport Notice(uint16_t subtype, const WireView& r) {
  Json::Value j(Json::objectValue);
  switch (subtype) {
    case kRptLoginForbidIp:
      j["times"] = IntJson(r.S32(4));
      return {"QVNetMsgLoginForbidIP", j};
    case kRptFtpUpgrade:
      j["pos"] = IntJson(r.U8(0));
      j["status"] = IntJson(r.U8(1));
      return {"MsgFtpUpgradeAlarm", j};
    case kRptVideoHide:
      j["Channel"] = UintJson(r.U32(0));
      j["Status"] = UintJson(r.U32(4));
      j["AlarmTime"] = r.AlarmTime(8);
      // Read as signed, unlike the neighbouring fields, so a byte of 0xFF is reported as -1.
      j["RecState"] = IntJson(r.S8(16));
      return {"MsgVideoHideAlarm", j};
    case kRptRecordStatus:
      j["Type"] = UintJson(r.U32(0));
      j["AlarmTime"] = r.AlarmTime(4);
      j["ChannelNum"] = UintJson(r.U32(12));
      j["RecordStatus"] = IntJson(r.U8(16));
      j["AllChanRecState"] = UintJson(r.U32(20));
      return {"MsgRecordStatusReport", j};
    case kRptHddStatus:
      j["HddStatus"] = IntJson(r.U8(0));
      j["HddSN"] = r.Text(4, 32);
      j["AlarmTime"] = r.AlarmTime(36);
      return {"MsgHddStatusReport", j};
    case kRptFishEyeStat:
      j["curStreamNum"] = IntJson(r.U8(2));
      return {"MsgAlarmFishEyeIpcStat", j};
    case kRptPtzLensStat:
      j["ChannelMask"] = UintJson(r.U32(4));
      j["curZoomValue"] = UintJson(r.U32(8));
      j["zoomStep"] = UintJson(r.U32(12));
      j["curFocusValue"] = UintJson(r.U32(16));
      j["focusStep"] = UintJson(r.U32(20));
      j["autoFocusState"] = IntJson(r.U8(24));
      return {"MsgAlarmPTZIpcStat", j};
    case kRptChannelName:
      j["chn"] = UintJson(r.U32(4));
      j["Name"] = r.Text(8, 256);
      return {"MsgChNameChange", j};
    case kRptDeviceName:
      j["Name"] = r.Text(8, 256);
      return {"MsgDevNameChange", j};
    case kRptParamChange:
      j["chn"] = UintJson(r.U32(4));
      j["pageType"] = UintJson(r.U32(8));
      return {"MsgDevParamChangeReport", j};
    case kRptPreviewChange:
      j["chn"] = UintJson(r.U32(4));
      j["FloodLightMode"] = IntJson(r.U8(8));
      j["FloodLightValue"] = IntJson(r.U8(9));
      j["AudioAlarmSwitch"] = IntJson(r.U8(10));
      j["FlashLight"] = IntJson(r.U8(11));
      j["LineOutVolume"] = IntJson(r.U8(12));
      return {"MsgDevPreviewChangeReport", j};
    case kRptCustomReport:
      j["structsize"] = IntJson(r.S32(0));
      j["type"] = IntJson(r.S32(4));
      j["alarmSwitch"] = IntJson(r.S32(8));
      // Takes the rest of the record after the three 4-byte numbers, so it follows any change of
      // kCustomReportBytes.
      j["s8Reserve"] = r.Text(12, kCustomReportBytes - 12);
      return {"MsgCustomReportInfo", j};
    default:
      // Subtypes without a notice, 611 among them, end here with an empty name and null JSON.
      return {};
  }
}

}  // namespace

size_t ReportRecordBytes(uint16_t subtype, const ReportContext& ctx) {
  // The size depends on the long-record flag, and BuildNamedReport picks the layout by the same
  // flag, so both calls need the same context.
  if (IsAlarmSubtype(subtype) || subtype == kRptDevState) return AlarmRecordBytes(ctx.longAlarmRecords);
  switch (subtype) {
    case kRptLoginForbidIp: return 8;
    // Always the long form, whatever the context's long-record flag says.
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
    // An IP camera reports every alarm subtype by name. Other devices do so only for PIR alarms,
    // and only with bit 3 of controlBit2 set: a value of 8 passes, 7 does not.
    const bool named = ctx.deviceType == kDevTypeIpCamera ||
                       (subtype == kRptPirAlarm && WireView::Bits(ctx.controlBit2, kPirNamedBit, 1) != 0);
    if (!named) return {};
    return {AlarmName(subtype), AlarmReportJson(r, ctx.longAlarmRecords)};
  }
  switch (subtype) {
    case kRptVideoLoss:
      // Only devices of type 6 send this message; for others the result is empty.
      if (ctx.deviceType != kDevTypeRecorder) return {};
      return {"MsgVLossAlarm", VideoLossJson(r, ctx.channelCount)};
    case kRptDevState:
      // Sent when the device uses long alarm records, whatever its type, or when it is a hybrid
      // recorder. The flag also tells the builder which layout the record has.
      if (!ctx.longAlarmRecords && ctx.deviceType != kDevTypeHybridRecorder) return {};
      return {"MsgDevStatReport", StateReportJson(r, ctx.longAlarmRecords)};
    case kRptAllStatus:
      // The device type is passed on because the all-status object depends on it, not to filter
      // the report.
      return {"MsgDevAllStatusReq", AllStatusJson(r, ctx.deviceType)};
    default:
      return Notice(subtype, r);
  }
}

}  // namespace qvwrapper
