// The sound of one channel: a steady tone (300 Hz + 100 Hz x channel) as
// G.711 A-law or mu-law at 8000 Hz, mono, encoded once through libavcodec
// into a loop of one second. A frame carries 40 ms: two packets of 160
// samples, each behind the 4-byte packet prefix 00 01 50 00 (PackLen 164,
// FrameSize 328).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

constexpr uint32_t kAudioSampleRate = 8000;
constexpr uint32_t kAudioPacketSamples = 160;
constexpr uint32_t kAudioPacketsPerFrame = 2;
constexpr uint32_t kAudioPackLen = kAudioPacketSamples + 4;
constexpr uint32_t kAudioFrameBytes = kAudioPackLen * kAudioPacketsPerFrame;
constexpr uint32_t kAudioFrameUs = 1000000 * kAudioPacketSamples * kAudioPacketsPerFrame / kAudioSampleRate;  // 40 ms
constexpr uint32_t kAudioFramesPerLoop = 25;

struct AudioLoop {
  AudioCodec codec = AudioCodec::None;
  uint32_t toneHz = 0;
  std::vector<std::vector<uint8_t>> frames;  // payloads of kAudioFrameBytes
};

uint32_t ChannelToneHz(uint32_t channel);

// Cached per codec and channel; null with a reason on failure.
std::shared_ptr<const AudioLoop> GetAudioLoop(AudioCodec codec, uint32_t channel, std::string& error);

}  // namespace devsim
