/*
 * Builds audio frames for tests, takes them apart again and collects the frames handed to a talk
 * callback. makeAudioFrame cuts codec bytes into packets behind one frame head, and codecBytes
 * joins the packet data that the reader finds in such a frame. TalkFrameSink may be filled on one
 * thread and read on another, so its frame list is touched only under its mutex.
 */
#include "AudioFrames.h"

#include <cmath>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"

namespace audiotest {

std::vector<uint8_t> makeAudioFrame(const AudioFrameLayout& layout, const std::vector<uint8_t>& codec) {
  std::vector<uint8_t> payload;
  // packetBytes must not be 0 for non-empty input, or the loop would never advance. The last
  // packet may be short: 400 bytes at 160 give 160, 160 and 80.
  for (size_t pos = 0; pos < codec.size(); pos += layout.packetBytes) {
    const size_t n = std::min(layout.packetBytes, codec.size() - pos);
    if (layout.prefix) {
      // The length is counted in 16-bit words, low byte first: 160 bytes give 80, so the prefix is
      // 00 01 50 00.
      const uint16_t words = static_cast<uint16_t>(n / 2);
      payload.insert(payload.end(), {0x00, 0x01, static_cast<uint8_t>(words & 0xFF), static_cast<uint8_t>(words >> 8)});
    }
    payload.insert(payload.end(), codec.begin() + static_cast<std::ptrdiff_t>(pos),
                   codec.begin() + static_cast<std::ptrdiff_t>(pos + n));
  }
  QVFrameHead h = QVMakeFrameHead(kQVFrameA, layout.encodeType, layout.frameNo, static_cast<uint32_t>(payload.size()), 0);
  h.AudioHead.SampleRate = layout.sampleRate;
  h.AudioHead.Channels = layout.channels;
  h.AudioHead.BitsPerSample = layout.bits;
  // Covers the prefix as well, so 160 becomes 164. A short last packet does not change it.
  h.AudioHead.PackLen = static_cast<uint16_t>(layout.packetBytes + (layout.prefix ? 4 : 0));
  std::vector<uint8_t> frame(sizeof h + payload.size());
  std::memcpy(frame.data(), &h, sizeof h);
  if (!payload.empty()) std::memcpy(frame.data() + sizeof h, payload.data(), payload.size());
  return frame;
}

AudioTalkConfig_t talkConfig(int sampleRate, int encodeType, Duplex duplex) {
  AudioTalkConfig_t config{};
  config.sampleRate = sampleRate;
  config.bitsPerSample = 16;
  config.encodeType = encodeType;
  config.halfDuplex = duplex == Duplex::Half ? 1 : 0;
  return config;
}

std::vector<uint8_t> codecBytes(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> out;
  // The frame must hold at least a whole head, or the unsigned subtraction would wrap.
  QVAudioPacketReader reader(*head(frame), frame.data() + kQVFrameHeadSize, frame.size() - kQVFrameHeadSize);
  QVAudioPacket packet;
  while (reader.Next(&packet)) out.insert(out.end(), packet.data, packet.data + packet.size);
  return out;
}

std::vector<uint8_t> toBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

std::vector<int16_t> toSamples(const std::vector<uint8_t>& bytes) {
  // An odd last byte is dropped: 5 bytes give 2 samples, and the copy takes 4.
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

int TalkFrameSink::Callback(int length, const char* frame, void* user) {
  auto* self = static_cast<TalkFrameSink*>(user);
  std::lock_guard<std::mutex> lock(self->m_mutex);
  // Copied by length, since audio data may contain zero bytes.
  self->m_frames.emplace_back(frame, frame + length);
  return 0;
}

size_t TalkFrameSink::count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frames.size();
}

std::vector<std::vector<uint8_t>> TalkFrameSink::all() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The copy is made under the lock, so the caller can go through it while more frames arrive.
  return m_frames;
}

bool waitForLastGain(const TestAudioBackend& backend, size_t output, float gain, int timeoutMs) {
  return backend.WaitUntil(
      [&] {
        const auto chunks = backend.OutputAt(output).chunks;
        // Only the newest chunk counts, so earlier ones may still carry the old gain.
        return !chunks.empty() && std::abs(chunks.back().gain - gain) < 1e-4f;
      },
      timeoutMs);
}

}  // namespace audiotest
