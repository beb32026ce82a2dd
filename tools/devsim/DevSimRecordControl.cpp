// Control commands of the recordings: "records [CHANNEL]" lists the
// catalogue, "cut-after FRAMES [COUNT]" ends the next COUNT playback or
// download streams mid-frame after FRAMES whole frames.
#include <cstdio>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimRecordService.h"

namespace devsim {
namespace {

// Takes digits alone, so signs and blanks are refused. At most nine of them keep the value below
// 2^32 and std::stoul from throwing.
bool ToNumber(const std::string& text, uint32_t& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = static_cast<uint32_t>(std::stoul(text));
  return true;
}

std::string UtcIsoText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", cal.tm_year + 1900, cal.tm_mon + 1, cal.tm_mday,
                cal.tm_hour, cal.tm_min, cal.tm_sec);
  return text;
}

}  // namespace

bool IsRecordCommand(const std::string& command) { return command == "records" || command == "cut-after"; }

// Reads w[0] unchecked, so the list must not be empty. Any word but "cut-after" lists the
// recordings, so callers should ask IsRecordCommand first.
std::string RecordCommand(DevSimCore& core, const std::vector<std::string>& w) {
  if (w[0] == "cut-after") {
    uint32_t frames = 0, count = 1;
    // Without a third word the count stays 1.
    if (w.size() < 2 || w.size() > 3 || !ToNumber(w[1], frames) || (w.size() == 3 && !ToNumber(w[2], count)))
      return "error cut-after <frames> [count]";
    core.Records().ArmCut(frames, count);
    return "ok";
  }
  // A channel that has no recordings is no error: the answer is "ok 0".
  uint32_t channel = 0;
  const bool oneChannel = w.size() > 1;
  if (oneChannel && !ToNumber(w[1], channel)) return "error records [channel]";
  std::string lines;
  size_t n = 0;
  for (const Recording& r : core.Records().All()) {
    if (oneChannel && r.channel != channel) continue;
    // Each entry begins with its line break, so the total can go in front afterwards and the
    // answer ends without an empty line.
    lines += "\nrecording " + std::to_string(r.id) + " channel=" + std::to_string(r.channel) +
             " begin=" + UtcIsoText(r.beginS) + " end=" + UtcIsoText(r.EndS()) + " type=" + std::to_string(r.type);
    ++n;
  }
  return "ok " + std::to_string(n) + lines;
}

}  // namespace devsim
