/*
 * Renders an alarm record as the JSON of three reports: an alarm, a channel state and a list of
 * video losses. The caller says which form the record has, and that must match its real layout,
 * because the same member is read from different offsets in each form. Only the first 16 bytes are
 * laid out alike.
 */
#include "wrapper/report/AlarmReportJson.h"

#include "wrapper/report/AlarmRecord.h"
#include "wrapper/report/ReportNumbers.h"

namespace qvwrapper {

Json::Value AlarmReportJson(const WireView& r, bool longForm) {
  Json::Value j(Json::objectValue);
  j["Channel"] = UintJson(r.U32(0));
  j["Status"] = IntJson(r.S32(4));
  j["AlarmTime"] = r.AlarmTime(8);
  if (longForm) {
    j["ProtocolType"] = UintJson(r.U32(20));
    j["Abilities"] = UintJson(r.U32(24));
    j["AbilitiesEx"] = UintJson(r.U32(560));
    j["AlarmType"] = UintJson(r.U32(100));
    j["IPCDevTypeFlag"] = UintJson(r.U32(92));
    j["MsgValidFlagIPCWeb"] = IntJson(r.U8(96));
    // Two flags share byte 99: a value of 2 gives bBoxEnable 0 and bBoxDisplay 1.
    j["bBoxEnable"] = IntJson(r.U8(99) & 1);
    j["bBoxDisplay"] = IntJson((r.U8(99) >> 1) & 1);
  } else {
    // The short form has no Abilities or box members in its alarm report, so receivers must cope
    // without them.
    j["ProtocolType"] = UintJson(r.U32(16));
    j["AbilitiesEx"] = UintJson(r.U32(32));
    j["AlarmType"] = UintJson(r.U32(24));
    j["IPCDevTypeFlag"] = IntJson(r.U8(28));
    j["MsgValidFlagIPCWeb"] = IntJson(r.U8(29));
  }
  return j;
}

Json::Value StateReportJson(const WireView& r, bool longForm) {
  Json::Value j(Json::objectValue);
  j["Channel"] = UintJson(r.U32(0));
  j["Status"] = IntJson(r.S32(4));
  j["AlarmTime"] = r.AlarmTime(8);
  if (longForm) {
    j["RecState"] = IntJson(r.S8(16));
    j["CurRecType"] = IntJson(r.S8(17));
    j["Schedule"] = IntJson(r.S8(18));
    j["RecEnable"] = IntJson(r.S8(19));
    j["ProtocolType"] = UintJson(r.U32(20));
    j["Abilities"] = UintJson(r.U32(24));
    j["AbilitiesEx"] = UintJson(r.U32(560));
    j["IPCDevTypeFlag"] = UintJson(r.U32(92));
    j["InputNum"] = IntJson(r.U8(97));
    j["OutputNum"] = IntJson(r.U8(98));
    j["chnMode"] = IntJson(r.U8(552));
    return j;
  }
  // Unlike the short alarm report, this one does carry Abilities, at byte 20.
  j["ProtocolType"] = UintJson(r.U32(16));
  j["Abilities"] = UintJson(r.U32(20));
  j["AbilitiesEx"] = UintJson(r.U32(32));
  j["IPCDevTypeFlag"] = IntJson(r.U8(28));
  // The short form is wrapped in a "Data" member while the long form is returned bare, so the two
  // results have different shapes.
  Json::Value wrapped(Json::objectValue);
  wrapped["Data"] = j;
  return wrapped;
}

Json::Value VideoLossJson(const WireView& r, uint32_t channelCount) {
  Json::Value list(Json::arrayValue);
  for (uint32_t n = 0; n < channelCount && n < kAlarmMaskChannels; ++n) {
    if (!AlarmMaskBit(r, n)) continue;
    Json::Value item(Json::objectValue);
    item["ch"] = static_cast<int>(n);
    item["state"] = AlarmStateBit(r, n) ? 1 : 0;
    list.append(item);
  }
  return list.empty() ? Json::Value() : list;
}

}  // namespace qvwrapper
