// Builds "A" frames for the device tests and reads back what they carry;
// collects talk frames and waits on what the test sound device played.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/audio/AudioTalkConfig.h"
#include "sdk/play/seams/TestAudioBackend.h"

namespace audiotest {

// The longest a sound test waits for the test backend to play or capture.
constexpr int kAudioWaitMs = 5000;

struct AudioFrameLayout {
  uint8_t encodeType = kQVAudioG711A;
  uint32_t sampleRate = 8000;
  uint8_t channels = 1;
  uint8_t bits = 16;
  size_t packetBytes = 160;  // codec bytes per packet
  bool prefix = false;       // each packet starts with 00 01 <words>
  uint32_t frameNo = 1;
};

// One frame (header + payload) whose packets carry `codec` in order.
std::vector<uint8_t> makeAudioFrame(const AudioFrameLayout& layout, const std::vector<uint8_t>& codec);

inline const QVFrameHead* head(const std::vector<uint8_t>& frame) {
  return reinterpret_cast<const QVFrameHead*>(frame.data());
}

enum class Duplex { Half, Full };
// A talk configuration of 16-bit samples.
AudioTalkConfig_t talkConfig(int sampleRate, int encodeType, Duplex duplex);

// Codec bytes of a frame's packets, prefixes left out.
std::vector<uint8_t> codecBytes(const std::vector<uint8_t>& frame);

std::vector<uint8_t> toBytes(const std::vector<int16_t>& samples);
std::vector<int16_t> toSamples(const std::vector<uint8_t>& bytes);

// Keeps every talk frame a capture callback hands over (from any thread).
class TalkFrameSink {
 public:
  static int Callback(int length, const char* frame, void* user);
  size_t count() const;
  std::vector<std::vector<uint8_t>> all() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::vector<uint8_t>> m_frames;
};

// Waits until the last chunk played on `output` was played at `gain`.
bool waitForLastGain(const TestAudioBackend& backend, size_t output, float gain, int timeoutMs);

}  // namespace audiotest
