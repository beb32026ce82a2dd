/*
 * Translates the JSON of a remote test into the byte record that its kind expects.
 * BuildRemoteTestRequest looks the kind up in kKinds, takes the network call from the entry and
 * runs the entry's body builder. The builders share the small readers Num, Byte, Short and Text
 * and write at fixed offsets, so each offset is part of the wire format. Kind 436 goes through
 * AlgorithmBody instead, which can refuse the JSON.
 */
#include "wrapper/remotetest/RemoteTestRequests.h"

#include <cctype>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"

namespace qvwrapper {
namespace {

using Body = std::vector<uint8_t>;

uint32_t Num(const Json::Value& json, const char* key) { return static_cast<uint32_t>(JsonMemberInt(json, key)); }
// Keeps the low 8 bits without a range check: 300 is sent as 44 and -1 as 255.
uint8_t Byte(const Json::Value& json, const char* key) { return static_cast<uint8_t>(Num(json, key)); }
uint16_t Short(const Json::Value& json, const char* key) { return static_cast<uint16_t>(Num(json, key)); }
std::string Text(const Json::Value& json, const char* key) { return JsonMemberText(json, key); }

// The low 32 bits of a number of any JSON width.
uint32_t Low32(const Json::Value& value) {
  // Numbers above the signed 64-bit maximum need the unsigned accessor; 2^63 + 5 gives 5.
  // Everything else goes through JsonInt.
  if (value.isUInt64() && !value.isInt64()) return static_cast<uint32_t>(value.asUInt64());
  return static_cast<uint32_t>(JsonInt(value));
}

// E-mail test: the short form (36-byte texts, 308 bytes) or the long form
// (128-byte texts, 1044 bytes). The first receiver goes into two fields.
Body EmailBody(const Json::Value& j, size_t textBytes) {
  const size_t t = textBytes;
  // The size is a 4-byte head, four texts, a 16-byte block and four more texts. With 36-byte texts
  // the block starts at 148 and the second group of texts at 164.
  WireWriter w(20 + 8 * t);
  w.U16(0, Short(j, "SSLSwitch"));
  w.U16(2, Short(j, "Port"));
  w.Text(4, t, Text(j, "SMTP"));
  w.Text(4 + t, t, Text(j, "SendEmail"));
  w.Text(4 + 2 * t, t, Text(j, "RecvEmail"));
  w.Text(4 + 3 * t, t, Text(j, "SendEmailPW"));
  w.U8(4 + 4 * t, Byte(j, "TestType"));
  w.U8(5 + 4 * t, Byte(j, "StopTest"));
  // The same receiver as in the first group, repeated at the head of the receiver list.
  w.Text(20 + 4 * t, t, Text(j, "RecvEmail"));
  w.Text(20 + 5 * t, t, Text(j, "RecvEmail_1"));
  w.Text(20 + 6 * t, t, Text(j, "RecvEmail_2"));
  w.Text(20 + 7 * t, t, Text(j, "username"));
  return w.Take();
}

Body DdnsBody(const Json::Value& j) {
  WireWriter w(252);
  w.U8(0, Byte(j, "ServerAddr"));
  // The texts start at odd offsets because they are packed behind a single byte: 1, 37 and 73,
  // ending at 108. Bytes 109 and 113 to 123 are not written.
  w.Text(1, 36, Text(j, "HostName"));
  w.Text(37, 36, Text(j, "UserName"));
  w.Text(73, 36, Text(j, "UserPW"));
  w.U8(110, Byte(j, "s8C112UseLoginFlag"));
  w.U8(111, Byte(j, "s8UseDDNS"));
  w.U8(112, Byte(j, "s8IpType"));
  w.Text(124, 128, Text(j, "s8UserUrl"));
  return w.Take();
}

Body FtpBody(const Json::Value& j) {
  WireWriter w(128);
  w.Text(0, 36, Text(j, "FtpIpAddr"));
  w.U32(36, Num(j, "FtpPort"));
  w.Text(40, 36, Text(j, "FtpLoginName"));
  w.Text(76, 36, Text(j, "FtpLoginPwd"));
  return w.Take();
}

Body DiskFormatBody(const Json::Value& j) {
  WireWriter w(20);
  w.U32(0, Num(j, "HddBitmap"));
  w.U32(4, Num(j, "ChBitmap"));
  return w.Take();
}

// Reboot or factory reset of the cameras of a recorder: channels 0-31 in
// one mask, further channels in up to eight more words.
Body CameraMaskBody(const Json::Value& j) {
  constexpr uint32_t kBytes = 48;
  constexpr Json::ArrayIndex kExtraWords = 8;
  WireWriter w(kBytes);
  // The record begins with its own size.
  w.U32(0, kBytes);
  w.U32(4, Num(j, "ChannelMask"));
  static constexpr char kExtraKey[] = "ChannelMask_EX";
  // The type is tested first because jsoncpp's find accepts only an object or null.
  const Json::Value* extra = j.isObject() ? j.find(kExtraKey, kExtraKey + sizeof(kExtraKey) - 1) : nullptr;
  // The eight words fill bytes 16 to 47, exactly the rest of the record. Further array elements
  // are ignored, since a ninth word would fall outside it.
  if (extra != nullptr && extra->isArray())
    for (Json::ArrayIndex i = 0; i < extra->size() && i < kExtraWords; ++i) w.U32(16 + 4 * i, Low32((*extra)[i]));
  return w.Take();
}

Body MaintenanceBody(const Json::Value& j) {
  constexpr uint32_t kBytes = 144;
  WireWriter w(kBytes);
  w.U32(0, kBytes);
  // Cut to a byte before it is compared, so 258 selects the same layout as 2.
  const uint8_t mode = Byte(j, "mode");
  w.U8(4, mode);
  // The mode decides what the bytes from 8 on mean: a mask and a type for 2, or a 128-byte caption
  // followed by two bytes at 136 and 137 for 1 and 0. Any other mode sends just the size and the
  // mode.
  if (mode == 2) {
    w.U32(8, Num(j, "ChannelMask"));
    w.U8(12, Byte(j, "type"));
  } else if (mode == 1) {
    w.Text(8, 128, Text(j, "caption"));
    w.U8(136, Byte(j, "EquipMaintain"));
    w.U8(137, Byte(j, "MaintainRes"));
  } else if (mode == 0) {
    w.Text(8, 128, Text(j, "caption"));
    w.U8(136, Byte(j, "RepaireType"));
    w.U8(137, Byte(j, "ErrorType"));
  }
  return w.Take();
}

Body CloudActivationBody(const Json::Value& j) {
  // Without this member the body stays empty and the message is sent with no body at all, which
  // differs from a 504-byte body holding an empty text.
  if (!j.isObject() || !j.isMember("RetMsgInfo")) return {};
  WireWriter w(504);
  w.Text(4, 500, Text(j, "RetMsgInfo"));
  return w.Take();
}

Body RemoteCheckBody(const Json::Value& j) {
  WireWriter w(32);
  w.U8(0, Byte(j, "ReqType"));
  w.U8(1, Byte(j, "ReqSubType"));
  return w.Take();
}

Body AddressBody(const Json::Value& j) {
  WireWriter w(72);
  w.Text(8, 32, Text(j, "IP"));
  return w.Take();
}

// One Wi-Fi entry (the layout of the scan's answer).
Body WifiBody(const Json::Value& j) {
  // The size and both offsets must agree with the entry read by WifiScan in RemoteTestAnswers.cpp;
  // the fields between ssid and pskValue are not written.
  WireWriter w(236);
  w.Text(0, 36, Text(j, "ssid"));
  w.Text(200, 36, Text(j, "pskValue"));
  return w.Take();
}

Body ChannelBody(const Json::Value& j) {
  constexpr uint32_t kBytes = 24;
  WireWriter w(kBytes);
  w.U32(0, kBytes);
  w.U32(4, Num(j, "channel"));
  return w.Take();
}

// The parentheses matter: they give 32 zero bytes, while braces would give a body of two bytes.
Body ZeroChannelBody(const Json::Value&) { return Body(32, 0); }

Body PirBody(const Json::Value&) {
  constexpr uint32_t kBytes = 36;
  WireWriter w(kBytes);
  w.U32(0, kBytes);
  return w.Take();
}

Body ReportCountBody(const Json::Value& j) {
  // Only the date is sent: "2024-03-05 10:00:00" becomes year 2024, month 3 and day 5, and the
  // time is dropped.
  const DateParts date = ReadDateParts(Text(j, "startTime"));
  WireWriter w(24);
  w.U16(0, static_cast<uint16_t>(date.year));
  w.U8(2, static_cast<uint8_t>(date.month));
  w.U8(3, static_cast<uint8_t>(date.day));
  w.U8(16, Byte(j, "alarmType"));
  w.U8(17, Byte(j, "reportType"));
  w.U8(18, Byte(j, "censusType"));
  w.U32(20, Num(j, "channel"));
  return w.Take();
}

// Intelligent algorithms: sub-type 0 asks, sub-type 1 sets (a 261152-byte
// body whose layout follows "type"). Another sub-type names nothing.
bool AlgorithmBody(const Json::Value& j, Body& out) {
  const Json::Value& subType = j.isObject() ? j["subType"] : Json::Value::nullSingleton();
  const int64_t sub = JsonInt(subType);
  const uint32_t type = Num(j, "type");
  // The asking form carries the type alone in a 16-byte body.
  if (sub == 0) {
    WireWriter w(16);
    w.U32(8, type);
    out = w.Take();
    return true;
  }
  // The false result makes BuildRemoteTestRequest report UnknownChoice, so nothing is sent.
  if (sub != 1) return false;
  constexpr size_t kBytes = 261152;
  constexpr size_t kParamBytes = 261120;
  constexpr size_t kModeEntryBytes = 520;
  constexpr Json::ArrayIndex kModeEntries = 4;
  WireWriter w(kBytes);
  w.U32(8, type);
  w.U8(12, 1);
  // Types other than 0, 1 and 3 still go out at full size, with just the type and sub-type filled
  // in.
  if (type == 0) {
    w.Text(16, 8, Text(j, "CtrlAlgName"));
    w.U8(24, Byte(j, "CtrlAlgEnable"));
  } else if (type == 3) {
    const std::string param = Text(j, "algParam");
    const size_t copied = std::min(param.size(), kParamBytes);
    w.Text(24, 8, Text(j, "paramAlgName"));
    w.Text(32, kParamBytes, param);
    // The length describes what the field holds and not what the JSON held: a text of 300000 bytes
    // is announced as 261120.
    w.U32(16, static_cast<uint32_t>(copied));
  } else if (type == 1) {
    const Json::Value& modes = j["modeParam"];
    for (Json::ArrayIndex i = 0; i < kModeEntries; ++i) {
      // All four entries are written even if the array is shorter or absent; a null value stands
      // for each missing one.
      const Json::Value& mode = modes.isArray() && i < modes.size() ? modes[i] : Json::Value::nullSingleton();
      const size_t at = 16 + kModeEntryBytes * i;
      // The first word of the entry, which the answer reports as isSet, is not written here.
      w.U32(at + 4, Num(mode, "type"));
      w.Text(at + 8, 512, Text(mode, "param"));
    }
  }
  out = w.Take();
  return true;
}

Body NoBody(const Json::Value&) { return {}; }
Body EmailShort(const Json::Value& j) { return EmailBody(j, 36); }
Body EmailLong(const Json::Value& j) { return EmailBody(j, 128); }

struct Kind {
  unsigned kind;
  Body (*body)(const Json::Value&);  // null: built by AlgorithmBody
  RemoteTestCall call;
};

// The one list of accepted kinds; a kind without a row is refused as UnknownKind. A null builder
// means AlgorithmBody, so a new row needs a builder of its own or it will be encoded as an
// algorithm request.
constexpr Kind kKinds[] = {
    {301, EmailShort, RemoteTestCall::StartEmail},
    {302, DdnsBody, RemoteTestCall::Send},
    {303, NoBody, RemoteTestCall::Send},
    {309, DiskFormatBody, RemoteTestCall::Send},
    {312, NoBody, RemoteTestCall::Send},
    {321, CloudActivationBody, RemoteTestCall::Send},
    {323, FtpBody, RemoteTestCall::Send},
    {327, NoBody, RemoteTestCall::Send},
    {329, CameraMaskBody, RemoteTestCall::Send},
    {330, CameraMaskBody, RemoteTestCall::Send},
    {333, NoBody, RemoteTestCall::Send},
    {334, MaintenanceBody, RemoteTestCall::Send},
    {336, ZeroChannelBody, RemoteTestCall::Send},
    {337, RemoteCheckBody, RemoteTestCall::Send},
    {365, AddressBody, RemoteTestCall::Send},
    {366, NoBody, RemoteTestCall::Send},
    {367, NoBody, RemoteTestCall::Send},
    {403, NoBody, RemoteTestCall::Send},
    {412, EmailShort, RemoteTestCall::StopEmail},
    {413, EmailShort, RemoteTestCall::StartEmail},
    {420, NoBody, RemoteTestCall::Send},
    {421, WifiBody, RemoteTestCall::Send},
    {422, ChannelBody, RemoteTestCall::Send},
    {425, NoBody, RemoteTestCall::Send},
    {427, EmailLong, RemoteTestCall::StartEmail},
    {436, nullptr, RemoteTestCall::Send},
    {438, NoBody, RemoteTestCall::Send},
    {626, NoBody, RemoteTestCall::Send},
    {710, ReportCountBody, RemoteTestCall::Send},
    {723, PirBody, RemoteTestCall::Send},
};

// The leading decimal number of a text (spaces and a sign allowed before
// it); 0 without digits. Large values saturate instead of overflowing.
int64_t LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // Once the value reaches 2^40, later digits are passed over but no longer added. The last
  // multiplication starts below 2^40, so the result stays under 10 * 2^40, far inside 64 bits.
  constexpr int64_t kCap = int64_t(1) << 40;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (value < kCap) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

}  // namespace

DateParts ReadDateParts(const std::string& text) {
  DateParts parts;
  const size_t first = text.find('-');
  // Without a hyphen the whole text is read as the year. A hyphen at the very start counts as the
  // separator, which leaves the year at 0.
  parts.year = LeadingNumber(text.substr(0, first));
  if (first == std::string::npos) return parts;
  const size_t second = text.find('-', first + 1);
  // For "2024-03-05" the hyphens are at 4 and 7, so two characters are taken from position 5:
  // "03".
  parts.month = LeadingNumber(text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  if (second == std::string::npos) return parts;
  parts.day = LeadingNumber(text.substr(second + 1));
  return parts;
}

RemoteTestBuild BuildRemoteTestRequest(unsigned kind, const Json::Value& json, RemoteTestRequest& out) {
  // Clears what a reused object still holds from an earlier request.
  out = RemoteTestRequest{};
  for (const Kind& k : kKinds) {
    if (k.kind != kind) continue;
    out.call = k.call;
    if (k.body != nullptr) {
      out.body = k.body(json);
    } else if (!AlgorithmBody(json, out.body)) {
      // The call was already set above, so the request is reset to avoid handing back half of it.
      out = RemoteTestRequest{};
      return RemoteTestBuild::UnknownChoice;
    }
    return RemoteTestBuild::Ok;
  }
  return RemoteTestBuild::UnknownKind;
}

}  // namespace qvwrapper
