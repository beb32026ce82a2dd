// The replay of a channel's loop on one live stream: video at the stream's
// frame rate (and its sound every 40 ms when configured), each frame with a
// fresh frame number and time, cut into packs and handed to the transport.
#include "devsim/DevSimLiveStream.h"

#include <algorithm>
#include <cstring>

#include "devsim/DevSimCore.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgHead.h"
#include "sdk/net/msg/Sha256.h"

using namespace qvnet;

namespace devsim {
namespace {

// While the simulator is silent, RunLiveStream looks again at the fault after each step of this
// length, so sending resumes roughly 20 ms at most after silence is lifted.
constexpr int kSilentStepMs = 20;

// Arming and taking both map the frame type here, so they cannot disagree on the counter. Null for
// another type makes ArmDropPack do nothing and TakeDropPack return false.
std::atomic<uint32_t>* DropCounter(uint8_t type, std::atomic<uint32_t>& i, std::atomic<uint32_t>& p,
                                   std::atomic<uint32_t>& a) {
  switch (type) {
    case kQVFrameI: return &i;
    case kQVFrameP: return &p;
    case kQVFrameA: return &a;
    default: return nullptr;
  }
}

// A failed exchange reloads v, so the loop tests for zero again before the next try. The counter
// therefore cannot wrap below zero: with 1 left and two callers, just one gets true.
bool TakeOne(std::atomic<uint32_t>& n) {
  uint32_t v = n.load();
  while (v > 0)
    if (n.compare_exchange_weak(v, v - 1)) return true;
  return false;
}

}  // namespace

// Sends one frame with the faults armed on the stream; false when the
// stream is to end (the transport failed or the frame was cut on purpose).
bool SendStreamFrame(LiveStream& stream, const std::vector<uint8_t>& frame, uint32_t packBytes, int32_t picture) {
  // Taking the fault clears it, so one arming damages one frame.
  const PackFault fault = stream.TakePackFault();
  std::vector<uint8_t> packs = CutIntoPacks(frame, packBytes, fault);
  const uint8_t type = frame.size() > 4 ? frame[4] : 0;
  const bool drop = stream.TakeDropPack(type);
  // With packs starting at 0, 1000 and 2000 the run is cut to 2000 bytes, which removes the third.
  // A frame of a single pack shrinks to nothing.
  if (drop) packs.resize(PackOffsets(packs).back());  // without its last pack
  const bool cut = stream.TakeCloseMidFrame();
  // Recorded before the send, so that the entry is there by the time a client can deliver the
  // frame. The size is taken after a dropped pack was removed, which keeps streamEnd in step with
  // the bytes that go out.
  stream.RecordFrame(frame, packs.size(), fault == PackFault::None && !drop && !cut, picture);
  if (cut) {
    stream.SendPacks(packs, LiveStream::Cut::MidFrame);
    return false;
  }
  // The only pack was dropped: nothing to send, but the stream goes on.
  if (packs.empty()) return true;
  if (stream.SendPacks(packs, LiveStream::Cut::None)) {
    stream.RecordBytesSent(packs.size());
    return true;
  }
  // The frame was recorded before the send failed, possibly as whole, so that entry is corrected
  // now.
  stream.MarkLastFrameCut();
  return false;
}

LiveStream::LiveStream(uint32_t id, uint32_t session, uint32_t channel, uint8_t streamType,
                       StreamTransport transport)
    : m_id(id), m_session(session), m_channel(channel), m_streamType(streamType), m_transport(transport) {
  m_record.id = id;
  m_record.session = session;
  m_record.channel = channel;
  m_record.streamType = streamType;
  m_record.transport = transport;
}

void LiveStream::ArmDropPack(uint8_t frameType, uint32_t count) {
  // Counts add up: arming 2 and then 3 before a frame is sent drops the last pack of 5 frames.
  if (std::atomic<uint32_t>* n = DropCounter(frameType, m_dropI, m_dropP, m_dropA)) *n += count;
}

bool LiveStream::TakeDropPack(uint8_t frameType) {
  std::atomic<uint32_t>* n = DropCounter(frameType, m_dropI, m_dropP, m_dropA);
  return n != nullptr && TakeOne(*n);
}

void LiveStream::SetPeerText(const std::string& peer) {
  std::lock_guard<std::mutex> lock(m_recordMutex);
  m_record.peer = peer;
}

void LiveStream::SetPurpose(StreamPurpose purpose) {
  std::lock_guard<std::mutex> lock(m_recordMutex);
  m_record.purpose = purpose;
}

// Copies the header fields and hashes the frame before taking the lock, so that a thread calling
// Record does not wait for the digest.
void LiveStream::RecordFrame(const std::vector<uint8_t>& frame, size_t packBytes, bool whole, int32_t picture) {
  SentFrame f;
  f.sentAt = SteadyClock::now();
  f.picture = picture;
  QVFrameHead head{};
  // The copy is bounded by the frame's size; header fields beyond a short frame stay zero.
  std::memcpy(&head, frame.data(), std::min(frame.size(), sizeof head));
  f.frameNo = head.FrameNo;
  f.frameType = head.FrameType;
  f.bytes = static_cast<uint32_t>(frame.size());
  f.whole = whole;
  SHA256 sha;
  sha.update(frame.data(), frame.size());
  sha.final(f.sha256.data());
  std::lock_guard<std::mutex> lock(m_recordMutex);
  // bytesSent does not yet include this frame: after 5000 bytes, a frame of 1200 pack bytes ends
  // at 6200. This needs RecordBytesSent to have run for the frame before.
  f.streamEnd = m_record.bytesSent + packBytes;
  ++m_record.framesSent;
  // framesSent goes on counting once the list is full, and MarkLastFrameCut compares the two.
  if (m_record.frames.size() < kSentFramesKept) m_record.frames.push_back(f);
}

void LiveStream::RecordBytesSent(size_t bytes) {
  std::lock_guard<std::mutex> lock(m_recordMutex);
  m_record.bytesSent += bytes;
}

void LiveStream::MarkLastFrameCut() {
  std::lock_guard<std::mutex> lock(m_recordMutex);
  // The sizes differ once a frame was counted but not kept; back() would then be an older frame
  // that did go out, and must keep its mark.
  if (!m_record.frames.empty() && m_record.frames.size() == m_record.framesSent) m_record.frames.back().whole = false;
}

void LiveStream::MarkEnded() {
  std::lock_guard<std::mutex> lock(m_recordMutex);
  m_record.ended = true;
}

SentStream LiveStream::Record() const {
  std::lock_guard<std::mutex> lock(m_recordMutex);
  return m_record;
}

// Walks from head to head, each step being the head, its extension and its payload. The heads are
// copied out because they may start at unaligned addresses.
std::vector<size_t> PackOffsets(const std::vector<uint8_t>& packs) {
  std::vector<size_t> offsets;
  size_t pos = 0;
  while (pos + sizeof(PackHead) <= packs.size()) {
    offsets.push_back(pos);
    PackHead head;
    std::memcpy(&head, packs.data() + pos, sizeof head);
    pos += sizeof head + head.ExtensionBytes() + head.PackSize;
  }
  return offsets;
}

// Each round waits for the earlier of the next video and sound times, checks that the login still
// lives, and then sends at most one frame of each kind that is due. A round that runs late finds
// its next wait already over and so catches up.
void RunLiveStream(DevSimCore& core, LiveStream& stream) {
  const uint32_t channel = stream.Channel();
  const uint8_t type = stream.StreamType();
  const StreamProfile& profile = core.Profile(channel, type);
  const std::shared_ptr<const EncodedLoop> video = core.Video(channel, type);
  const std::shared_ptr<const AudioLoop> audio = core.Audio(channel);
  const uint32_t packBytes = core.Config().packBytes;
  // The loop index below is taken modulo the frame count, so an empty loop must not get further.
  if (!video || video->frames.empty()) return;

  const SteadyClock::time_point start = SteadyClock::now();
  const uint64_t wallBase = WallNowUs();
  uint64_t pausedUs = 0;  // silence shifts the whole schedule
  uint64_t videoSent = 0, audioSent = 0;
  size_t loopIndex = 0;
  // Computed from the count instead of adding a rounded interval, so rounding errors do not pile
  // up: at 30 fps the frames fall at 0, 33333, 66666 and 100000 us.
  auto videoOffsetUs = [&] { return pausedUs + videoSent * 1000000 / profile.fps; };
  auto audioOffsetUs = [&] { return pausedUs + audioSent * kAudioFrameUs; };

  for (;;) {
    uint64_t nextUs = videoOffsetUs();
    if (audio) nextUs = std::min(nextUs, audioOffsetUs());
    if (!stream.WaitUntil(start + std::chrono::microseconds(nextUs))) return;
    const std::shared_ptr<Link> login = core.FindSession(stream.Session());
    if (!login || !login->Alive()) return;
    if (core.Faults().Silent()) {
      const SteadyClock::time_point t0 = SteadyClock::now();
      if (!stream.WaitUntil(t0 + std::chrono::milliseconds(kSilentStepMs))) return;
      // The measured time is added, not the nominal step, since a wait can overrun. Without this
      // shift, all frames missed during the silence would go out in a burst afterwards.
      pausedUs +=
          static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - t0).count());
      continue;
    }
    const uint64_t nowUs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count());
    if (nowUs >= videoOffsetUs()) {
      // Only the picture restarts; videoSent runs on, so frame numbers and times stay continuous.
      if (stream.TakeForceIFrame()) loopIndex = 0;  // the loop starts with a key frame
      const std::vector<uint8_t> frame = BuildVideoFrame(video->frames[loopIndex], profile, channel,
                                                         static_cast<uint32_t>(videoSent + 1),
                                                         wallBase + videoOffsetUs(), video->key.fisheye);
      if (!SendStreamFrame(stream, frame, packBytes, static_cast<int32_t>(loopIndex))) return;
      ++videoSent;
      loopIndex = (loopIndex + 1) % video->frames.size();
    }
    if (audio && nowUs >= audioOffsetUs()) {
      const std::vector<uint8_t> frame =
          BuildAudioFrame(audio->frames[audioSent % audio->frames.size()], audio->codec, channel,
                          static_cast<uint32_t>(audioSent + 1), wallBase + audioOffsetUs());
      if (!SendStreamFrame(stream, frame, packBytes)) return;
      ++audioSent;
    }
  }
}

}  // namespace devsim
