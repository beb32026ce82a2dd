#include "wrapper/report/AlarmReportJson.h"

#include "wrapper/report/AlarmRecord.h"

namespace qvwrapper {

namespace {

Json::Value Uint(uint32_t v) { return Json::Value(static_cast<Json::UInt>(v)); }
Json::Value Int(int v) { return Json::Value(v); }

}  // namespace

Json::Value AlarmReportJson(const WireView& r, bool longForm) {
  Json::Value j(Json::objectValue);
  j["Channel"] = Uint(r.U32(0));
  j["Status"] = Int(r.S32(4));
  j["AlarmTime"] = r.AlarmTime(8);
  if (longForm) {
    j["ProtocolType"] = Uint(r.U32(20));
    j["Abilities"] = Uint(r.U32(24));
    j["AbilitiesEx"] = Uint(r.U32(560));
    j["AlarmType"] = Uint(r.U32(100));
    j["IPCDevTypeFlag"] = Uint(r.U32(92));
    j["MsgValidFlagIPCWeb"] = Int(r.U8(96));
    j["bBoxEnable"] = Int(r.U8(99) & 1);
    j["bBoxDisplay"] = Int((r.U8(99) >> 1) & 1);
  } else {
    j["ProtocolType"] = Uint(r.U32(16));
    j["AbilitiesEx"] = Uint(r.U32(32));
    j["AlarmType"] = Uint(r.U32(24));
    j["IPCDevTypeFlag"] = Int(r.U8(28));
    j["MsgValidFlagIPCWeb"] = Int(r.U8(29));
  }
  return j;
}

Json::Value StateReportJson(const WireView& r, bool longForm) {
  Json::Value j(Json::objectValue);
  j["Channel"] = Uint(r.U32(0));
  j["Status"] = Int(r.S32(4));
  j["AlarmTime"] = r.AlarmTime(8);
  if (longForm) {
    j["RecState"] = Int(r.S8(16));
    j["CurRecType"] = Int(r.S8(17));
    j["Schedule"] = Int(r.S8(18));
    j["RecEnable"] = Int(r.S8(19));
    j["ProtocolType"] = Uint(r.U32(20));
    j["Abilities"] = Uint(r.U32(24));
    j["AbilitiesEx"] = Uint(r.U32(560));
    j["IPCDevTypeFlag"] = Uint(r.U32(92));
    j["InputNum"] = Int(r.U8(97));
    j["OutputNum"] = Int(r.U8(98));
    j["chnMode"] = Int(r.U8(552));
    return j;
  }
  j["ProtocolType"] = Uint(r.U32(16));
  j["Abilities"] = Uint(r.U32(20));
  j["AbilitiesEx"] = Uint(r.U32(32));
  j["IPCDevTypeFlag"] = Int(r.U8(28));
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
