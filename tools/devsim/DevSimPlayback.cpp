// Remote playback (MsgType 121) and key-frame capture (404) of a recorded
// span on a session socket. The device profile (README.md, "Recordings"):
//  - flow control: nothing is sent before the client asks; a "send more"
//    (122/121) lets frames go out until "stop sending" (122/122), and so
//    does a confirmed reposition; play_window_frames > 0 (a fault profile)
//    allows only that many frames per request;
//  - at the end of the span a "no more data" pack (PackType 2) is sent and
//    the socket stays open for repositions;
//  - reposition (123) and reverse play (124 with a code 20-26 and a span)
//    are confirmed with a PackType 1 pack before the first frame of the new
//    position; speed codes (124 with 1-9) are not confirmed;
//  - speeds, as the client asks for them: code 2 plays at 4, 4 at 8 and 5
//    at 16 times real time (a device of playback capability 2), code 1 at
//    16 times (the one fast speed of a device of capability 1, fast enough
//    for every fast mode: the player refuses what it cannot use yet), the
//    other codes and none at twice real time (the client plays "2 times
//    faster" and the slow speeds by itself, without a code); reverse codes 20 + n play key frames
//    backwards at 2^(n+1) times (20 serves the client's 1 and 2 times
//    reverse, 21 its 4 times, 22 its 8 times, 23 its 16 times);
//    reading ahead of the play clock by play_lead_ms;
//    with play_paced = 0 frames go out as fast as the window allows;
//  - key-frame capture sends the span's key frames without flow control and
//    ends with PackType 4; its repositions (405) are confirmed with PackType 7;
//  - nothing is ever answered on the socket except by packs.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimRecordService.h"
#include "devsim/DevSimRecordStream.h"
#include "devsim/DevSimRecordWire.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr size_t kOpenBodyBytes = 68;
constexpr size_t kSpanBytes = 16;
constexpr int kPollStepMs = 50;
// A recorder's send buffer is small: what it has sent when the client says
// "stop sending" is bounded, as the client's queue expects (not the
// megabytes a loopback socket grows to).
constexpr int kSendBufferBytes = 32 * 1024;

// Play speed as a fraction of real time; without a code, twice real time.
struct Speed {
  uint32_t num = 2, den = 1;
};

Speed SpeedOfCode(uint32_t code) {
  switch (code) {
    case 1: return {16, 1};
    case 2: return {4, 1};
    case 4: return {8, 1};
    case 5: return {16, 1};
    default: break;
  }
  if (code >= 20 && code <= 26) return {1u << (code - 19), 1};
  return {};
}

class Playback {
 public:
  Playback(Link& link, RecordStream& stream, uint32_t filter, bool keyFramesOnly)
      : m_link(link),
        m_core(link.Core()),
        m_stream(stream),
        m_frames(m_core.Video(stream.Channel(), stream.StreamType()), m_core.Profile(stream.Channel(), stream.StreamType()),
                 stream.Channel()),
        m_filter(filter),
        m_capture(keyFramesOnly),
        m_window(m_core.Config().records.playWindowFrames),
        m_paced(m_core.Config().records.playPaced),
        m_lead(std::chrono::milliseconds(m_core.Config().records.playLeadMs)) {}

  void Position(int64_t fromS, int64_t toS, bool reverse) {
    m_reverse = reverse;
    m_runs = m_frames.Plan(m_core.Records().Overlapping(m_stream.Channel(), fromS, toS, m_filter),
                           uint64_t(std::max<int64_t>(fromS, 0)) * 1000000u, uint64_t(std::max<int64_t>(toS, 0)) * 1000000u);
    m_done = false;
    m_run = m_reverse ? m_runs.size() : 0;
    m_k = 0;
    m_valid = false;
    Advance();
    RestartPace();
  }

  void Run() {
    auto msg = std::make_unique<MsgBuf>();
    while (!m_stream.Ended()) {
      const bool canSend = m_valid && (m_capture || m_sending);
      int waitMs = kPollStepMs;
      const SteadyClock::time_point due = DueTime();
      if (canSend) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - SteadyClock::now()).count();
        waitMs = static_cast<int>(std::clamp<long long>(left, 0, kPollStepMs));
      }
      pollfd p{m_link.Socket().Fd(), POLLIN, 0};
      if (poll(&p, 1, waitMs) > 0) {
        bool enveloped = false;
        if (!m_link.Receive(*msg, enveloped)) return;
        if (!Handle(*msg)) return;
        continue;
      }
      if (canSend && SteadyClock::now() >= due && !SendNext()) return;
    }
  }

 private:
  // Steps to the next frame to send (the first one after Position).
  void Advance() {
    for (;;) {
      if (!m_valid) {
        if (m_reverse ? m_run == 0 : m_run >= m_runs.size()) return;
        if (m_reverse) --m_run;
        const FrameRun& r = m_runs[m_run];
        m_k = m_reverse ? r.end - 1 : r.first;
        m_valid = true;
      } else {
        const FrameRun& r = m_runs[m_run];
        if (m_reverse ? m_k == r.first : m_k + 1 >= r.end) {
          m_valid = false;
          if (!m_reverse) ++m_run;
          continue;
        }
        m_k = m_reverse ? m_k - 1 : m_k + 1;
      }
      if ((m_capture || m_reverse) && !m_frames.IsKey(m_k)) continue;
      return;
    }
  }

  uint64_t NextTimeUs() const { return m_frames.TimeUs(*m_runs[m_run].recording, m_k); }

  void RestartPace() {
    m_paceStart = SteadyClock::now();
    m_paceBaseUs = m_valid ? NextTimeUs() : 0;
  }

  SteadyClock::time_point DueTime() const {
    if (!m_paced || m_capture || !m_valid) return SteadyClock::now();
    const uint64_t t = NextTimeUs();
    const uint64_t distance = t > m_paceBaseUs ? t - m_paceBaseUs : m_paceBaseUs - t;
    return m_paceStart + std::chrono::microseconds(distance * m_speed.den / m_speed.num) - m_lead;
  }

  // Frames may go out: until "stop sending", or a window's worth.
  void Grant() {
    m_sending = true;
    m_credits = m_window;
  }

  bool SendNext() {
    if (!m_stream.Send(m_frames.Frame(*m_runs[m_run].recording, m_k))) return false;
    if (m_window != 0 && m_credits > 0 && --m_credits == 0) m_sending = false;
    Advance();
    if (!m_valid && !m_done) {
      m_done = true;
      return m_stream.SendMarker(m_capture ? kPackTypeIFrameEnd : kPackTypeNoMoreData);
    }
    return true;
  }

  bool ReadSpan(const MsgBuf& msg, int64_t& fromS, int64_t& toS) const {
    return msg.PayloadSize() >= kSpanBytes && ReadDateTime(msg.Payload(), fromS) &&
           ReadDateTime(msg.Payload() + 8, toS);
  }

  // False when the stream is to end.
  bool Handle(const MsgBuf& msg) {
    const MsgHeadWrap& h = msg.head;
    if (m_core.Faults().TakeIgnore(h.MsgType, h.MsgSubType)) return true;  // the "ignore" command
    int64_t fromS = 0, toS = 0;
    if (h.MsgType == kMsgTypeRecordPlayData && h.MsgSubType == kMsgSubTypeSendMore) {
      if (!m_sending) RestartPace();  // the play clock runs while data is asked for
      Grant();
      if (!m_valid && !m_done) {  // an empty span ends at the first request
        m_done = true;
        return m_stream.SendMarker(m_capture ? kPackTypeIFrameEnd : kPackTypeNoMoreData);
      }
    } else if (h.MsgType == kMsgTypeRecordPlayData && h.MsgSubType == kMsgSubTypeStopSending) {
      m_sending = false;
    } else if ((h.MsgType == kMsgTypeRecordPlayRepos || h.MsgType == kMsgTypeIFrameRepos) && ReadSpan(msg, fromS, toS)) {
      Position(fromS, toS, false);
      Grant();
      return m_stream.SendMarker(h.MsgType == kMsgTypeIFrameRepos ? kPackTypeReposDoneAlt : kPackTypeReposDone);
    } else if (h.MsgType == kMsgTypeRecordPlayControl && h.MsgSubType >= 1 && h.MsgSubType <= 9) {
      m_speed = SpeedOfCode(h.MsgSubType);
      RestartPace();
    } else if (h.MsgType == kMsgTypeRecordPlayControl && h.MsgSubType >= 20 && h.MsgSubType <= 26 &&
               ReadSpan(msg, fromS, toS)) {
      m_speed = SpeedOfCode(h.MsgSubType);
      Position(fromS, toS, true);
      Grant();
      return m_stream.SendMarker(kPackTypeReposDone);
    }
    return true;  // keep-alives (32) and anything else are only logged
  }

  Link& m_link;
  DevSimCore& m_core;
  RecordStream& m_stream;
  const RecordFrames m_frames;
  const uint32_t m_filter;
  const bool m_capture;
  const uint32_t m_window;
  const bool m_paced;
  const SteadyClock::duration m_lead;

  std::vector<FrameRun> m_runs;
  size_t m_run = 0;
  uint32_t m_k = 0;
  bool m_valid = false;  // m_run/m_k name the next frame
  bool m_done = false;   // the end marker went out
  bool m_reverse = false;
  bool m_sending = false;  // asked for data and not told to stop
  uint32_t m_credits = 0;  // frames left of the window (play_window_frames > 0)
  Speed m_speed;
  SteadyClock::time_point m_paceStart;
  uint64_t m_paceBaseUs = 0;
};

}  // namespace

void RunRecordPlayback(Link& link, const MsgBuf& open) {
  DevSimCore& core = link.Core();
  link.SetKind(LinkKind::Stream);
  const uint8_t* p = open.Payload();
  int64_t fromS = 0, toS = 0;
  if (open.PayloadSize() < kOpenBodyBytes || !ReadDateTime(p + 12, fromS) || !ReadDateTime(p + 20, toS)) {
    Refuse(link, open.head, kAckUnsupported);
    return;
  }
  const uint32_t session = LeU32(p);
  const uint32_t channel = LeU32(p + 4);
  const uint32_t filter = LeU32(p + 8);
  const uint8_t streamType = p[28];
  const std::shared_ptr<Link> login = OwningLogin(link, session);
  if (!login) {
    Refuse(link, open.head, kAckBadSession);
    return;
  }
  if (channel >= core.Config().channels.size() || streamType > kMaxStreamType) {
    Refuse(link, open.head, kAckUnsupported);
    return;
  }
  if (!login->User()->playback.test(channel)) {
    Refuse(link, open.head, kAckNoRight);
    return;
  }
  const bool capture = open.head.MsgType == kMsgTypeIFrameOpen;
  auto stream = std::make_shared<RecordStream>(link, session, channel, streamType,
                                               capture ? StreamPurpose::KeyFrames : StreamPurpose::Playback);
  RecordStreamRegistration registration(core, stream);
  if (!link.Reply(open.head, 0)) return;
  setsockopt(link.Socket().Fd(), SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  Playback playback(link, *stream, filter, capture);
  playback.Position(fromS, toS, false);
  playback.Run();
}

}  // namespace devsim
