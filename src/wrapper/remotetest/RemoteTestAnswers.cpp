/*
 * Turns the raw bytes of a device answer into JSON, choosing the layout by test kind.
 * ConvertRemoteTestAnswer reads fixed layouts through a padded record and passes the larger ones
 * to a helper that returns the whole object. Kinds 420 and 723 are read from the bytes as they
 * arrived, because their length decides how many items there are. A kind without a layout of its
 * own is read as a result value followed by a message.
 */
#include "wrapper/remotetest/RemoteTestAnswers.h"

#include <algorithm>
#include <cstdint>

#include "wrapper/WireRecord.h"

namespace qvwrapper {
namespace {

constexpr size_t kRetMsgAnswerBytes = 504;
constexpr size_t kWifiEntryBytes = 236;
constexpr size_t kAlgorithmAnswerBytes = 261152;
constexpr size_t kReportCountBytes = 296;
constexpr size_t kBandwidthBytes = 24;
constexpr size_t kPirFlagsOffset = 280;

Json::Value U8(const WireView& v, size_t at) { return Json::UInt(v.U8(at)); }
Json::Value S32(const WireView& v, size_t at) { return Json::Int(v.S32(at)); }
Json::Value U32(const WireView& v, size_t at) { return Json::UInt(v.U32(at)); }
// Joins two little-endian words, low word first: low 0 and high 1 give 4294967296. A double holds
// whole numbers exactly up to 2^53; larger values are rounded.
Json::Value U64AsDouble(const WireView& v, size_t at) {
  const uint64_t value = uint64_t(v.U32(at)) | (uint64_t(v.U32(at + 4)) << 32);
  return static_cast<double>(value);
}

Json::Value WifiScan(const WireView& v) {
  Json::Value out(Json::objectValue);
  // Whole entries only: 500 bytes hold two entries (472 bytes), and the 28 bytes left over are
  // ignored. Without an entry the object has COUNT 0 and no DATA member.
  const size_t count = v.size() / kWifiEntryBytes;
  out["COUNT"] = Json::UInt64(count);
  if (count == 0) return out;
  Json::Value& list = out["DATA"] = Json::Value(Json::arrayValue);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * kWifiEntryBytes;
    Json::Value entry(Json::objectValue);
    entry["ssid"] = v.Text(at, 36);
    entry["mac"] = v.Text(at + 36, 32);
    entry["security"] = v.Text(at + 68, 128);
    entry["rssi"] = S32(v, at + 196);
    entry["pskValue"] = v.Text(at + 200, 36);
    list.append(entry);
  }
  return out;
}

Json::Value Algorithms(const WireView& v) {
  Json::Value out(Json::objectValue);
  const uint8_t subType = v.U8(12);
  const int32_t type = v.S32(8);
  out["subType"] = Json::UInt(subType);
  out["type"] = Json::Int(type);
  // A non-zero sub-type brings no further fields, so just the two numbers are returned.
  if (subType != 0) return out;
  if (type == 0) {
    out["CtrlAlgName"] = v.Text(16, 8);
    out["CtrlAlgEnable"] = U8(v, 24);
  } else if (type == 1) {
    Json::Value& modes = out["modeParam"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < 4; ++i) {
      // Each entry is two 4-byte words and a 512-byte text, 520 bytes in all, so entry 1 starts at
      // 536.
      const size_t at = 16 + 520 * i;
      Json::Value mode(Json::objectValue);
      mode["isSet"] = U32(v, at);
      mode["type"] = U32(v, at + 4);
      mode["param"] = v.Text(at + 8, 512);
      modes.append(mode);
    }
  } else if (type == 2) {
    out["alg_num"] = S32(v, 16);
    Json::Value& list = out["statusParam"] = Json::Value(Json::arrayValue);
    // Eight names of 8 bytes fill 24 to 87 and their status words follow from 88; for k = 7 the
    // name is at 80 and the status at 116. All eight slots are listed whatever alg_num says.
    for (size_t k = 0; k < 8; ++k) {
      Json::Value status(Json::objectValue);
      status["alg_list"] = v.Text(24 + 8 * k, 8);
      status["alg_status"] = S32(v, 88 + 4 * k);
      list.append(status);
    }
  } else if (type == 3) {
    out["paramAlgName"] = v.Text(24, 8);
    // The text runs to the end of the padded record: 261152 - 32 = 261120 bytes, the same field
    // size that the set request writes.
    out["algParam"] = v.Text(32, v.size() - 32);
  }
  return out;
}

Json::Value ReportCounts(const WireView& v) {
  Json::Value out(Json::objectValue);
  Json::Value& report = out["report"] = Json::Value(Json::arrayValue);
  // The reference `report` survives this insertion because jsoncpp keeps object members in a map
  // whose nodes do not move.
  Json::Value& reportExt = out["reportExt"] = Json::Value(Json::arrayValue);
  for (size_t i = 0; i < 32; ++i) {
    Json::Value item(Json::objectValue);
    item["item"] = S32(v, 8 + 4 * i);
    report.append(item);
    // append stored a copy, so the same object can be refilled for the second list. The first list
    // ends at byte 135 (8 + 4 * 32), where the second begins.
    item["item"] = S32(v, 136 + 4 * i);
    reportExt.append(item);
  }
  out["alarmType"] = U8(v, 0);
  out["channel"] = U32(v, 4);
  out["version"] = U8(v, 1);
  out["filename"] = true;
  return out;
}

// One flag byte per step of the answer: the word at 0 is the step, the
// flags lie from byte 280 on. Only flags inside the answer are read; a step
// that is not positive would never advance, so such an answer is refused.
bool PirFlags(const WireView& v, Json::Value& out) {
  const int32_t step = v.S32(0);
  if (step <= 0) return false;
  out = Json::Value(Json::objectValue);
  Json::Value& flags = out["PirFlag"] = Json::Value(Json::arrayValue);
  // With step 4 and a 290-byte answer the flags at 280, 284 and 288 are read and 292 ends the
  // loop. An answer of 280 bytes or less gives an empty list.
  for (size_t p = 0; p < v.size() && kPirFlagsOffset + p < v.size(); p += static_cast<size_t>(step))
    flags.append(U8(v, kPirFlagsOffset + p));
  return true;
}

Json::Value RetValAndMessage(const WireView& v) {
  Json::Value out(Json::objectValue);
  out["RetVal"] = S32(v, 0);
  out["RetMsg"] = v.Text(4, kRetMsgAnswerBytes - 4);
  return out;
}

}  // namespace

RemoteTestAnswer ConvertRemoteTestAnswer(unsigned kind, const void* data, size_t length, Json::Value& out) {
  out = Json::Value(Json::objectValue);
  if (data == nullptr) return RemoteTestAnswer::Nothing;
  // These three kinds still produce a message when the length is 0 but the pointer is set: 420
  // reports COUNT 0, 425 two zero bandwidths and 333 a RetVal of 0.
  if (length == 0 && kind != 333 && kind != 420 && kind != 425) return RemoteTestAnswer::Nothing;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The answer read through a zero-filled copy of `size` bytes.
  auto as = [&](size_t size) { return WireRecord(bytes, length, size); };
  switch (kind) {
    case 309: {
      const WireRecord r = as(16);
      out["HddNO"] = U8(r.View(), 0);
      out["Process"] = U8(r.View(), 1);
      out["State"] = U8(r.View(), 2);
      break;
    }
    case 321: {
      const WireRecord r = as(504);
      out["ErrCode"] = Json::Int(r.View().S8(1));
      out["InfoFlag"] = Json::Int(r.View().S8(0));
      out["RetMsg"] = r.View().Text(4, 500);
      break;
    }
    case 336: {
      const WireRecord r = as(40);
      out["SplitMode"] = U8(r.View(), 4);
      out["PreviewMode"] = U8(r.View(), 5);
      Json::Value& list = out["ChnList"] = Json::Value(Json::arrayValue);
      for (size_t i = 8; i < 40; ++i) list.append(U8(r.View(), i));
      break;
    }
    case 337: {
      const WireRecord r = as(512);
      out["MainType"] = U8(r.View(), 0);
      out["SubType"] = U8(r.View(), 1);
      out["RetValue"] = S32(r.View(), 4);
      break;
    }
    case 365:
      // The temporary record lives until the end of the full expression, so the value is copied
      // out before its bytes go away.
      out["ipValid"] = U32(as(72).View(), 4);
      break;
    // The empty object still counts as converted, so the receiver is told that the test was
    // answered.
    case 366:
      break;
    case 367:
    case 438:
      out["RetVal"] = U32(as(72).View(), 4);
      break;
    case 403: {
      const WireRecord r = as(40);
      out["ErrCode"] = S32(r.View(), 36);
      out["RetMsg"] = r.View().Text(0, 36);
      break;
    }
    case 420:
      // Not padded: the entry count comes from the real length, and padding would add blank
      // networks.
      out = WifiScan(WireView(bytes, length));
      break;
    case 422:
      out["ErrorCode"] = S32(as(24).View(), 4);
      break;
    case 425: {
      const WireRecord r = as(kBandwidthBytes);
      out["TotalBandWidth"] = U64AsDouble(r.View(), 8);
      out["UsedBandWidth"] = U64AsDouble(r.View(), 16);
      break;
    }
    case 436:
      out = Algorithms(as(kAlgorithmAnswerBytes).View());
      break;
    case 626:
      out["status"] = S32(as(264).View(), 4);
      break;
    case 710:
      out = ReportCounts(as(kReportCountBytes).View());
      break;
    case 723:
      // Also unpadded, since zero bytes added at the end would show up as flags the device did not
      // send.
      if (!PirFlags(WireView(bytes, length), out)) return RemoteTestAnswer::Malformed;
      break;
    default:
      out = RetValAndMessage(as(kRetMsgAnswerBytes).View());
      break;
  }
  return RemoteTestAnswer::Converted;
}

}  // namespace qvwrapper
