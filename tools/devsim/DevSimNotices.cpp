/*
 * Builds report records by subtype and runs the control commands that push reports or change the
 * state they are made from. ReportCommand parses and checks its words first, so a malformed
 * command returns an error before anything is changed or sent. A notice goes from
 * NoticeRecordBytes through BuildNotice to PushToMains, while all-status and online change m_state
 * under m_stateMutex.
 */
#include "devsim/DevSimNotices.h"

#include <string>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimPatch.h"
#include "devsim/DevSimReports.h"

namespace devsim {
namespace {

// The time is written at timeOffset without a check against bytes, so a row must leave room for
// it: subtype 213 has it at 36 of 44 bytes.
struct NoticeShape {
  uint16_t subType;
  uint16_t bytes;
  int16_t timeOffset;  // -1: no time field
};

// Sizes of the records as devices send them.
const NoticeShape kNotices[] = {
    {113, 8, -1},   {203, 4, -1},   {207, 20, 8},   {212, 32, 4},   {213, 44, 36},  {252, 16, -1},
    {253, 56, -1},  {255, 264, -1}, {256, 264, -1}, {257, 140, -1}, {258, 72, -1},  {286, 768, -1},
    {615, 320, -1}, {616, 32, 0},
};

bool IsAlarmRecordSubtype(uint16_t sub) {
  return sub == kMsgSubTypeAlarmPir || sub == kMsgSubTypeAlarmVideoLoss || sub == kMsgSubTypeDevState || sub == kMsgSubTypeAlarmMotion ||
         sub == kMsgSubTypeAlarmIo || (sub >= 215 && sub <= 218) || (sub >= 248 && sub <= 251) || sub == 259;
}

}  // namespace

size_t NoticeRecordBytes(const DevSimConfig& cfg, uint16_t subType) {
  for (const NoticeShape& n : kNotices)
    if (n.subType == subType) return n.bytes;
  // The || binds tighter than the ?:, so the long form is used when the config asks for it and,
  // whatever the config says, for video loss.
  if (IsAlarmRecordSubtype(subType))
    return cfg.device.longAlarmRecords || subType == kMsgSubTypeAlarmVideoLoss ? kAlarmLongBytes : kAlarmShortBytes;
  return 0;
}

std::vector<uint8_t> BuildNotice(const DevSimConfig& cfg, uint16_t subType, const std::vector<DevInfoPatch>& fields) {
  std::vector<uint8_t> b(NoticeRecordBytes(cfg, subType), 0);
  if (b.empty()) return b;
  // 8 stands unless the table has a row for the subtype. A row's -1 skips the time, as for the
  // 4-byte record of 203, where offset 8 would lie outside.
  int timeOffset = 8;  // alarm records
  for (const NoticeShape& n : kNotices)
    if (n.subType == subType) timeOffset = n.timeOffset;
  if (timeOffset >= 0) PutReportTimeNow(&b[static_cast<size_t>(timeOffset)]);
  // Patches come after the time, so a test can overwrite the time field too.
  ApplyRecordPatches(b, fields);
  return b;
}

// Control commands of the reports: notice, all-status, online.
std::string DevSimCore::ReportCommand(const std::vector<std::string>& w) {
  // w must not be empty, and a first word other than notice or all-status is handled as online, so
  // the caller has to route the commands.
  const std::string& cmd = w[0];
  // FIELD=VALUE arguments from index `first` on.
  const auto fields = [&w](size_t first, std::vector<DevInfoPatch>& out) {
    for (size_t i = first; i < w.size(); ++i) {
      // Only the first '=' splits, so a text value may contain more of them: "text@8/16=a=b" gives
      // the value "a=b".
      const size_t eq = w[i].find('=');
      DevInfoPatch p;
      if (eq == std::string::npos || !ParseRecordPatch(w[i].substr(0, eq), w[i].substr(eq + 1), p)) return false;
      out.push_back(p);
    }
    return true;
  };
  const auto number = [](const std::string& text, uint64_t max, uint32_t& out) {
    uint64_t v = 0;
    if (!ParseUnsigned(text, max, v)) return false;
    out = static_cast<uint32_t>(v);
    return true;
  };

  if (cmd == "notice") {
    uint32_t sub = 0;
    std::vector<DevInfoPatch> patches;
    if (w.size() < 2 || !number(w[1], 0xFFFF, sub) || !fields(2, patches))
      return "error notice <subtype> [u8|u16|u32@OFF=VALUE | text@OFF/SIZE=TEXT ...]";
    const std::vector<uint8_t> body = BuildNotice(m_cfg, static_cast<uint16_t>(sub), patches);
    if (body.empty()) return "error no record known for subtype " + std::to_string(sub);
    return "ok mains=" + std::to_string(PushToMains(kMsgTypeAlarmPushed, static_cast<uint16_t>(sub), body, true));
  }
  if (cmd == "all-status") {
    std::vector<DevInfoPatch> patches;
    const bool clear = w.size() == 2 && w[1] == "clear";
    if (w.size() < 2 || (!clear && !fields(1, patches))) return "error all-status clear | FIELD=VALUE ...";
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (clear) m_state.allStatus.clear();
    // New fields go behind those of earlier commands, which stay until a clear. After a clear,
    // patches is empty and this adds nothing.
    m_state.allStatus.insert(m_state.allStatus.end(), patches.begin(), patches.end());
    return "ok";
  }
  // online CH 0|1: the channel's camera connects or drops; the device
  // pushes the channel's state report.
  uint32_t channel = 0, on = 0;
  if (w.size() != 3 || !number(w[1], m_cfg.channels.size() - 1, channel) || !number(w[2], 1, on))
    return "error online <channel> 0|1";
  {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // The set holds offline channels, hence the inversion. The lock ends with this block, so it is
    // not held while the report is built and pushed.
    m_state.offline.set(channel, on == 0);
  }
  const DeviceState state = StateCopy();
  // The reported value follows ChannelOnline, which looks at the config as well as the state, not
  // the command's argument alone.
  const auto body = BuildAlarmRecord(m_cfg, state, kMsgSubTypeDevState, channel,
                                     ChannelOnline(m_cfg, state, channel) ? 2 : 0, 0);
  return "ok mains=" + std::to_string(PushToMains(kMsgTypeAlarmReport, kMsgSubTypeDevState, body, false));
}

}  // namespace devsim
