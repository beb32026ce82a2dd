// Linear PCM formats of the audio devices and the audio encode types.
#pragma once

#include <cstddef>
#include <cstdint>

// Both device queues work in buffers of this size; ten per queue.
constexpr size_t kAudioQueueBufferBytes = 960;
constexpr int kAudioQueueBufferCount = 10;

// Decoders and encoders work on signed 16-bit samples.
constexpr int kAudioPcmBits = 16;

struct AudioFormat {
  int channels = 0;
  int bitsPerSample = 0;
  int sampleRate = 0;
  int encodeType = 0;  // audio EncodeType of the frame header

  bool IsEmpty() const { return channels == 0 && bitsPerSample == 0 && sampleRate == 0; }
  // A format a sound device can be opened with (16-bit samples always).
  bool IsPlayable() const { return channels >= 1 && channels <= 8 && sampleRate >= 1000 && sampleRate <= 192000; }
  size_t BytesPerFrame() const { return static_cast<size_t>(channels) * (kAudioPcmBits / 8); }
  size_t BytesPerSecond() const { return BytesPerFrame() * static_cast<size_t>(sampleRate); }
};

// Bit rate of a G.726 encode type (36..39), or 0 for any other type.
inline int AudioG726RateOf(int encodeType) {
  switch (encodeType) {
    case 36: return 16000;
    case 37: return 24000;
    case 38: return 32000;
    case 39: return 40000;
    default: return 0;
  }
}
