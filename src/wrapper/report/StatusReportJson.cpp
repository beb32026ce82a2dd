// The all-status object (610) and the channel status objects (611).
#include "wrapper/report/DevInfo.h"
#include "wrapper/report/ReportJson.h"
#include "wrapper/report/ReportNumbers.h"

namespace qvwrapper {

namespace {

// Zeros are appended until the array has paddedTo entries; a paddedTo not above count adds
// nothing. A count of 128 padded to 256 gives 128 bytes from the record and 128 zeros.
Json::Value ByteArray(const WireView& r, size_t offset, size_t count, size_t paddedTo = 0) {
  Json::Value a(Json::arrayValue);
  for (size_t i = 0; i < count; ++i) a.append(static_cast<int>(r.U8(offset + i)));
  for (size_t i = count; i < paddedTo; ++i) a.append(0);
  return a;
}

// The offset is in bytes and the count in 32-bit words: offset 348 with 6 words covers bytes 348
// to 371.
Json::Value WordArray(const WireView& r, size_t offset, size_t count) {
  Json::Value a(Json::arrayValue);
  for (size_t i = 0; i < count; ++i) a.append(UintJson(r.U32(offset + 4 * i)));
  return a;
}

}  // namespace

// Offsets count from the start of the record. The device type only decides whether the version and
// type texts are added; for other types those keys are absent, not empty.
Json::Value AllStatusJson(const WireView& r, uint32_t deviceType) {
  Json::Value j(Json::objectValue);
  j["AlarmTime"] = r.AlarmTime(0);
  j["RecordEnable"] = UintJson(r.U32(8));
  j["RecordStatus"] = UintJson(r.U32(12));
  j["MotionEnable"] = UintJson(r.U32(16));
  j["MotionStatus"] = UintJson(r.U32(20));
  j["IOEnable"] = UintJson(r.U32(24));
  j["IOStatus"] = UintJson(r.U32(28));
  j["VLossStatus"] = UintJson(r.U32(32));
  j["HddStatus"] = ByteArray(r, 36, 8);
  if (deviceType == kDevTypeRecorder) {
    j["OldVer"] = r.Text(44, 32);
    j["NewVer"] = r.Text(76, 32);
    // The length is written as a difference to show that the text ends where the RecordAllStatus
    // bytes begin, at 300.
    j["DevType"] = r.Text(108, 300 - 108);
    // Reads the same byte as FtpNewVersFlag below, so a recorder reports it under both keys.
    j["VersFlag"] = static_cast<int>(r.U8(332));
  }
  j["RecordAllStatus"] = ByteArray(r, 300, 32);
  j["FtpNewVersFlag"] = static_cast<int>(r.U8(332));
  j["zeroChSwitch"] = static_cast<int>(r.U8(335));
  j["AudioStatus"] = UintJson(r.U32(336));
  j["IntelligentChnStatus"] = UintJson(r.U32(344));
  j["IntelligentChnStatusExt"] = WordArray(r, 348, 6);
  j["IntelligentStatus"] = UintJson(r.U32(372));
  j["CameraCoverSwitch"] = UintJson(r.U32(376));
  j["CameraCoverState"] = UintJson(r.U32(380));
  j["MotionStatusExt"] = WordArray(r, 384, 8);
  j["IOStatusExt"] = WordArray(r, 416, 8);
  Json::Value recordExt(Json::arrayValue);
  // Gives an array of eight arrays, not one flat list. The last row starts at 448 + 32 * 7 = 672
  // and ends just before PIRStatusExt at 704.
  for (size_t k = 0; k < 8; ++k) recordExt.append(ByteArray(r, 448 + 32 * k, 32));
  j["RecordAllStatusExt"] = recordExt;
  j["PIRStatusExt"] = WordArray(r, 704, 8);
  j["SmokeStatusExt"] = WordArray(r, 736, 8);
  // The record holds 128 entries here, but the array always has 256, the rest being zeros.
  j["PageIntelligentChn"] = ByteArray(r, 768, 128, 256);
  j["InputNum"] = ByteArray(r, 896, 256);
  j["OutputNum"] = ByteArray(r, 1152, 256);
  j["PirEnable"] = UintJson(r.U32(1408));
  j["PirStatus"] = UintJson(r.U32(1412));
  j["PageIntelligentChnExt"] = ByteArray(r, 1993, 128, 256);
  j["AlarmSwitch"] = UintJson(r.U32(2124));
  return j;
}

// Expects the record of a single channel. The state bytes are read as signed, so 0xFF becomes -1,
// while ChannelNum and IPCDevTypeFlag are unsigned and would give 255.
Json::Value ChannelStatusJson(const WireView& r) {
  Json::Value j(Json::objectValue);
  j["DevTypeL"] = UintJson(r.U32(8));
  j["DevTypeH"] = UintJson(r.U32(12));
  j["CurChnName"] = r.Text(16, 20);
  j["CurChnState"] = static_cast<int>(r.S8(36));
  j["RecState"] = static_cast<int>(r.S8(37));
  j["CurRecType"] = static_cast<int>(r.S8(38));
  j["MDState"] = static_cast<int>(r.S8(39));
  j["IOState"] = static_cast<int>(r.S8(40));
  j["VLossState"] = static_cast<int>(r.S8(41));
  j["HddState"] = static_cast<int>(r.S8(42));
  j["MDSchedule"] = static_cast<int>(r.S8(43));
  j["AlarmSchedule"] = static_cast<int>(r.S8(44));
  j["ChannelNum"] = static_cast<int>(r.U8(45));
  j["IPCDevTypeFlag"] = static_cast<int>(r.U8(46));
  j["ProtocolType"] = UintJson(r.U32(48));
  j["Abilities"] = UintJson(r.U32(52));
  j["chnName_EX"] = r.Text(56, 128);
  j["chnMode"] = static_cast<int>(r.S8(184));
  j["AbilitiesEx"] = UintJson(r.U32(192));
  return j;
}

}  // namespace qvwrapper
