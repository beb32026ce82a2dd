/*
 * Reads a picture page request out of a text message and builds the JSON text that answers it.
 * Parsing looks keys up by plain text search, without building a JSON tree, and fills a request
 * with channels, span and index range. The reply step gathers the stored pictures of the whole
 * span first, then encodes just those of the index range and records what it sent. That record is
 * what the one-line log summary is made from. Times are UTC throughout.
 */
#include "devsim/DevSimPicturePages.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimStill.h"

namespace devsim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position after "key": and blanks, or npos.
size_t ValueAt(const std::string& text, const std::string& key) {
  const std::string quoted = "\"" + key + "\"";
  for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
    size_t p = at + quoted.size();
    while (p < text.size() && IsBlank(text[p])) ++p;
    // The quoted word may also occur as a value; without a colon after it the search goes on to
    // the next match.
    if (p >= text.size() || text[p] != ':') continue;
    ++p;
    while (p < text.size() && IsBlank(text[p])) ++p;
    return p;
  }
  return std::string::npos;
}

bool NumberAt(const std::string& text, size_t p, int64_t& out) {
  // Covers npos too, so a missing key coming from ValueAt simply reads as no number.
  if (p >= text.size()) return false;
  const char* begin = text.c_str() + p;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return false;
  // A fraction is cut toward zero: 3.9 gives 3.
  out = static_cast<int64_t>(value);
  return true;
}

bool NumberMember(const std::string& text, const std::string& key, int64_t& out) {
  return NumberAt(text, ValueAt(text, key), out);
}

// Appends to out, and what was read before a failure stays there. "[0, 2]" gives 0 and 2, "[]"
// succeeds with nothing added; a negative number, a non-number or a missing "]" fails.
bool NumberArrayMember(const std::string& text, const std::string& key, std::vector<uint32_t>& out) {
  size_t p = ValueAt(text, key);
  if (p == std::string::npos || text[p] != '[') return false;
  ++p;
  while (p < text.size()) {
    while (p < text.size() && (IsBlank(text[p]) || text[p] == ',')) ++p;
    if (p < text.size() && text[p] == ']') return true;
    int64_t n = 0;
    if (!NumberAt(text, p, n) || n < 0) return false;
    out.push_back(static_cast<uint32_t>(n));
    while (p < text.size() && text[p] != ',' && text[p] != ']') ++p;
  }
  return false;
}


// Midnight of 1 January 2024 becomes [24,1,1,0,0,0].
std::string TimeArray(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  char text[64];
  std::snprintf(text, sizeof text, "[%d,%d,%d,%d,%d,%d]", cal.tm_year + 1900 - 2000, cal.tm_mon + 1, cal.tm_mday,
                cal.tm_hour, cal.tm_min, cal.tm_sec);
  return text;
}

}  // namespace

bool ParseDeviceTime(const std::string& text, int64_t& seconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // All six fields must read, so an empty text or one with "T" between day and time fails; text
  // after the seconds is ignored.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
  if (y < 1970 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
  struct tm cal {};
  // struct tm counts years from 1900 and months from 0, so January 2024 is stored as 124 and 0.
  cal.tm_year = y - 1900;
  cal.tm_mon = mo - 1;
  cal.tm_mday = d;
  cal.tm_hour = h;
  cal.tm_min = mi;
  cal.tm_sec = s;
  // timegm takes the fields as UTC; mktime would shift them by the host's time zone.
  seconds = static_cast<int64_t>(timegm(&cal));
  return true;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Three bytes make 24 bits, written as four digits of 6 bits each; one or two bytes left over
  // are handled below.
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // The missing bytes count as zero bits and '=' fills the group up to four characters. The single
  // byte 0x4D gives digits 19 and 16, so "TQ==".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool ParsePicturePageRequest(const std::string& text, PicturePageRequest& out) {
  std::string type, msgId;
  if (!JsonStringMember(text, "msgType", type) || type != "PIC_getPicture") return false;
  if (!JsonStringMember(text, "MsgId", msgId) || msgId.find("PicPlayBack") == std::string::npos) return false;
  // Filled aside and moved out at the end, so that a refused text leaves the caller's request as
  // it was.
  PicturePageRequest request;
  if (!NumberArrayMember(text, "Channel", request.channels)) return false;
  // The times are optional here: one that is absent or unreadable makes the later search find
  // nothing, which answers with a count of 0.
  JsonStringMember(text, "StartTime", request.startTime);
  JsonStringMember(text, "EndTime", request.endTime);
  if (!NumberMember(text, "PicStartIndex", request.firstIndex) || !NumberMember(text, "PicEndIndex", request.endIndex))
    return false;
  out = std::move(request);
  return true;
}

std::string BuildPicturePageReply(DevSimCore& core, const PicturePageRequest& request, int result,
                                  PicturePageServed& served) {
  served = PicturePageServed{};
  served.request = request;
  served.result = result;
  const DevSimConfig& cfg = core.Config();
  std::vector<StoredPicture> found;
  int64_t beginS = 0, endS = 0;
  if (ParseDeviceTime(request.startTime, beginS) && ParseDeviceTime(request.endTime, endS)) {
    for (uint32_t channel : request.channels) {
      // An unknown channel is passed over while the others are still searched.
      if (channel >= cfg.channels.size()) continue;
      const std::vector<StoredPicture> pictures = core.Jobs().FindPictures(channel, beginS, endS);
      found.insert(found.end(), pictures.begin(), pictures.end());
    }
  }
  std::string pictures;
  if (result == 0) {
    // Counts the whole search, not the page, so the client can tell how many pages remain. With a
    // non-zero result it stays 0.
    served.total = static_cast<uint32_t>(found.size());
    // The range is clamped to what was found: with 5 pictures, indexes 3 to 10 send numbers 3 and
    // 4. A range that starts at or past its end sends none.
    const int64_t first = request.firstIndex < 0 ? 0 : request.firstIndex;
    const int64_t end = request.endIndex > int64_t(found.size()) ? int64_t(found.size()) : request.endIndex;
    for (int64_t i = first; i < end; ++i) {
      const StoredPicture& pic = found[size_t(i)];
      const StreamProfile& size = cfg.channels[pic.channel].main;
      std::string error;
      const std::vector<uint8_t> still = EncodeStill(pic.format, cfg.channels[pic.channel].colour, pic.channel,
                                                     pic.number, size.width, size.height, error);
      if (!pictures.empty()) pictures += ',';
      pictures += "{\"Channel\":" + std::to_string(pic.channel) + ",\"Image\":\"" + Base64(still) +
                  "\",\"Time\":" + TimeArray(pic.timeS) + "}";
      served.sent.push_back(pic);
    }
  }
  std::string data = "\"MsgId\":\"PicPlayBack\",\"Result\":" + std::to_string(result) +
                     ",\"Count\":" + std::to_string(served.total);
  if (result == 0) data += ",\"Picture\":[" + pictures + "]";
  return "{\"msgType\":\"PIC_getPicture\",\"data\":{" + data + "}}";
}

// The sent count can be lower than last minus first, since the range was clamped: 5 found with
// first=3 last=10 shows total=5 sent=2.
std::string FormatPicturePage(const PicturePageServed& served) {
  // Times with "T" between day and time, so that every field is one word.
  const auto word = [](std::string text) {
    for (char& c : text)
      if (c == ' ') c = 'T';
    return text;
  };
  std::string channels;
  for (uint32_t c : served.request.channels) channels += (channels.empty() ? "" : ",") + std::to_string(c);
  return "pic-page channels=" + channels + " start=" + word(served.request.startTime) +
         " end=" + word(served.request.endTime) + " first=" + std::to_string(served.request.firstIndex) +
         " last=" + std::to_string(served.request.endIndex) + " result=" + std::to_string(served.result) +
         " total=" + std::to_string(served.total) + " sent=" + std::to_string(served.sent.size());
}

}  // namespace devsim
