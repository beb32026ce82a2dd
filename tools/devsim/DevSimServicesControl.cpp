// Control commands of the device services (README.md, "Device services").
#include <algorithm>
#include <cstdlib>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLan.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/HexDigits.h"

namespace devsim {
namespace {

// Accepts plain decimal digits only, so signs, spaces and empty text fail. The limit of 10
// characters still fits 4294967295 and keeps strtoull far from overflow, but it counts leading
// zeros too. A value above max is written to out before the call returns false, so use out only on
// success.
bool Number(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::strtoull(text.c_str(), nullptr, 10);
  return out <= max;
}

// TYPE or TYPE:SUB.
bool TypeAndSub(const std::string& text, uint16_t& type, bool& anySub, uint16_t& sub) {
  // Without a colon, substr(0, npos) takes the whole text and sub stays 0: "335" gives type 335
  // with anySub true, while "335:2" gives type 335 and sub 2. "335:" fails, because Number rejects
  // the empty part after the colon.
  const size_t colon = text.find(':');
  uint64_t t = 0, s = 0;
  anySub = colon == std::string::npos;
  if (!Number(text.substr(0, colon), 0xFFFF, t) || (!anySub && !Number(text.substr(colon + 1), 0xFFFF, s)))
    return false;
  type = static_cast<uint16_t>(t);
  sub = static_cast<uint16_t>(s);
  return true;
}

std::string Hex(const std::vector<uint8_t>& bytes) { return QVHexText(bytes.data(), bytes.size(), HexLetters::kLower); }

// ITEMHEX [ELEMHEX ...] from words[from] on.
bool BlockFromWords(const std::vector<std::string>& w, size_t from, ParamBlock& block) {
  // The item and each element need at least 4 bytes, that is 8 hex digits. An item alone is valid
  // and leaves the list empty. Elements are appended and a failure can leave the block partly
  // filled, so callers pass a fresh block and discard it on false.
  if (w.size() <= from || !ParseHexText(w[from], block.item) || block.item.size() < 4) return false;
  for (size_t i = from + 1; i < w.size(); ++i) {
    std::vector<uint8_t> element;
    if (!ParseHexText(w[i], element) || element.size() < 4) return false;
    block.list.push_back(element);
  }
  return true;
}

std::string JoinFrom(const std::vector<std::string>& w, size_t from) {
  std::string text;
  // One space goes between words and none in front: {"alarm-param", "a", "b"} from 1 gives "a b".
  for (size_t i = from; i < w.size(); ++i) text += (i > from ? " " : "") + w[i];
  return text;
}

}  // namespace

// Returns true for every command it knows, even when the arguments are bad; the reply text then
// starts with "error". The form `return reply = ..., true` sets the reply and returns true in one
// statement. The caller must pass at least one word, since w[0] is read unchecked.
bool DevSimServices::Command(const std::vector<std::string>& w, std::string& reply) {
  const std::string& cmd = w[0];
  // A missing word reads as empty text, which Number rejects, so leaving out a required number
  // ends in the usage error without a separate size check.
  const auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
  uint64_t n = 0;
  if (cmd == "param") {
    if (!Number(arg(1), 0xFFFF, n)) return reply = "error param <type>", true;
    const auto block = m_params.Current(static_cast<uint16_t>(n));
    if (!block) return reply = "error no parameter block of type " + arg(1), true;
    reply = "ok item=" + Hex(block->item) + " list=" + std::to_string(block->list.size());
    for (const auto& e : block->list) reply += "\nelement " + Hex(e);
    return true;
  }
  if (cmd == "param-set" || cmd == "param-default") {
    ParamBlock block;
    // Nothing is stored until the type and the whole block have parsed, so a bad element leaves
    // the current and default blocks as they were.
    if (!Number(arg(1), 0xFFFF, n) || !BlockFromWords(w, 2, block))
      return reply = "error " + cmd + " <type> <itemhex> [<elementhex> ...]", true;
    if (cmd == "param-set")
      m_params.SetCurrent(static_cast<uint16_t>(n), std::move(block));
    else
      m_params.SetDefault(static_cast<uint16_t>(n), std::move(block));
    return reply = "ok", true;
  }
  if (cmd == "log-hold") {
    // Without a count one hold is armed. The count replaces the earlier one instead of adding to
    // it, so "log-hold 0" disarms.
    n = 1;
    if (w.size() > 1 && !Number(arg(1), 1000000, n)) return reply = "error log-hold [count]", true;
    ArmLogHolds(static_cast<uint32_t>(n));
    return reply = "ok", true;
  }
  if (cmd == "ipc-param") {
    // kMaskChannels is a count, so the highest channel accepted is one less.
    if (!Number(arg(1), kMaskChannels - 1, n)) return reply = "error ipc-param <channel>", true;
    const std::string blob = m_ipcParams.Blob(static_cast<uint32_t>(n));
    return reply = "ok " + Hex(std::vector<uint8_t>(blob.begin(), blob.end())), true;
  }
  // The number is how many chunks were sent, which can be lower than the number held when
  // connections have closed.
  if (cmd == "log-release") return reply = "ok " + std::to_string(ReleaseLogChunks()), true;
  if (cmd == "json") {
    const auto text = m_params.Json(arg(1));
    reply = text ? "ok " + *text : "error no JSON text named \"" + arg(1) + "\"";
    return true;
  }
  if (cmd == "answer") {
    uint16_t type = 0, sub = 0;
    bool anySub = true;
    CannedAnswer answer;
    // Without ":<sub>" the answer covers every subtype that has no exact answer of its own. The
    // body is optional and stays empty when left out.
    if (!TypeAndSub(arg(1), type, anySub, sub) || !Number(arg(2), 0xFFFF, n) ||
        (w.size() > 3 && !ParseHexText(arg(3), answer.body)))
      return reply = "error answer <type>[:<sub>] <ack> [<hex>]", true;
    answer.ack = static_cast<uint16_t>(n);
    SetAnswer(type, anySub, sub, std::move(answer));
    return reply = "ok", true;
  }
  if (cmd == "answer-clear") {
    ClearAnswers();
    return reply = "ok", true;
  }
  if (cmd == "push-msg") {
    uint16_t type = 0, sub = 0;
    bool anySub = true;
    uint64_t seq = 0, ack = 0;
    std::vector<uint8_t> body;
    if (!TypeAndSub(arg(1), type, anySub, sub) || !Number(arg(2), 0xFFFFFFFFull, seq) || !Number(arg(3), 0xFFFF, ack) ||
        (w.size() > 4 && !ParseHexText(arg(4), body)))
      return reply = "error push-msg <type>[:<sub>] <seq> <ack> [<hex>]", true;
    size_t sent = 0;
    for (const auto& link : m_core.Links(LinkKind::Main)) {
      // Main connections whose session value is 0 get nothing and are not counted in the reply.
      if (link->Session() == 0) continue;
      MsgHeadWrap h{};
      // The head is built anew for each connection because the reply coding belongs to the link;
      // type, subtype, sequence and ack are the same for all.
      h.CodingExt = link->ReplyCoding();
      h.AckFlag = static_cast<uint16_t>(ack);
      h.MsgType = type;
      h.MsgSubType = sub;
      h.Seq = static_cast<uint32_t>(seq);
      if (link->Send(h, body, Link::Traffic::Push)) ++sent;
    }
    return reply = "ok sent=" + std::to_string(sent), true;
  }
  if (cmd == "alarm-info") {
    const std::string kind = arg(1);
    uint64_t type = 0, version = 0;
    std::vector<uint8_t> data;
    // The version and report type must each fit in one byte, as they are narrowed to uint8_t
    // below. The data is optional.
    if ((kind != "i" && kind != "p") || !Number(arg(2), 255, type) || !Number(arg(3), 255, version) ||
        (w.size() > 4 && !ParseHexText(arg(4), data)))
      return reply = "error alarm-info i|p <reporttype> <version> [<hex>]", true;
    const size_t sent = m_alarms.SendReport(kind == "i" ? 'I' : 'P', static_cast<uint8_t>(type),
                                            static_cast<uint8_t>(version), data, m_core.Config().packBytes);
    return reply = "ok streams=" + std::to_string(sent), true;
  }
  if (cmd == "face-report") {
    uint64_t version = 0, seed = 1;
    std::vector<uint8_t> kinds;
    bool kindsRead = !arg(3).empty();
    // Walks the comma list one number at a time. For "1,2" it reads 1 with from = 0, then 2 with
    // from = 2, and ends with from = 4, past the size of 3. The test is <= so that a trailing
    // comma, as in "1,", still gives an empty last part, which Number refuses.
    for (size_t from = 0; kindsRead && from <= arg(3).size();) {
      const size_t comma = std::min(arg(3).find(',', from), arg(3).size());
      uint64_t kind = 0;
      kindsRead = Number(arg(3).substr(from, comma - from), 255, kind);
      kinds.push_back(static_cast<uint8_t>(kind));
      from = comma + 1;
    }
    // The kinds were parsed before this check, but a failure there is reported only here, with the
    // same usage text. The seed stays 1 when it is not given.
    if (!Number(arg(1), 0xFFFF, version) || (arg(2) != "shared" && arg(2) != "separate") || !kindsRead ||
        (w.size() > 4 && !Number(arg(4), 0xFFFFFF, seed)))
      return reply = "error face-report <version> shared|separate <kind>[,<kind>...] [<seed>]", true;
    const FaceReport report =
        MakeFaceReport(static_cast<uint16_t>(version), arg(2) == "shared", kinds, static_cast<uint32_t>(seed));
    const size_t sent = m_alarms.SendFaceReport(report, m_core.Config().packBytes);
    // The byte count is the encoded size of one report, whatever the number of streams that took
    // it.
    return reply = "ok streams=" + std::to_string(sent) + " bytes=" + std::to_string(EncodeFaceReport(report).size()),
           true;
  }
  if (cmd == "face-alarm") {
    // The serial stays 0 when the optional number is left out.
    uint64_t channel = 0, serial = 0;
    if ((arg(1) != "matched" && arg(1) != "unmatched") || !Number(arg(2), 0xFFFF, channel) ||
        (w.size() > 3 && !Number(arg(3), 0xFFFFFFFF, serial)))
      return reply = "error face-alarm matched|unmatched <channel> [<n>]", true;
    const FaceReport report =
        MakeFaceAlarm(m_core, m_alarms, arg(1) == "matched", static_cast<uint32_t>(channel), serial);
    const size_t sent = m_alarms.SendFaceReport(report, m_core.Config().packBytes);
    return reply = "ok streams=" + std::to_string(sent), true;
  }
  if (cmd == "face-storm") {
    if (arg(1) == "stop") {
      m_faceStorm.Stop();
      return reply = "ok sent=" + std::to_string(m_faceStorm.Sent()), true;
    }
    // The bare command only reads the state of the storm; it neither starts nor stops anything.
    if (w.size() == 1)
      return reply = "ok running=" + std::to_string(m_faceStorm.Running() ? 1 : 0) +
                     " sent=" + std::to_string(m_faceStorm.Sent()),
             true;
    uint64_t rate = 0, seconds = 0, kb = 0;
    // Start is the last operand of the ||, so it runs only once all numbers are in range, and its
    // own refusal gives the same usage error. The picture size is given in KB and passed on in
    // bytes: 20 becomes 20480, and 0 is passed when it is left out.
    if (!Number(arg(1), kFaceStormMaxRate, rate) || !Number(arg(2), kFaceStormMaxSeconds, seconds) ||
        (w.size() > 3 && !Number(arg(3), kFacePictureMaxKb, kb)) ||
        !m_faceStorm.Start(static_cast<uint32_t>(rate), static_cast<uint32_t>(seconds), static_cast<uint32_t>(kb * 1024)))
      return reply = "error face-storm <rate> <seconds> [<picture kb>] | stop", true;
    return reply = "ok", true;
  }
  if (cmd == "face-requests") {
    const std::map<std::string, uint64_t> answered = m_alarms.Faces().Answered();
    reply = "ok " + std::to_string(answered.size());
    // The map is ordered by key, so the lines come out sorted by request name.
    for (const auto& a : answered) reply += "\n" + a.first + " " + std::to_string(a.second);
    return true;
  }
  if (cmd == "alarm-param") {
    if (w.size() < 2) return reply = "error alarm-param <text>", true;
    return reply = "ok sessions=" + std::to_string(m_alarms.PushText(JoinFrom(w, 1))), true;
  }
  if (cmd == "pic-page-result") {
    const std::string& code = arg(1);
    // Number takes no sign, so a leading minus is cut off and put back afterwards: "-5" is parsed
    // as 5 and stored as -5. A lone "-" leaves empty text and fails. The limit 0x7FFFFFFF keeps
    // both signs within int.
    const bool negative = !code.empty() && code[0] == '-';
    if (!Number(negative ? code.substr(1) : code, 0x7FFFFFFF, n))
      return reply = "error pic-page-result <result>", true;
    m_alarms.SetPicturePageResult(negative ? -static_cast<int>(n) : static_cast<int>(n));
    return reply = "ok", true;
  }
  if (cmd == "pic-pages") {
    const std::vector<PicturePageServed> pages = m_alarms.PicturePagesServed();
    reply = "ok " + std::to_string(pages.size());
    for (const PicturePageServed& page : pages) reply += "\n" + FormatPicturePage(page);
    return true;
  }
  if (cmd == "alarm-param-heartbeat") {
    // Any word other than these two is refused, so a typing error cannot silently switch the
    // heartbeat answers off.
    if (arg(1) != "on" && arg(1) != "off") return reply = "error alarm-param-heartbeat on|off", true;
    m_alarms.SetAnswerHeartbeats(arg(1) == "on");
    return reply = "ok", true;
  }
  if (cmd == "alarm-channels") {
    reply =
        "ok info=" + std::to_string(m_alarms.InfoStreams()) + " info_opens=" + std::to_string(m_alarms.InfoOpens()) +
        " param=" + std::to_string(m_alarms.ParamSessions()) + " param_opens=" + std::to_string(m_alarms.ParamOpens()) +
        " heartbeats=" + std::to_string(m_alarms.HeartbeatsReceived()) +
        " texts=" + std::to_string(m_alarms.TextsReceived().size());
    return true;
  }
  if (cmd == "pushes") {
    // Pushes() returns a copy, so the text is built without holding the mutex, and pushes that
    // arrive meanwhile are not in it.
    const auto pushes = Pushes();
    reply = "ok " + std::to_string(pushes.size());
    for (const PushRecord& p : pushes) reply += "\npush " + std::to_string(p.msgType) + " " + Hex(p.body);
    return true;
  }
  if (cmd == "lan") {
    if (!m_lan) return reply = "error no LAN responder (start with a LAN port)", true;
    const LanState s = m_lan->State();
    reply = "ok ip=" + s.ip + " netmask=" + s.netmask + " gateway=" + s.gateway +
            " media=" + std::to_string(s.mediaPort) + " web=" + std::to_string(s.webPort) +
            " mode=" + std::to_string(s.netMode) + " searches=" + std::to_string(m_lan->SearchesAnswered()) +
            " changes=" + std::to_string(m_lan->Changes().size());
    return true;
  }
  // Only an unknown command word gets here, so the caller can tell it from a known command with
  // bad arguments.
  return false;
}

}  // namespace devsim
