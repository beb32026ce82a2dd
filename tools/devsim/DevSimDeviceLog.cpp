/*
 * Answers the device's log queries from a list built afresh for each query. DeviceLogItems copies
 * the configured entries, adds one for each matching message in the core's log, then filters and
 * sorts. DeviceLogReply lays the result out as fixed binary records, while DeviceLogChunks finds
 * its conditions in the JSON text by plain string search and prints the items as JSON.
 * ParseDeviceLogEntry stands apart: it turns one text entry into an item. Times are held as UTC
 * seconds and split into calendar fields only when read or written.
 */
#include "devsim/DevSimDeviceLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgTypes.h"

namespace devsim {
namespace {

constexpr uint32_t kDevLogRecordBytes = 64;
constexpr uint8_t kDevLogMainConfig = 1;
constexpr uint8_t kDevLogMainAlarm = 2;
constexpr uint8_t kDevLogMainUser = 3;
constexpr uint16_t kDevLogOpLogin = 1;
constexpr uint16_t kDevLogOpParamSave = 2;
constexpr uint16_t kDevLogOpParamImport = 3;
constexpr size_t kDevLogImportRequestBytes = 8;

// timegm reads the fields as UTC, whatever the host's time zone, and carries out-of-range fields
// over: 30 February 2023 becomes 2 March.
int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<int64_t>(timegm(&tm));
}

// A log time (reserved, second, minute, hour, day, month, u16 year).
int64_t ConditionSeconds(const uint8_t* t) { return UtcSeconds(LeU16(t + 6), t[5], t[4], t[3], t[2], t[1]); }

std::tm UtcOf(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

// The integer after "key": in the text from `from` on; 0 when absent.
int64_t NumberAfter(const std::string& text, size_t from, const std::string& key) {
  if (from == std::string::npos) return 0;
  const size_t at = text.find("\"" + key + "\"", from);
  if (at == std::string::npos) return 0;
  // Steps over the key and its two quotes: "day" found at 10 continues at 15. strtoll gives 0 when
  // no number follows.
  size_t i = at + key.size() + 2;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == ':'))
    ++i;
  return std::strtoll(text.c_str() + i, nullptr, 10);
}

// Searches for the fields as text after the member's name, so their nesting depth does not matter.
// Without the member the time is 0; a missing EndTime thus leaves out every entry later than the
// start of 1970.
int64_t RequestTime(const std::string& text, const std::string& member) {
  const size_t at = text.find("\"" + member + "\"");
  if (at == std::string::npos) return 0;
  return UtcSeconds(int(NumberAfter(text, at, "year")), int(NumberAfter(text, at, "month")),
                    int(NumberAfter(text, at, "day")), int(NumberAfter(text, at, "hour")),
                    int(NumberAfter(text, at, "minute")), int(NumberAfter(text, at, "second")));
}

std::string EntryJson(const DeviceLogItem& item) {
  const std::tm tm = UtcOf(item.timeS);
  char text[320];
  // An entry without a channel (-1) is printed with ChnID 0.
  std::snprintf(text, sizeof text,
                "{\"MainType\": %u, \"Operation\": %u, \"time\": {\"time\": {\"year\": %d, \"month\": %d, \"day\": "
                "%d, \"hour\": %d, \"minute\": %d, \"second\": %d}}, \"SubInfo\": {\"ChnID\": %lld}}",
                unsigned(item.mainType), unsigned(item.operation), tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(item.channel < 0 ? 0 : item.channel));
  return text;
}

// Prints items [from, to), but Total is the size of the whole list in both chunks.
std::string ChunkJson(const std::vector<DeviceLogItem>& items, size_t from, size_t to, bool last) {
  std::string text = "{\"data\": {\"Total\": " + std::to_string(items.size()) + ", \"logInfo\": [";
  for (size_t i = from; i < to; ++i) text += (i > from ? ", " : "") + EntryJson(items[i]);
  text += "]";
  if (last) text += ", \"SendOver\": 1";
  return text + "}}";
}

// Where each main type keeps its user name and address.
struct DetailPlaces {
  uint32_t userAt, userBytes, addressAt, addressBytes;
};

// Offsets count from the start of the 64-byte record. Each address field listed ends exactly at
// byte 64, e.g. 44 + 20 for type 0, so a wider one would run into the next record. An alarm (2)
// has no places here because its channel is stored at 16.
DetailPlaces PlacesOf(uint8_t mainType) {
  switch (mainType) {
    case 0:
      return {16, 12, 44, 20};
    case 1:
      return {16, 16, 32, 32};
    case 3:
      return {16, 12, 40, 24};
    case 4:
    case 6:
      return {16, 16, 48, 16};
    case 5:
      return {16, 12, 48, 16};
    default:
      return {0, 0, 0, 0};
  }
}

// Cuts the text to the field and writes no terminator: a shorter text is followed by the zeros of
// the reply buffer, one that fills the field by none.
void PutDetailText(uint8_t* at, uint32_t bytes, const std::string& text) {
  std::memcpy(at, text.data(), std::min<size_t>(text.size(), bytes));
}

// A log time (reserved, second, minute, hour, day, month, u16 year).
void PutLogTime(uint8_t* t, int64_t seconds) {
  const std::tm tm = UtcOf(seconds);
  t[1] = static_cast<uint8_t>(tm.tm_sec);
  t[2] = static_cast<uint8_t>(tm.tm_min);
  t[3] = static_cast<uint8_t>(tm.tm_hour);
  t[4] = static_cast<uint8_t>(tm.tm_mday);
  t[5] = static_cast<uint8_t>(tm.tm_mon + 1);
  PutLeU16(t + 6, static_cast<uint16_t>(tm.tm_year + 1900));
}

void PutDetails(const DeviceLogItem& item, uint8_t* r) {
  const DetailPlaces places = PlacesOf(item.mainType);
  if (places.userBytes != 0) PutDetailText(r + places.userAt, places.userBytes, item.user);
  if (places.addressBytes != 0) PutDetailText(r + places.addressAt, places.addressBytes, item.address);
  if (item.mainType == 0) {  // the clock set: from and to
    PutLogTime(r + 28, item.timeS);
    PutLogTime(r + 36, item.timeS);
  } else if (item.mainType == 4) {  // a recording: its start
    PutLogTime(r + 32, item.timeS);
  }
}

}  // namespace

bool ParseDeviceLogEntry(const std::string& text, DeviceLogItem& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  unsigned main = 0, op = 0;
  long long channel = -1;
  int used = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %u %u %n", &y, &mo, &d, &h, &mi, &s, &main, &op,
                            &used);
  if (n < 8 || y < 1970 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      main > 255 || op > 0xFFFF)
    return false;
  const std::string rest = text.substr(static_cast<size_t>(used));
  std::string user, address;
  if (!rest.empty() && main == kDevLogMainAlarm) {
    char tail = 0;
    // The %c catches anything after the channel: "3 x" converts two values and is refused. The
    // upper bound keeps the channel within the four bytes it has in the binary record.
    if (std::sscanf(rest.c_str(), "%lld %c", &channel, &tail) != 1 || channel < 0 || channel > 0xFFFFFFFFLL)
      return false;
  } else if (!rest.empty()) {
    std::istringstream words(rest);
    std::string extra;
    words >> user >> address;
    if (words >> extra) return false;
  }
  out = DeviceLogItem{};
  out.user = user;
  out.address = address;
  out.timeS = UtcSeconds(y, mo, d, h, mi, s);
  out.mainType = static_cast<uint8_t>(main);
  out.operation = static_cast<uint16_t>(op);
  out.channel = channel;
  // A date such as 2023-02-30 has moved to 2 March by now, so the day differs and the entry is
  // refused. The caller must check the result, as out is already overwritten.
  return UtcOf(out.timeS).tm_mday == d;
}

std::vector<DeviceLogItem> DeviceLogItems(DevSimCore& core, int64_t beginS, int64_t endS, uint32_t mainType,
                                          uint32_t operation) {
  std::vector<DeviceLogItem> all = core.Config().deviceLog;
  for (const LogEntry& e : core.Log().Snapshot()) {
    DeviceLogItem item;
    if (IsUserLoginMsgType(e.head.MsgType)) {
      item.mainType = kDevLogMainUser;
      item.operation = kDevLogOpLogin;
    } else if (e.head.MsgType == kMsgTypeParamSave) {
      item.mainType = kDevLogMainConfig;
      item.operation = kDevLogOpParamSave;
    } else if (e.head.MsgType == kMsgTypeParamImport && e.body.size() > kDevLogImportRequestBytes) {
      item.mainType = kDevLogMainConfig;
      item.operation = kDevLogOpParamImport;
    } else {
      continue;
    }
    // The message time is an offset from the start of the instance, and the sum is rounded down to
    // seconds: 1700000000500 + 700 ms gives 1700000001.
    item.timeS = static_cast<int64_t>((core.Services().StartWallMs() + e.timeMs) / 1000);
    all.push_back(item);
  }
  std::vector<DeviceLogItem> out;
  for (const DeviceLogItem& item : all) {
    if (item.timeS < beginS || item.timeS > endS) continue;
    // Main type 0 is a real type and selects only itself, whereas operation 0 selects all.
    if (mainType != kDeviceLogAllTypes && mainType != item.mainType) continue;
    if (operation != 0 && operation != kDeviceLogAllTypes && operation != item.operation) continue;
    out.push_back(item);
  }
  // Stable, so entries of the same second keep their order: configured ones first, then the
  // received ones as the snapshot lists them.
  std::stable_sort(out.begin(), out.end(),
                   [](const DeviceLogItem& a, const DeviceLogItem& b) { return a.timeS < b.timeS; });
  return out;
}

std::vector<uint8_t> DeviceLogReply(DevSimCore& core, const uint8_t* condition) {
  const std::vector<DeviceLogItem> items = DeviceLogItems(core, ConditionSeconds(condition),
                                                          ConditionSeconds(condition + 8), LeU32(condition + 16),
                                                          LeU16(condition + 20));
  // Zero-filled because bytes not set below are sent as they stand. Two items give 8 + 2 * 64 =
  // 136 bytes.
  std::vector<uint8_t> out(8 + items.size() * kDevLogRecordBytes, 0);
  PutLeU32(out.data(), static_cast<uint32_t>(items.size()));
  PutLeU32(out.data() + 4, kDevLogRecordBytes);
  uint8_t* r = out.data() + 8;
  for (const DeviceLogItem& item : items) {
    PutLogTime(r, item.timeS);
    r[8] = item.level;
    r[9] = item.mainType;
    PutLeU16(r + 12, item.operation);
    if (item.mainType == kDevLogMainAlarm && item.channel >= 0) PutLeU32(r + 16, static_cast<uint32_t>(item.channel));
    PutDetails(item, r);
    r += kDevLogRecordBytes;
  }
  return out;
}

bool IsDeviceLogQuery(const std::string& text) {
  std::string type;
  return JsonStringMember(text, "msgType", type) && type == "LOG_getlogInfo";
}

std::vector<std::string> DeviceLogChunks(DevSimCore& core, const std::string& request) {
  const int64_t mainType = NumberAfter(request, 0, "MainType");
  // A request without MainType has 0 here and gets only entries of type 0. A negative one becomes
  // a value that is neither 255 nor any 8-bit type, so it selects nothing.
  const std::vector<DeviceLogItem> items =
      DeviceLogItems(core, RequestTime(request, "StartTime"), RequestTime(request, "EndTime"),
                     mainType < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(mainType), 0);
  // Five entries go out as 2 and 3, a single one as 0 and 1. With none, both chunks are still
  // built, so the closing SendOver is always there.
  const size_t half = items.size() / 2;
  return {ChunkJson(items, 0, half, false), ChunkJson(items, half, items.size(), true)};
}

}  // namespace devsim
