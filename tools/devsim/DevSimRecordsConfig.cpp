/*
 * Parses the [records] section and checks the result as a whole. ApplyRecordsKey takes one key at
 * a time and checks just that value's own syntax and range, since the channel count and the other
 * keys may not be known yet. ValidateRecords must run after the last key, because it compares
 * days, schedule, single recordings and channels with one another. Days become UTC midnights, to
 * which the start seconds of each slot are added.
 */
#include "devsim/DevSimRecordsConfig.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

#include "devsim/DevSimConfigParse.h"
#include "devsim/DevSimRecords.h"

namespace devsim {
namespace {

constexpr uint32_t kMaxRecordingS = 7 * 86400;
// Limits the whole list, so a mistyped range of decades fails instead of filling the catalogue.
constexpr size_t kMaxDays = 3660;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// "HH:MM:SS" to seconds after midnight.
bool ParseClock(const std::string& text, uint32_t& seconds) {
  unsigned h = 0, m = 0, s = 0;
  char tail = 0;
  // The extra %c catches trailing text: "10:00:00x" converts four items and is refused. Single
  // digits such as "1:2:3" are accepted.
  if (std::sscanf(text.c_str(), "%2u:%2u:%2u%c", &h, &m, &s, &tail) != 3 || h > 23 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

// "1", "0x4": a non-zero type.
bool ParseType(const std::string& text, uint32_t& type) {
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0x10" is 16, while a leading zero means octal, so "010" is 8.
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || !end || *end != '\0' || v == 0 || v > 0xFFFFFFFFul) return false;
  type = static_cast<uint32_t>(v);
  return true;
}

// "2024-05-01" or "2024-05-01..2024-05-03", comma-separated.
bool ParseDays(const std::string& text, std::vector<int64_t>& days) {
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    item = Trim(item);
    const size_t range = item.find("..");
    int64_t first = 0, last = 0;
    if (range == std::string::npos) {
      if (!ParseUtcDay(item, first)) return false;
      last = first;
    } else if (!ParseUtcDay(item.substr(0, range), first) || !ParseUtcDay(item.substr(range + 2), last) ||
               last < first) {
      return false;
    }
    for (int64_t d = first; d <= last; d += kDayS) {
      // Days before this point are already stored, so after a false result the list can hold part
      // of the value.
      if (days.size() >= kMaxDays) return false;
      days.push_back(d);
    }
  }
  return !days.empty();
}

// "00:00:10+20/1, 23:59:50+20/4": start + seconds / type, comma-separated.
bool ParseSchedule(const std::string& text, std::vector<RecordSlot>& slots) {
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    item = Trim(item);
    const size_t plus = item.find('+');
    const size_t slash = item.find('/');
    // The plus must come first, or the length between the two signs would wrap around in the
    // substr below.
    if (plus == std::string::npos || slash == std::string::npos || slash < plus) return false;
    RecordSlot slot;
    uint64_t seconds = 0;
    // A slot may run past midnight: 23:59:50+20 ends ten seconds into the next day.
    if (!ParseClock(item.substr(0, plus), slot.startS) ||
        !ParseConfigDecimal(item.substr(plus + 1, slash - plus - 1), kMaxRecordingS, seconds) || seconds == 0 ||
        !ParseType(item.substr(slash + 1), slot.type))
      return false;
    slot.seconds = static_cast<uint32_t>(seconds);
    slots.push_back(slot);
  }
  return !slots.empty();
}

// "CH YYYY-MM-DD HH:MM:SS SECONDS TYPE".
bool ParseRecording(const std::string& text, RecordingRule& rule) {
  std::istringstream in(text);
  std::string channel, day, clock, seconds, type;
  if (!(in >> channel >> day >> clock >> seconds >> type)) return false;
  std::string rest;
  // A sixth word is an error, so text after the type is not silently dropped.
  if (in >> rest) return false;
  uint64_t ch = 0, len = 0;
  int64_t midnight = 0;
  uint32_t start = 0;
  // The limit of 1000 just bounds the number; ValidateRecords later checks it against the device's
  // channels.
  if (!ParseConfigDecimal(channel, 1000, ch) || !ParseUtcDay(day, midnight) || !ParseClock(clock, start) ||
      !ParseConfigDecimal(seconds, kMaxRecordingS, len) || len == 0 || !ParseType(type, rule.type))
    return false;
  rule.channel = static_cast<uint32_t>(ch);
  rule.beginS = midnight + start;
  rule.seconds = static_cast<uint32_t>(len);
  return true;
}

}  // namespace

bool ParseUtcDay(const std::string& text, int64_t& midnightS) {
  unsigned y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) != 3 || y < 1970 || y > 2099 || m < 1 ||
      m > 12 || d < 1 || d > 31)
    return false;
  struct tm cal {};
  cal.tm_year = int(y) - 1900;
  cal.tm_mon = int(m) - 1;
  cal.tm_mday = int(d);
  midnightS = static_cast<int64_t>(timegm(&cal));
  // timegm normalises a day the month lacks: 2024-02-30 turns into March 1. Converting back gives
  // day 1 instead of 30, which exposes it.
  struct tm back {};
  const time_t t = static_cast<time_t>(midnightS);
  gmtime_r(&t, &back);
  return back.tm_mday == int(d);  // 2024-02-30 is no date
}

// A repeated "days", "schedule" or "recording" key adds to the list, while the other keys replace
// the earlier value.
bool ApplyRecordsKey(RecordsConfig& r, const std::string& key, const std::string& value) {
  if (key == "days") return ParseDays(value, r.days);
  if (key == "schedule") return ParseSchedule(value, r.schedule);
  if (key == "recording") {
    RecordingRule rule;
    if (!ParseRecording(value, rule)) return false;
    r.extra.push_back(rule);
    return true;
  }
  if (key == "play_window_frames") {
    uint64_t v = 0;
    if (!ParseConfigDecimal(value, 100000, v)) return false;
    r.playWindowFrames = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "play_lead_ms") {
    uint64_t v = 0;
    if (!ParseConfigDecimal(value, 600000, v)) return false;
    r.playLeadMs = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "play_paced") {
    // The comma operator stores the setting and then returns true for a recognised word; an
    // unknown word falls through to false.
    if (value == "1" || value == "on" || value == "yes" || value == "true") return r.playPaced = true, true;
    if (value == "0" || value == "off" || value == "no" || value == "false") return r.playPaced = false, true;
    return false;
  }
  if (key == "item_per_type") {
    if (value == "1" || value == "on" || value == "yes" || value == "true") return r.itemPerType = true, true;
    if (value == "0" || value == "off" || value == "no" || value == "false") return r.itemPerType = false, true;
    return false;
  }
  return false;
}

bool ValidateRecords(const RecordsConfig& r, uint32_t channels, std::string& error) {
  // A schedule without days is accepted and simply yields no recordings.
  if (!r.days.empty() && r.schedule.empty()) {
    error = "[records] days without a schedule";
    return false;
  }
  // Rebuilds per channel the same spans BuildCatalogue will create, so an overlap between a
  // scheduled and a single recording is found too.
  std::map<uint32_t, std::vector<std::pair<int64_t, int64_t>>> spans;
  for (int64_t day : r.days)
    for (const RecordSlot& s : r.schedule)
      for (uint32_t c = 0; c < channels; ++c) spans[c].push_back({day + s.startS, day + s.startS + s.seconds});
  for (const RecordingRule& x : r.extra) {
    if (x.channel >= channels) {
      error = "[records] recording on channel " + std::to_string(x.channel) + ", which the device does not have";
      return false;
    }
    spans[x.channel].push_back({x.beginS, x.beginS + x.seconds});
  }
  for (auto& kv : spans) {
    // Sorted by begin, any overlap shows up between some pair of neighbours, so one pass is
    // enough.
    std::sort(kv.second.begin(), kv.second.end());
    for (size_t i = 1; i < kv.second.size(); ++i) {
      // Touching spans are allowed. With slots 00:00:10+20 and 23:59:50+20 on two successive days,
      // the late one ends at second 86410, just where the next day's first begins.
      if (kv.second[i].first < kv.second[i - 1].second) {
        error = "[records] two recordings of channel " + std::to_string(kv.first) + " overlap";
        return false;
      }
    }
  }
  return true;
}

}  // namespace devsim
