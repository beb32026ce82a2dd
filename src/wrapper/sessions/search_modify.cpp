/*
 * Turns JSON requests into the network SDK's search and modify calls, and the SDK's replies back
 * into JSON. A search puts the caller's receiver into a heap context that passes through the SDK
 * as its user pointer and comes back with each reply, until the reply without a device frees it. A
 * modify keeps no state: the JSON becomes one zeroed record, and the SDK's return value decides
 * the result. The helpers at the top clip texts to their fixed fields and turn numbers that do not
 * fit into 0.
 */
#include "wrapper/sessions/search_modify.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "wrapper/JsonText.h"
#include "wrapper/common/CallResults.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/device/LoginKinds.h"

namespace qvwrapper {

namespace {

// The customer code a search asks with where the login's table gives 5:
// the search message of that edition is the default one.
constexpr uint8_t kLoginOnlyCustomerCode = 5;
constexpr char kModifyMatchText[] = "12";
constexpr uint8_t kModifyFlag225 = 1;

// A text field of the reply: up to its first NUL, never past its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// A text copied into a field of the record: its first N bytes at most; a
// shorter text keeps the zero padding.
template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
  // The field has to be zeroed beforehand, since nothing is written after a short text. A text of
  // N bytes or more fills the field and leaves no closing NUL.
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

// The three known texts have to stay the ones NetworkModeCode compares with, so that a mode taken
// from a search result reads back as the same number in a modify request.
const char* NetworkModeText(int32_t mode) {
  switch (mode) {
    case 0:
      return "dhcp";
    case 1:
      return "pppoe";
    case 2:
      return "static";
    default:
      return "unknown";
  }
}

// "dhcp" 0, "pppoe" 1, "static" 2, compared exactly; any other text 0.
uint8_t NetworkModeCode(const std::string& text) {
  if (text == "pppoe") return 1;
  if (text == "static") return 2;
  return 0;
}

// Plain ranges instead of isalnum: the answer does not depend on the locale, and a negative char
// is a valid argument.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A port: an integer of 0 to 65535; anything else gives 0.
uint32_t PortOf(const Json::Value& request, const char* key) {
  // The object test comes first because find accepts no arrays, texts or numbers; a missing key
  // gives null.
  const Json::Value* v = request.isObject() ? request.find(key, key + std::strlen(key)) : nullptr;
  // The range test keeps asInt64 from throwing on a number too large for it. 80 and 80.0 pass,
  // while 80.5 and the text "80" give 0.
  if (v == nullptr || !v->isIntegral() || !v->isInt64()) return 0;
  const int64_t port = v->asInt64();
  return port >= 0 && port <= std::numeric_limits<uint16_t>::max() ? static_cast<uint32_t>(port) : 0;
}

// An unsigned 64-bit number (as a search result writes it); anything else,
// negative numbers included, gives 0.
uint64_t UInt64Of(const Json::Value& request, const char* key) {
  const Json::Value* v = request.isObject() ? request.find(key, key + std::strlen(key)) : nullptr;
  if (v == nullptr || !v->isIntegral() || !v->isUInt64()) return 0;
  return v->asUInt64();
}

}  // namespace

LanSearchRequest LanSearchRequestFromJson(const Json::Value& request) {
  LanSearchRequest out;
  const uint8_t code = LoginCustomerCode(JsonMemberText(request, "oem type"));
  out.customerCode = code == kLoginOnlyCustomerCode ? 0 : code;
  out.startIp = JsonMemberText(request, "start ip");
  out.stopIp = JsonMemberText(request, "stop ip");
  return out;
}

Json::Value FoundDeviceJson(const SearchDevRsp& found) {
  Json::Value out(Json::objectValue);
  out["ip"] = FieldText(found.ip);
  out["netmask"] = FieldText(found.netmask);
  out["gateway"] = FieldText(found.gateway);
  out["dns1"] = FieldText(found.dns1);
  out["dns2"] = FieldText(found.dns2);
  out["media port"] = Json::UInt(found.mediaPort);
  out["web port"] = Json::UInt(found.webPort);
  out["network mode"] = NetworkModeText(static_cast<int32_t>(found.netMode));
  out["device type"] = FieldText(found.devTypeText);
  // This number is what ModifyRecordFromJson reads back; the "device type" text above is not used
  // there.
  out["device type ull"] = Json::UInt64(found.devType);
  out["device version"] = FieldText(found.version);
  out["device name"] = FieldText(found.name);
  out["mac addr"] = FieldText(found.mac);
  out["channel number"] = Json::UInt(found.channelNum);
  // The first byte decides whether the field holds an id. If it is no letter or digit, the member
  // is still written, as an empty text.
  out["p2p id"] = IsAsciiLetterOrDigit(found.p2pId[0]) ? FieldText(found.p2pId) : std::string();
  out["analogy channel number"] = Json::Int(found.analogChannelNum);
  return out;
}

bool ParseDottedIpv4(const std::string& text, uint8_t (&octets)[4]) {
  // The parts are collected here and copied out only once the whole text has passed, which is what
  // leaves the caller's octets untouched on a failure.
  uint8_t parsed[4] = {};
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      // Refuses a text with too few parts: "1.2.3" has ended when the dot before the fourth part
      // is due.
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    const size_t begin = at;
    unsigned value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      if (value > 255) return false;  // also keeps the sum from growing
      ++at;
    }
    // No digit was read, as between the two dots of "1..2.3" or in an empty text.
    if (at == begin) return false;
    parsed[part] = static_cast<uint8_t>(value);
  }
  // Anything left after the fourth part, such as a blank or a fifth part, refuses the text.
  if (at != text.size()) return false;
  std::memcpy(octets, parsed, sizeof parsed);
  return true;
}

QVNetNewDevInfo ModifyRecordFromJson(const Json::Value& request) {
  // The zeroing matters to the lines below: PutText relies on it for padding, and the results of
  // ParseDottedIpv4 are not looked at because a refused address simply stays 0.0.0.0.
  QVNetNewDevInfo record{};
  PutText(record.matchText, kModifyMatchText);
  PutText(record.userName, JsonMemberText(request, "user"));
  PutText(record.password, JsonMemberText(request, "password"));
  ParseDottedIpv4(JsonMemberText(request, "original ip"), record.currentIp);
  ParseDottedIpv4(JsonMemberText(request, "change ip"), record.newIp);
  ParseDottedIpv4(JsonMemberText(request, "netmask"), record.netmask);
  ParseDottedIpv4(JsonMemberText(request, "gateway"), record.gateway);
  ParseDottedIpv4(JsonMemberText(request, "dns1"), record.dns1);
  ParseDottedIpv4(JsonMemberText(request, "dns2"), record.dns2);
  PutText(record.mac, JsonMemberText(request, "mac addr"));
  record.devType = UInt64Of(request, "device type ull");
  record.mediaPort = PortOf(request, "media port");
  record.webPort = PortOf(request, "web port");
  record.netMode = NetworkModeCode(JsonMemberText(request, "network mode"));
  record.flag225 = kModifyFlag225;
  record.flag226 = 0;
  record.pointToPoint = JsonMemberBool(request, "point to point") ? 1 : 0;
  return record;
}

}  // namespace qvwrapper

using namespace qvwrapper;

void search_modify::QVNetSearchDevCallbackFun(const SearchDevRsp* found, void* context) {
  auto* search = static_cast<SearchContext*>(context);
  if (search == nullptr) return;
  if (found == nullptr) {
    // The end of the search: the context is freed even without a receiver.
    const std::unique_ptr<SearchContext> ended(search);
    // The receiver runs while the context is still alive; it is freed when this block is left, so
    // the context must not be used by a later reply.
    if (ended->callback != nullptr) ended->callback(nullptr, ended->user);
    return;
  }
  if (search->callback == nullptr) return;
  const std::string text = WriteJsonText(FoundDeviceJson(*found));
  // The text lives only until this call returns, so a receiver that needs it longer has to copy
  // it.
  search->callback(text.c_str(), search->user);
}

// A JSON that does not parse returns before the context exists, so the callback is then not called
// at all, not even with null.
int CQVDevice::search_device(const char* json, qv_json_callback callback, void* user) {
  Json::Value root;
  if (!ParseJsonText(json, root)) {
    write_log("[:] call <searh_device> error:%s\n", kQvParseJsonError);
    return kQvBadJson;
  }
  const LanSearchRequest request = LanSearchRequestFromJson(root);
  // On the heap because the closing null reply frees it, not this function. It must not be touched
  // after the SDK call below, as that reply may have come by then.
  auto* context = new search_modify::SearchContext{callback, user};
  if (request.IsRange()) {
    QVNetSearchRangeParam range{};
    range.callback = &search_modify::QVNetSearchDevCallbackFun;
    range.user = context;
    range.devType = request.customerCode;
    // Both addresses are clipped to their fields; shorter ones keep the zero bytes of the
    // initialised parameter.
    std::memcpy(range.startIp, request.startIp.data(), std::min(request.startIp.size(), sizeof range.startIp));
    std::memcpy(range.endIp, request.stopIp.data(), std::min(request.stopIp.size(), sizeof range.endIp));
    QVNetSearchDevPoint2Point(&range);
    write_log("[:] call <searh_device udp_point_to_point> result:success\n");
  } else {
    QVNetSearchParam broadcast{};
    broadcast.callback = &search_modify::QVNetSearchDevCallbackFun;
    broadcast.user = context;
    broadcast.devType = request.customerCode;
    QVNetSearchDev(&broadcast);
    write_log("[:] call <searh_device normal> result:success\n");
  }
  return 0;
}

int CQVDevice::modify_device(const char* json) {
  Json::Value root;
  if (!ParseJsonText(json, root)) {
    write_log("[:] call <modify_device> error:%s\n", kQvParseJsonError);
    return kQvBadJson;
  }
  const QVNetNewDevInfo record = ModifyRecordFromJson(root);
  // The SDK reports success with a non-zero value, the reverse of this method's own 0.
  if (QVNetSetNewDevInfoEx(&record) != 0) {
    write_log("[:] call <modify_device> result:success\n");
    return 0;
  }
  write_log("[:] call <modify_device> result:fail\n");
  return -1;
}
