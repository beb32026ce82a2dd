/*
 * Collects the frames a talk delivers and builds the parameters and frames that the talk tests
 * use. TalkParam registers OnData with the recorder as user pointer, so the recorder must outlive
 * the talk. OnData appends a copy of each frame under the frame lock and wakes WaitForFrames, and
 * Frames hands out a copy taken under the same lock.
 */
#include "TalkTestUtil.h"

#include <chrono>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QVFrameHead.h"

namespace talktest {

void TalkRecorder::OnData(const void* frame, uint32_t length, void* user) {
  // The pointer was made from the StatusRecorder base, so it must go back through that type; a
  // direct cast to TalkRecorder could give a wrong address.
  auto* self = static_cast<TalkRecorder*>(static_cast<conntest::StatusRecorder*>(user));
  {
    std::lock_guard<std::mutex> lock(self->m_frameLock);
    const auto* bytes = static_cast<const uint8_t*>(frame);
    self->m_frames.emplace_back(bytes, bytes + length);
  }
  self->m_frameCond.notify_all();
}

std::vector<std::vector<uint8_t>> TalkRecorder::Frames() const {
  std::lock_guard<std::mutex> lock(m_frameLock);
  return m_frames;
}

bool TalkRecorder::WaitForFrames(size_t count, uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_frameLock);
  return m_frameCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frames.size() >= count; });
}

QVNetDualtalkParam TalkParam(uint8_t newProtocol, uint8_t fullDuplex, uint8_t analogAudio, TalkRecorder& recorder,
                             OwnStatus ownStatus, uint32_t channel) {
  QVNetDualtalkParam p;
  std::memset(&p, 0, sizeof p);
  p.dataCallback = &TalkRecorder::OnData;
  p.user = recorder.User();
  p.newProtocol = newProtocol;
  p.fullDuplex = fullDuplex;
  p.analogAudio = analogAudio;
  p.channel = channel;
  if (ownStatus == OwnStatus::Yes) p.statusCallback = &conntest::StatusRecorder::OnStatus;
  return p;
}

std::vector<uint8_t> TalkFrame(uint32_t frameNo, uint8_t fill, uint16_t codesPerPacket) {
  const size_t kCodes = codesPerPacket;
  QVFrameHead h = QVMakeFrameHead(kQVFrameA, kQVAudioG711A, frameNo, static_cast<uint32_t>(2 * (4 + kCodes)),
                                  1767225600000000ull + frameNo * 120000ull);
  h.AudioHead.SampleRate = 8000;
  h.AudioHead.Channels = 1;
  h.AudioHead.BitsPerSample = 16;
  h.AudioHead.PackLen = static_cast<uint16_t>(4 + kCodes);
  std::vector<uint8_t> frame(sizeof h);
  std::memcpy(frame.data(), &h, sizeof h);
  for (int p = 0; p < 2; ++p) {
    // The last two prefix bytes are half the code count, low byte first: 480 codes give 240, so F0
    // 00, and 1500 give 750, so EE 02.
    frame.insert(frame.end(), {0x00, 0x01, static_cast<uint8_t>((kCodes / 2) & 0xFF), static_cast<uint8_t>(kCodes / 512)});
    frame.insert(frame.end(), kCodes, fill);
  }
  return frame;
}

}  // namespace talktest
