// Common part of the playback and capture devices: the formats, the codecs,
// the PCM buffer, decoding received audio frames for playback, and encoding
// captured sound into talk frames.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/audio/AudioFormat.h"
#include "sdk/play/audio/AudioTalkConfig.h"
#include "sdk/play/audio/QVAudioBuffer.h"
#include "sdk/play/audio/codec/g711.h"
#include "sdk/play/audio/codec/g726.h"

enum class AudioDeviceMode : int {
  Playback = 2,
  Capture = 4,
};

// Playback waits for this much sound before its first write (120 ms at
// 8 kHz, 16-bit mono) and then writes in queue-buffer chunks.
constexpr size_t kAudioCushionBytes = 1920;
// One talk frame: 960 captured samples, two packets of 480.
constexpr size_t kTalkFramePcmBytes = 1920;
constexpr size_t kTalkPacketSamples = 480;
constexpr size_t kTalkPacketPrefixBytes = 4;
// Largest packet payload: 480 G.711 bytes.
constexpr size_t kTalkFrameMaxPayload = 2 * (kTalkPacketPrefixBytes + kTalkPacketSamples);

class BaseAudio {
 public:
  explicit BaseAudio(AudioDeviceMode mode);
  virtual ~BaseAudio();
  BaseAudio(const BaseAudio&) = delete;
  BaseAudio& operator=(const BaseAudio&) = delete;

  // Device operations (playback overrides them; the defaults answer -1).
  virtual int Write(const uint8_t* pcm, size_t length) { return -1; }
  virtual int SetVolume(int volume) { return -1; }
  virtual int GetVolume() { return -1; }
  virtual int SetMute(bool mute) { return -1; }
  virtual int GetMute() { return -1; }

  // Enables the device; a capture device also starts its queue (its result).
  // A playback queue starts with its first write.
  int Start();
  // Disables the device, stops its queue, empties the buffer and forgets the
  // formats. Returns the queue's stop result.
  int Stop();

  // Plays one "A" frame of `length` bytes (header included). 0, or -1 when
  // the frame is malformed or a packet does not decode.
  int Update(const QVFrameHead* frame, size_t length);

  // Capture configuration (see AudioRenderWrapper).
  void SetCaptureFormat(int channels, int bitsPerSample, int sampleRate, int encodeType);
  void SetCaptureCallback(AudioTalkFrameCallback callback, void* user);

  AudioDeviceMode Mode() const { return m_mode; }
  AudioFormat PlaybackFormat() const;
  AudioFormat CaptureFormat() const;
  bool Enabled() const { return m_enabled; }

 protected:
  virtual int StartQueue() = 0;
  virtual int StopQueue() = 0;

  // The playback format; valid inside Write, which runs during Update.
  const AudioFormat& PlaybackFormatInWrite() const { return m_playback; }

  // Captured-bytes step, on the input queue's thread.
  void OnCapturedBytes(const uint8_t* pcm, size_t length);

 private:
  void SelectPlaybackDecoder(const QVFrameHead& frame);
  // Decodes one packet at the buffer's write index; samples written, or -1
  // when the type has a decoder but the packet yields nothing.
  int DecodePacket(const uint8_t* data, size_t size);
  bool EncodeAndDeliver(const int16_t* samples);  // 960 samples
  size_t EncodeHalf(const int16_t* samples, uint8_t* out);

  const AudioDeviceMode m_mode;
  mutable std::mutex m_mutex;  // everything below except m_enabled
  AudioFormat m_playback;
  AudioFormat m_capture;
  QVAudioBuffer m_pcm;
  bool m_cushion = true;
  AudioTalkFrameCallback m_callback = nullptr;
  void* m_callbackUser = nullptr;
  g711_state_t m_alawDecoder{};
  g711_state_t m_ulawDecoder{};
  g726_state_t* m_g726Decoder = nullptr;
  g711_state_t m_alawEncoder{};
  g726_state_t* m_g726Encoder = nullptr;
  uint32_t m_frameCounter = 0;
  alignas(8) uint8_t m_talkFrame[kQVFrameHeadSize + kTalkFrameMaxPayload];
  std::atomic<bool> m_enabled{true};
};
