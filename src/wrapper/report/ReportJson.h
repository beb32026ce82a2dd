// Named JSON reports of the records a device pushes, by message subtype.
// Each builder reads a record that is already cut or zero-filled to its
// size; the report state (ReportState.h) keeps the records that outlive one
// report and calls these.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

// Report subtypes.
enum ReportSubtype : uint16_t {
  kRptLoginForbidIp = 113,
  kRptPirAlarm = 187,
  kRptVideoLoss = 189,
  kRptDevState = 190,
  kRptMotionAlarm = 191,
  kRptIoAlarm = 192,
  kRptFtpUpgrade = 203,
  kRptVideoHide = 207,
  kRptRecordStatus = 212,
  kRptHddStatus = 213,
  kRptIntelPea = 215,
  kRptIpcOsc = 216,
  kRptIntelPeaArea = 218,
  kRptAlarmIntManage = 251,
  kRptFishEyeStat = 252,
  kRptPtzLensStat = 253,
  kRptChannelName = 255,
  kRptDeviceName = 256,
  kRptParamChange = 257,
  kRptPreviewChange = 258,
  kRptCustomReport = 286,
  kRptAllStatus = 610,
  kRptChannelStatus = 611,
};

// What a report's JSON depends on besides its record.
struct ReportContext {
  uint32_t deviceType = 0;
  bool longAlarmRecords = false;  // "GetAlarmChns"
  uint32_t controlBit2 = 0;
  uint32_t channelCount = 0;
};

struct NamedReport {
  std::string name;
  Json::Value json;  // null: nothing to send
};

// The record size a subtype's payload is cut or zero-filled to, or 0 for a
// subtype whose JSON is built elsewhere (611) or that has none.
size_t ReportRecordBytes(uint16_t subtype, const ReportContext& ctx);

// The named report of one record (every subtype but 611); an empty name
// when the subtype or the device produces none.
NamedReport BuildNamedReport(uint16_t subtype, const WireView& record, const ReportContext& ctx);

// The all-status object of a 2220-byte record.
Json::Value AllStatusJson(const WireView& record, uint32_t deviceType);
// One object of the channel status array (a 312-byte record).
Json::Value ChannelStatusJson(const WireView& record);

}  // namespace qvwrapper
