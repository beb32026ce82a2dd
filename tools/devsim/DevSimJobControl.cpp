/*
 * Answers control commands about upgrades, the device clock and picture faults from the shared
 * DevSimJobs, which does its own locking. A command recognised here returns true even when its
 * argument is bad, with the error in the reply; false leaves the reply untouched and the command
 * to the caller.
 */
#include "devsim/DevSimJobControl.h"

#include <cstdlib>
#include <ctime>

namespace devsim {
namespace {

bool ToCount(const std::string& text, uint32_t& out) {
  // Nine digits at most, so the largest count, 999999999, fits 32 bits. Signs, spaces and an empty
  // text are refused, and `out` then stays as it was.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  out = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

std::string UtcSpacedText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &cal);
  return text;
}

}  // namespace

bool JobCommand(DevSimJobs& jobs, const std::vector<std::string>& w, std::string& reply) {
  // The caller must pass at least one word.
  const std::string& cmd = w[0];
  if (cmd == "upgrades") {
    const std::vector<UpgradeRecord> all = jobs.Upgrades();
    reply = "ok " + std::to_string(all.size());
    for (const UpgradeRecord& r : all)
      reply += "\nupgrade type=" + std::to_string(r.msgType) + " name=" + r.fileName +
               " bytes=" + std::to_string(r.bytesReceived) + " checksum=" + (r.checksumOk ? "1" : "0") +
               " file=" + (r.fileChecked ? (r.fileOk ? "ok" : "bad") : "unknown") +
               " accepted=" + (r.accepted ? "1" : "0");
    return true;
  }
  if (cmd == "clock") {
    reply = "ok " + UtcSpacedText(jobs.DeviceNowS());
    return true;
  }
  if (cmd == "cut-picture") {
    uint32_t count = 1;
    // Without an argument one picture is cut.
    if (w.size() > 1 && (!ToCount(w[1], count) || count == 0)) return reply = "error cut-picture [count]", true;
    jobs.ArmCutPicture(count);
    return reply = "ok", true;
  }
  if (cmd == "thumbnail-break") {
    uint32_t items = 0;
    // Here the argument is required, and 0 is a valid count.
    if (w.size() < 2 || !ToCount(w[1], items)) return reply = "error thumbnail-break <items>", true;
    jobs.ArmThumbnailBreak(items);
    return reply = "ok", true;
  }
  return false;
}

}  // namespace devsim
