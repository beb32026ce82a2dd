// The control interface: one text command per line, one reply per command
// ("ok ..." or "error ..."), in-process through DevSimServer::Command or over
// a loopback TCP socket. README.md lists the commands.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimRecordService.h"
#include "devsim/DevSimJobControl.h"
#include "devsim/DevSimNotices.h"
#include "devsim/DevSimReports.h"
#include "sdk/base/HexDigits.h"

namespace devsim {
namespace {

// Limits the unfinished rest of a line, checked after the complete lines were taken out. A line
// somewhat longer than this still runs when its newline arrives in the same read that takes it
// past the limit.
constexpr size_t kMaxLineBytes = 4096;

const char kHelp[] =
    "ok commands: status | close [all|main|streams] | close-mid-frame | drop-pack i|p|a [count] | streams | "
    "sent <stream> [from] | silent on|off | delay <ms> | "
    "refuse <type>[:<sub>] <code> [count] | ignore <type>[:<sub>] [count] | hold-open <type>[:<sub>] [count] | "
    "release | malformed-pack [packno|size|tag] | oversize-msg | bad-envelope | "
    "wrong-proof | alarm <subtype> <channel> <value> [alarmtype] | alarm-each <channel> 0|1 | "
    "storm [<rate> <seconds> [<delayms>] | stop] | report 610|611 | report 611 cut <bytes> | "
    "report 190 <channel> | status-reports [on|off] | "
    "raw <subtype> <hex> | notice <subtype> [field=value ...] | all-status clear|field=value ... | "
    "online <channel> 0|1 | talk | talk-busy on|off | talk-end | talk-drop-pack [count] | log [from] | quit | "
    "param <type> | param-set|param-default <type> <itemhex> [<elementhex> ...] | json <name> | "
    "answer <type>[:<sub>] <ack> [<hex>] | answer-clear | push-msg <type>[:<sub>] <seq> <ack> [<hex>] | "
    "alarm-info i|p <reporttype> <version> [<hex>] | face-report <version> shared|separate <kinds> [<seed>] | face-alarm matched|unmatched <channel> [<n>] | face-storm <rate> <seconds> [<picture kb>] | stop | face-requests | alarm-param <text> | alarm-param-heartbeat on|off | "
    "pic-page-result <result> | pic-pages | "
    "alarm-channels | pushes | lan | records [channel] | cut-after <frames> [count] | upgrades | clock | "
    "cut-picture [count] | thumbnail-break <items>";

// Base 0 lets strtoull choose: "0x1F" is 31, and a leading 0 means octal, so "010" is 8. The
// character check turns away signs and blanks, which strtoull itself would take. Hex digits
// without 0x pass that check but stop the conversion early, so "ff" fails on *end. On failure out
// is left as it was.
bool ToU32(const std::string& text, uint32_t& out, uint64_t max = 0xFFFFFFFFull) {
  if (text.empty() || text.find_first_not_of("0123456789xabcdefABCDEF") != std::string::npos) return false;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (!end || *end != '\0' || v > max) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Each pair of digits gets its own 0x for ToU32: "0aff" becomes 10, 255. Empty text is valid and
// gives no bytes. An odd length is refused before out is touched, while a bad pair leaves the
// bytes before it in out.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    uint32_t byte = 0;
    if (!ToU32("0x" + text.substr(i, 2), byte, 255)) return false;
    out.push_back(static_cast<uint8_t>(byte));
  }
  return true;
}

// "TYPE" or "TYPE:SUB", and a count (default 1, at least 1) of the
// requests a fault applies to.
struct MsgFilter {
  uint16_t type = 0;
  bool anySub = true;
  uint16_t sub = 0;
  uint32_t count = 1;
};

// Without a colon, substr(0, npos) is the whole word, so "770" matches any sub type while "770:3"
// asks for sub type 3. A colon with nothing behind it fails, as ToU32 refuses empty text. An empty
// countText keeps the default of 1. After a failure f may be half filled, so callers drop it.
bool ParseMsgFilter(const std::string& what, const std::string& countText, MsgFilter& f) {
  const size_t colon = what.find(':');
  uint32_t type = 0, sub = 0;
  f.anySub = colon == std::string::npos;
  if (!ToU32(what.substr(0, colon), type, 0xFFFF) || (!f.anySub && !ToU32(what.substr(colon + 1), sub, 0xFFFF)))
    return false;
  if (!countText.empty() && (!ToU32(countText, f.count, 1000000) || f.count == 0)) return false;
  f.type = static_cast<uint16_t>(type);
  f.sub = static_cast<uint16_t>(sub);
  return true;
}

std::string Count(const char* what, size_t n) { return std::string("ok ") + what + "=" + std::to_string(n); }

}  // namespace

// Splits the line at white space and looks for the first word: record commands are asked first,
// then the ones below, then the jobs, and the services last, so an earlier owner of a name hides a
// later one. Each TCP session calls this on its own thread, so two commands can run at the same
// time.
std::string DevSimCore::Command(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  if (w.empty()) return "error empty command";
  const std::string& cmd = w[0];
  // Past the end it gives an empty string, which ToU32 and ParseMsgFilter refuse, so a missing
  // required number ends in the usage reply without a size check of its own.
  const auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };

  if (cmd == "help") return kHelp;
  if (IsRecordCommand(cmd)) return RecordCommand(*this, w);
  if (cmd == "status") {
    return "ok mains=" + std::to_string(MainCount()) + " streams=" + std::to_string(StreamCount()) +
           " port=" + std::to_string(m_endpoint.port);
  }
  if (cmd == "close") {
    const std::string which = w.size() > 1 ? arg(1) : "all";
    if (which != "all" && which != "main" && which != "streams") return "error close all|main|streams";
    size_t n = 0;
    // Session and Unknown links are reached by "all" alone. Links returns a snapshot of shared
    // pointers, so a link stays valid here even if its thread ends meanwhile.
    for (LinkKind k : {LinkKind::Main, LinkKind::Stream, LinkKind::Session, LinkKind::Unknown}) {
      const bool wanted = which == "all" || (which == "main" && k == LinkKind::Main) ||
                          (which == "streams" && k == LinkKind::Stream);
      if (!wanted) continue;
      for (const auto& l : Links(k)) {
        l->Kill();
        ++n;
      }
    }
    if (which != "main") {
      // UDP streams have no socket of their own: they stop sending.
      for (const auto& s : LiveStreams()) {
        if (s->Transport() != StreamTransport::Udp) continue;
        s->End();
        ++n;
      }
    }
    return Count("closed", n);
  }
  if (cmd == "close-mid-frame") {
    const auto streams = LiveStreams();
    for (const auto& s : streams) s->ArmCloseMidFrame();
    return Count("streams", streams.size());
  }
  if (cmd == "drop-pack") {
    const std::string kind = arg(1);
    const uint8_t type = kind == "i" ? 'I' : kind == "p" ? 'P' : kind == "a" ? 'A' : 0;
    uint32_t count = 1;
    if (type == 0 || (w.size() > 2 && (!ToU32(arg(2), count, 1000000) || count == 0)))
      return "error drop-pack i|p|a [count]";
    const auto streams = LiveStreams();
    for (const auto& s : streams) s->ArmDropPack(type, count);
    return Count("streams", streams.size());
  }
  if (cmd == "streams") {
    // Covers ended streams as well as live ones. The first line carries the number of stream lines
    // that follow, which tells a reader where this reply ends.
    const auto records = SentStreams();
    std::string out = "ok " + std::to_string(records.size());
    for (const SentStream& r : records) {
      out += "\nstream " + std::to_string(r.id) + " transport=" + (r.transport == StreamTransport::Udp ? "udp" : "tcp") +
             " session=" + std::to_string(r.session) + " channel=" + std::to_string(r.channel) +
             " type=" + std::to_string(r.streamType) + " frames=" + std::to_string(r.framesSent) +
             " ended=" + (r.ended ? "1" : "0");
    }
    return out;
  }
  if (cmd == "sent") {
    uint32_t id = 0, from = 0;
    if (!ToU32(arg(1), id) || (w.size() > 2 && !ToU32(arg(2), from))) return "error sent <stream> [from]";
    for (const SentStream& r : SentStreams()) {
      if (r.id != id) continue;
      // from counts positions in the kept frames, not frame numbers. With 10 frames, from 7
      // answers "ok 3" and three lines; from 12 answers "ok 0", where a plain subtraction would
      // wrap round to a huge count.
      std::string out = "ok " + std::to_string(r.frames.size() > from ? r.frames.size() - from : 0);
      for (size_t i = from; i < r.frames.size(); ++i) {
        const SentFrame& f = r.frames[i];
        out += "\n" + std::to_string(f.frameNo) + " " + static_cast<char>(f.frameType) + " " +
               std::to_string(f.bytes) + (f.whole ? " whole " : " cut ") + QVHexText(f.sha256.data(), f.sha256.size(), HexLetters::kLower);
      }
      return out;
    }
    return "error no stream " + std::to_string(id);
  }
  if (cmd == "silent") {
    if (arg(1) != "on" && arg(1) != "off") return "error silent on|off";
    m_faults.SetSilent(arg(1) == "on");
    return "ok";
  }
  if (cmd == "delay") {
    uint32_t ms = 0;
    if (!ToU32(arg(1), ms, 600000)) return "error delay <ms>";
    m_faults.SetDelayMs(ms);
    return "ok";
  }
  if (cmd == "refuse") {
    MsgFilter f;
    uint32_t code = 0;
    if (!ParseMsgFilter(arg(1), w.size() > 3 ? arg(3) : "", f) || !ToU32(arg(2), code, 0xFFFF))
      return "error refuse <type>[:<sub>] <code> [count]";
    m_faults.AddRefusal(f.type, f.anySub, f.sub, static_cast<uint16_t>(code), f.count);
    return "ok";
  }
  if (cmd == "ignore") {
    MsgFilter f;
    if (!ParseMsgFilter(arg(1), w.size() > 2 ? arg(2) : "", f)) return "error ignore <type>[:<sub>] [count]";
    m_faults.AddIgnore(f.type, f.anySub, f.sub, f.count);
    return "ok";
  }
  if (cmd == "hold-open") {
    MsgFilter f;
    if (!ParseMsgFilter(arg(1), w.size() > 2 ? arg(2) : "", f)) return "error hold-open <type>[:<sub>] [count]";
    m_faults.AddHold(f.type, f.anySub, f.sub, f.count);
    return "ok";
  }
  if (cmd == "release") {
    m_faults.Release();
    return "ok";
  }
  if (cmd == "malformed-pack") {
    const std::string kind = w.size() > 1 ? arg(1) : "packno";
    PackFault f = kind == "packno" ? PackFault::PackNoOutOfRange
                  : kind == "size" ? PackFault::OversizePack
                  : kind == "tag"  ? PackFault::MissingFrameTag
                                   : PackFault::None;
    if (f == PackFault::None) return "error malformed-pack [packno|size|tag]";
    const auto streams = LiveStreams();
    for (const auto& s : streams) s->ArmPackFault(f);
    return Count("streams", streams.size());
  }
  if (cmd == "oversize-msg") {
    // A header that declares one byte more than a client accepts.
    MsgHeadWrap h{};
    h.MsgType = kMsgTypeAlarmPushed;
    h.MsgSubType = kMsgSubTypeAlarmMotion;
    h.MsgSize = kMsgMaxPayloadBytes + 1;
    size_t n = 0;
    // Only the header goes out, with no payload behind it, and just the links that took it are
    // counted.
    for (const auto& l : Links(LinkKind::Main))
      if (l->SendRaw(reinterpret_cast<const uint8_t*>(&h), sizeof h)) ++n;
    return Count("mains", n);
  }
  if (cmd == "bad-envelope") {
    m_faults.ArmBadEnvelope();
    return "ok";
  }
  if (cmd == "wrong-proof") {
    m_faults.ArmWrongProof();
    return "ok";
  }
  if (cmd == "alarm") {
    uint32_t sub = 0, channel = 0, value = 0, alarmType = 0;
    // The value is read unsigned and turned into a signed one below. As no sign is accepted, -1
    // has to be typed as 0xFFFFFFFF.
    if (!ToU32(arg(1), sub, 0xFFFF) || !ToU32(arg(2), channel, m_cfg.channels.size() - 1) ||
        !ToU32(arg(3), value) || (w.size() > 4 && !ToU32(arg(4), alarmType)))
      return "error alarm <subtype> <channel> <value> [alarmtype]";
    // The state is changed before StateCopy, so for the sub types that SetAlarmState keeps, the
    // record is built from a state that already holds this alarm.
    SetAlarmState(static_cast<uint16_t>(sub), channel, static_cast<int32_t>(value));
    const auto body =
        BuildAlarmRecord(m_cfg, StateCopy(), static_cast<uint16_t>(sub), channel, static_cast<int32_t>(value), alarmType);
    return Count("mains", PushToMains(kMsgTypeAlarmPushed, static_cast<uint16_t>(sub), body, true));
  }
  if (cmd == "alarm-each") {
    // One report of every subtype a client takes as an alarm, for the
    // channel: the alarm records in the device's form (started 1, ended 0),
    // the disk report with the value as the disk's state.
    uint32_t channel = 0, value = 0;
    if (w.size() != 3 || !ToU32(arg(1), channel, m_cfg.channels.size() - 1) || !ToU32(arg(2), value, 1))
      return "error alarm-each <channel> 0|1";
    size_t pushed = 0;
    for (const uint16_t sub : kClientAlarmSubTypes) {
      std::vector<uint8_t> body;
      if (sub == kMsgSubTypeDiskState) {
        // The disk report names no channel: the value is handed over as a one-byte patch at offset
        // 0, and the alarm masks stay as they are.
        DevInfoPatch state;
        state.width = 1;
        state.value = value;
        body = BuildNotice(m_cfg, sub, {state});
      } else {
        SetAlarmState(sub, channel, static_cast<int32_t>(value));
        body = BuildAlarmRecord(m_cfg, StateCopy(), sub, channel, static_cast<int32_t>(value), 0);
      }
      pushed += PushToMains(kMsgTypeAlarmPushed, sub, body, true);
    }
    return Count("reports", pushed);
  }
  if (cmd == "storm") {
    // A storm of alarms now, its end, or how far it got.
    AlarmStorm& storm = Storm();
    if (w.size() == 1)
      return "ok running=" + std::to_string(storm.Running() ? 1 : 0) + " sent=" + std::to_string(storm.Sent());
    if (w.size() == 2 && arg(1) == "stop") {
      storm.Stop();
      return "ok sent=" + std::to_string(storm.Sent());
    }
    uint32_t rate = 0, seconds = 0, delayMs = 0;
    // Start stands last in the condition, so it runs only once the numbers have been parsed, and
    // its own refusal gives the same reply as a bad number.
    if (w.size() > 4 || !ToU32(arg(1), rate, kStormMaxRate) || !ToU32(arg(2), seconds, kStormMaxSeconds) ||
        (w.size() == 4 && !ToU32(arg(3), delayMs, 3600000)) || !storm.Start(rate, seconds, delayMs))
      return "error storm [<rate> <seconds> [<delayms>] | stop]";
    return "ok total=" + std::to_string(uint64_t(rate) * seconds);
  }
  if (cmd == "status-reports") {
    // The timed all-status reports: paused, running again, or only counted.
    if (w.size() > 1 && arg(1) != "on" && arg(1) != "off") return "error status-reports [on|off]";
    // ReportLoop reads this flag at each status tick. Pausing leaves its schedule running, so "on"
    // resumes at the next tick with no burst of missed reports.
    if (w.size() > 1) m_statusPaused = arg(1) == "off";
    // pushed grows by one for each login reached: a single report to three logins counts 3.
    return "ok pushed=" + std::to_string(m_statusPushed.load()) + " running=" + (m_statusPaused.load() ? "0" : "1");
  }
  if (cmd == "report") {
    uint32_t sub = 0, channel = 0;
    if (!ToU32(arg(1), sub, 0xFFFF)) return "error report 610|611|190 <channel>";
    std::vector<uint8_t> body;
    if (sub == kMsgSubTypeAllStatus) {
      body = AllStatusReport();
    } else if (sub == kMsgSubTypeChannelStatus) {
      body = ChannelStatusReport();
      // "cut N": the payload ends after N bytes (a device that sends a short report).
      uint32_t cut = 0;
      if (w.size() > 2 && (arg(2) != "cut" || !ToU32(arg(3), cut))) return "error report 611 [cut <bytes>]";
      // "cut 0" sends an empty body, and a cut at or beyond the end leaves the report whole.
      if (w.size() > 2 && cut < body.size()) body.resize(cut);
    } else if (sub == kMsgSubTypeDevState && ToU32(arg(2), channel, m_cfg.channels.size() - 1)) {
      // Reached only with a valid channel; a bad one falls through to the usage reply. One copy of
      // the state serves both calls, so the value (2 online, 0 offline) and the record come from
      // the same moment.
      const DeviceState state = StateCopy();
      body = BuildAlarmRecord(m_cfg, state, kMsgSubTypeDevState, channel, ChannelOnline(m_cfg, state, channel) ? 2 : 0, 0);
    } else {
      return "error report 610|611|190 <channel>";
    }
    // Reports go to logged-in links whether subscribed or not, unlike the pushes of "alarm" and
    // "raw".
    return Count("mains", PushToMains(kMsgTypeAlarmReport, static_cast<uint16_t>(sub), body, false));
  }
  if (cmd == "notice" || cmd == "all-status" || cmd == "online") return ReportCommand(w);
  if (cmd == "raw") {
    uint32_t sub = 0;
    std::vector<uint8_t> body;
    // The body is not checked against the sub type. A missing hex word parses as zero bytes, so
    // "raw 5" pushes a message with an empty body.
    if (!ToU32(arg(1), sub, 0xFFFF) || !ParseHexBytes(arg(2), body)) return "error raw <subtype> <hex>";
    return Count("mains", PushToMains(kMsgTypeAlarmPushed, static_cast<uint16_t>(sub), body, true));
  }
  if (cmd == "talk") {
    const TalkRecord t = m_talk.Record();
    return "ok running=" + std::to_string(t.running ? 1 : 0) + " opened=" + std::to_string(t.opened) +
           " busy=" + std::to_string(t.refusedBusy) + " frames=" + std::to_string(t.framesReceived) +
           " echoed=" + std::to_string(t.framesEchoed) + " heartbeats=" + std::to_string(t.heartbeatsReceived);
  }
  if (cmd == "talk-busy") {
    if (arg(1) != "on" && arg(1) != "off") return "error talk-busy on|off";
    m_talk.SetBusy(arg(1) == "on");
    return "ok";
  }
  if (cmd == "talk-end") return m_talk.RequestEnd() ? "ok ended=1" : "ok ended=0";
  if (cmd == "talk-drop-pack") {
    uint32_t count = 1;
    if (w.size() > 1 && (!ToU32(arg(1), count, 1000000) || count == 0)) return "error talk-drop-pack [count]";
    m_talk.ArmDropFirstPack(count);
    return "ok";
  }
  std::string jobReply;
  if (JobCommand(m_jobs, w, jobReply)) return jobReply;
  if (cmd == "log") {
    uint32_t from = 0;
    if (w.size() > 1 && !ToU32(arg(1), from)) return "error log [from]";
    const auto entries = m_log.Since(from);
    std::string out = "ok " + std::to_string(entries.size());
    for (const LogEntry& e : entries) out += "\n" + FormatLogEntry(e);
    return out;
  }
  if (cmd == "quit") {
    // Only asks for the stop. Calling Stop from a control session would wait for the supervisor,
    // which in Shutdown joins that same session's thread, so neither would ever finish.
    RequestStop();
    return "ok";
  }
  if (std::string reply; m_services->Command(w, reply)) return reply;
  return "error unknown command \"" + cmd + "\" (try help)";
}

// Accepts control connections and gives each a thread of its own. The wake descriptor is polled as
// well, so RequestStop interrupts the wait at once instead of after up to 200 ms.
void DevSimCore::ControlLoop() {
  while (!m_stopping) {
    pollfd fds[2] = {{m_controlFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    if (poll(fds, 2, 200) <= 0 || m_stopping) continue;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = accept4(m_controlFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(m_controlMutex);
    for (auto it = m_controlWorkers.begin(); it != m_controlWorkers.end();) {
      // done is set as the thread's last step, so this join returns almost at once. The descriptor
      // is closed here and not in the session: its number stays reserved while it is listed, so
      // Shutdown cannot hit an unrelated socket that was given the same number.
      if (it->done->load()) {
        it->thread.join();
        close(it->fd);
        it = m_controlWorkers.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_controlWorkers.push_back({fd, std::thread([this, fd, done] {
                                  ControlSession(fd);
                                  *done = true;
                                }),
                                done});
  }
}

// Collects bytes up to a newline, since one recv may hold half a command or several, and answers
// them in order. It ends when the peer closes, on an error, or when Shutdown shuts the socket down
// to wake the blocked recv.
void DevSimCore::ControlSession(int fd) {
  std::string pending;
  char buf[1024];
  for (;;) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    pending.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string reply = Command(line) + "\n";
      // MSG_NOSIGNAL turns a vanished peer into an error return rather than a SIGPIPE that could
      // end the whole process. A short send ends the session, as part of the reply would be
      // missing.
      if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) return;
    }
    if (pending.size() > kMaxLineBytes) return;  // not a command stream
  }
}

}  // namespace devsim
