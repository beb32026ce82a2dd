/*
 * Runs the simulator's side of a two-way talk: one talk slot, frames rebuilt from the client's
 * packs, then an echo or a heartbeat. TalkState::TryBegin gives an accepted talk its number, and
 * RunTalk carries that number through its loop, polling the socket, feeding packs to
 * TalkFrameBuilder and recording the outcome in TalkState. RunTalk does not release the slot
 * itself, so its caller has to call End with the same number afterwards. TalkState is shared
 * between threads and each of its methods holds m_mutex; the builder belongs to a single RunTalk
 * call and needs no lock.
 */
#include "devsim/DevSimTalk.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLiveStream.h"

namespace devsim {
namespace {

constexpr uint32_t kSmallChunk = 1400;
constexpr uint32_t kLargeChunk = 8192;
// Bounds the buffer a pack header can ask for: 128 packs of 8192 bytes just fit, as do 748 of
// 1400, while 749 of 1400 (1048600 bytes) are refused.
constexpr uint32_t kMaxTalkFrameBytes = 1u << 20;

// Puts the client's packs back together: one frame at a time, every pack in
// its slot, the frame whole when each PackNo has arrived once and the sizes
// agree with the frame header.
class TalkFrameBuilder {
 public:
  enum class Result { Pending, Whole, Bad };

  // Takes one pack. Packs of a frame may come in any order, since PackNo picks the slot; a new
  // FrameNo drops whatever frame was being built. After Whole, Frame() holds the result until the
  // next pack begins another frame.
  Result Add(const PackHead& head, const uint8_t* data) {
    const uint32_t chunk = (head.CodingExt & 0x03) != 0 ? kLargeChunk : kSmallChunk;
    if (!m_active || head.FrameNo != m_frameNo) {
      // Read before Begin, which overwrites m_missing and m_active.
      const bool abandoned = m_active && m_missing > 0;
      Begin(head, chunk);
      if (abandoned) {
        m_pendingBad = true;
      }
    }
    if (!m_active) return Result::Bad;
    // These checks also keep the copy below inside m_bytes: the slot exists and the data is no
    // longer than the slot. A repeated PackNo is refused because it would lower m_missing twice
    // for one slot.
    if (head.PackNum != m_packNum || chunk != m_chunk || head.PackNo >= m_packNum || head.PackSize > m_chunk ||
        m_seen[head.PackNo]) {
      m_active = false;
      return Result::Bad;
    }
    m_seen[head.PackNo] = true;
    std::memcpy(m_bytes.data() + size_t(head.PackNo) * m_chunk, data, head.PackSize);
    // Only the last pack may be short, and it can arrive before others, so its size is kept until
    // the total is worked out. Three packs of chunk 1400 with a last one of 200 bytes give 2 *
    // 1400 + 200 = 3000.
    if (head.PackNo + 1u == m_packNum) m_lastSize = head.PackSize;
    if (--m_missing > 0) return Result::Pending;
    m_active = false;
    const size_t total = size_t(m_packNum - 1) * m_chunk + m_lastSize;
    if (total < kQVFrameHeadSize) return Result::Bad;
    QVFrameHead frameHead;
    std::memcpy(&frameHead, m_bytes.data(), sizeof frameHead);
    // A short pack in the middle leaves zeros in its slot and is not noticed there; the total
    // still counts that slot as full and has to match the size in the frame header.
    if (kQVFrameHeadSize + size_t(frameHead.FrameSize) != total) return Result::Bad;
    m_bytes.resize(total);
    return Result::Whole;
  }

  // A frame left unfinished when the next began.
  bool TakeAbandoned() { return std::exchange(m_pendingBad, false); }
  const std::vector<uint8_t>& Frame() const { return m_bytes; }

 private:
  void Begin(const PackHead& head, uint32_t chunk) {
    m_frameNo = head.FrameNo;
    m_packNum = head.PackNum;
    m_chunk = chunk;
    m_missing = head.PackNum;
    m_lastSize = 0;
    // Computed in 64 bits so that the comparison with the limit cannot wrap; nothing is allocated
    // for a frame that fails it.
    const uint64_t span = uint64_t(head.PackNum) * chunk;
    m_active = head.PackNum > 0 && span <= kMaxTalkFrameBytes;
    if (!m_active) return;
    m_bytes.assign(span, 0);
    m_seen.assign(head.PackNum, false);
  }

  bool m_active = false;
  bool m_pendingBad = false;
  uint32_t m_frameNo = 0;
  uint16_t m_packNum = 0;
  uint32_t m_chunk = kSmallChunk;
  uint32_t m_missing = 0;
  uint32_t m_lastSize = 0;
  std::vector<uint8_t> m_bytes;
  std::vector<bool> m_seen;
};

// The client has shut its side of the socket down or reset it.
bool PeerClosed(int fd) {
  if (fd < 0) return false;
  // A zero timeout makes this a pure look at the state: it neither waits nor reads, so packs still
  // queued stay there for the talk's own thread.
  pollfd p{fd, POLLRDHUP, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool SendHeartbeat(Link& link) {
  PackHead heartbeat{};
  heartbeat.PackType = kPackTypeDualtalkHeartbeat;
  return link.SendRaw(reinterpret_cast<const uint8_t*>(&heartbeat), sizeof heartbeat);
}

}  // namespace

uint64_t TalkState::TryBegin(bool configuredBusy, uint16_t openType, uint32_t channel, int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The running talk's socket stays open until its End (its link closes it
  // after that), so the descriptor is still that talk's here.
  if (m_record.running && PeerClosed(m_currentFd)) m_record.running = false;
  if (m_record.running || configuredBusy || m_commandedBusy) {
    ++m_record.refusedBusy;
    return 0;
  }
  m_record.running = true;
  // An end request aimed at the previous talk must not end this one.
  m_endRequested = false;
  ++m_record.opened;
  m_record.lastOpenType = openType;
  m_record.lastChannel = channel;
  // The count of accepted talks doubles as the talk's number, so numbers start at 1 and 0 stays
  // free to mean refused.
  m_current = m_record.opened;
  m_currentFd = fd;
  return m_current;
}

void TalkState::End(uint64_t talk) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A talk whose client had closed may have been replaced in TryBegin while its thread was still
  // finishing; its late End must not free the newer talk's slot.
  if (talk != m_current) return;
  m_record.running = false;
  m_currentFd = -1;
}

bool TalkState::RequestEnd() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_endRequested = m_record.running;
  return m_endRequested;
}

bool TalkState::TakeEndRequest(uint64_t talk) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (talk != m_current) return false;
  // Reading the request clears it, so one RequestEnd ends one talk.
  const bool end = m_endRequested;
  m_endRequested = false;
  return end;
}

void TalkState::SetBusy(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_commandedBusy = on;
}

void TalkState::ArmDropFirstPack(uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dropFirstPack = count;
}

bool TalkState::TakeDropFirstPack() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_dropFirstPack == 0) return false;
  --m_dropFirstPack;
  return true;
}

void TalkState::RecordFrame(const std::vector<uint8_t>& frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_record.framesReceived;
  // Past the limit frames are still counted but no longer stored, which bounds the memory of a
  // long talk.
  if (m_record.frames.size() < kTalkFramesKept) m_record.frames.push_back(frame);
}

void TalkState::RecordBadFrame() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_record.badFrames;
}

void TalkState::RecordHeartbeatReceived() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_record.heartbeatsReceived;
}

void TalkState::RecordHeartbeatSent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_record.heartbeatsSent;
}

void TalkState::RecordEcho() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_record.framesEchoed;
}

TalkRecord TalkState::Record() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_record;
}

void RunTalk(Link& link, uint16_t openType, uint32_t session, uint64_t talk) {
  DevSimCore& core = link.Core();
  TalkState& state = core.Talk();
  const bool halfDuplex = openType == kMsgTypeDualtalkHalfDuplex;
  // Zero means no heartbeats, both outside half duplex and when the configuration sets it to 0.
  const uint32_t heartbeatMs = halfDuplex ? core.Config().talkHeartbeatMs : 0;
  const uint32_t packBytes = core.Config().packBytes;
  auto pack = std::make_unique<PackBuf>();
  TalkFrameBuilder builder;
  SteadyClock::time_point nextHeartbeat = SteadyClock::now() + std::chrono::milliseconds(heartbeatMs);

  for (;;) {
    if (core.Stopping() || link.Closing() || state.TakeEndRequest(talk)) return;
    const std::shared_ptr<Link> login = core.FindSession(session);
    if (!login || !login->Alive()) return;
    if (heartbeatMs != 0 && SteadyClock::now() >= nextHeartbeat) {
      // The next time is set even while the device is silent; otherwise it would stay in the past,
      // the wait below would be 0 and the loop would spin.
      nextHeartbeat = SteadyClock::now() + std::chrono::milliseconds(heartbeatMs);
      if (!core.Faults().Silent()) {
        if (!SendHeartbeat(link)) return;
        state.RecordHeartbeatSent();
      }
    }
    int waitMs = kWatchStepMs;
    if (heartbeatMs != 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(nextHeartbeat - SteadyClock::now()).count();
      // Waits at most one watch step, so the stop, login and end-request checks at the top run
      // regularly even when the client sends nothing. With 30 ms left to a heartbeat the wait is
      // 30 ms or the step, whichever is shorter.
      waitMs = static_cast<int>(std::max<long long>(0, std::min<long long>(left, kWatchStepMs)));
    }
    pollfd p{link.Socket().Fd(), POLLIN, 0};
    const int rc = poll(&p, 1, waitMs);
    if (rc < 0 && errno != EINTR) return;
    if (rc <= 0) continue;
    // Closed by the client, failed, or not a valid pack: the talk ends.
    if (link.Socket().RecvPack(*pack) != 1) return;
    if (pack->head.PackType == kPackTypeDualtalkHeartbeat) {
      state.RecordHeartbeatReceived();
      continue;
    }
    if (pack->head.PackType != 0) continue;
    const TalkFrameBuilder::Result result = builder.Add(pack->head, pack->PackData());
    if (builder.TakeAbandoned()) state.RecordBadFrame();
    if (result == TalkFrameBuilder::Result::Bad) state.RecordBadFrame();
    if (result != TalkFrameBuilder::Result::Whole) continue;
    state.RecordFrame(builder.Frame());
    // The frame is recorded before this point, so half duplex and a silent device still show what
    // they received.
    if (halfDuplex || core.Faults().Silent()) continue;
    const std::vector<uint8_t> packs = CutIntoPacks(builder.Frame(), packBytes, PackFault::None);
    size_t skip = 0;
    if (state.TakeDropFirstPack()) {
      // The packs lie back to back, each a PackHead followed by PackSize bytes, so the first
      // header tells where the second pack begins; min keeps the offset within the buffer.
      PackHead first;
      std::memcpy(&first, packs.data(), sizeof first);
      skip = std::min(packs.size(), sizeof first + first.PackSize);
    }
    if (!link.SendRaw(packs.data() + skip, packs.size() - skip)) return;
    state.RecordEcho();
  }
}

}  // namespace devsim
