/*
 * Converts between audio frames and 16-bit PCM for the devices built on it, which bring the queue.
 * For playback, Update decodes a frame's packets into m_pcm and writes them out in 960-byte pieces
 * once a cushion has built up. For capture, OnCapturedBytes collects PCM in the same buffer and
 * encodes it into talk frames of two packets for the callback. m_mutex guards the formats, codecs
 * and buffer, and m_enabled gates both paths.
 */
#include "sdk/play/audio/BaseAudio.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvLog.h"

BaseAudio::BaseAudio(AudioDeviceMode mode) : m_mode(mode) {
  g711_init(&m_alawDecoder, kG711ALaw);
  g711_init(&m_ulawDecoder, kG711MuLaw);
  g711_init(&m_alawEncoder, kG711ALaw);
  std::memset(m_talkFrame, 0, sizeof m_talkFrame);
}

BaseAudio::~BaseAudio() {
  g726_free(m_g726Decoder);
  g726_free(m_g726Encoder);
}

int BaseAudio::Start() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cushion = true;
  }
  m_enabled = true;
  // Playback opens nothing yet: its format comes with the first frame, and the first Write starts
  // the queue.
  return m_mode == AudioDeviceMode::Capture ? StartQueue() : 0;
}

int BaseAudio::Stop() {
  // Cleared first so that a capture callback in flight does nothing more;
  // the queue is stopped without our lock, since its thread may wait for it.
  m_enabled = false;
  const int result = StopQueue();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Cleared only after the queue is down, so no capture callback can add to it afterwards. With
  // the formats emptied too, the next frame sets the playback format afresh, and capture needs a
  // new SetCaptureFormat.
  m_pcm.Clear();
  m_playback = AudioFormat{};
  m_capture = AudioFormat{};
  m_cushion = true;
  return result;
}

AudioFormat BaseAudio::PlaybackFormat() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_playback;
}

AudioFormat BaseAudio::CaptureFormat() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_capture;
}

void BaseAudio::SetCaptureFormat(int channels, int bitsPerSample, int sampleRate, int encodeType) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (bitsPerSample != kAudioPcmBits) {
    // The encoders take 16-bit samples; capture is always opened that way.
    QvLogWrite(QV_LOG_WARNING, "audio: capture uses 16-bit samples (asked for %d)", bitsPerSample);
  }
  m_capture.channels = channels;
  m_capture.bitsPerSample = kAudioPcmBits;
  m_capture.sampleRate = sampleRate;
  m_capture.encodeType = encodeType;
  const int rate = AudioG726RateOf(encodeType);
  // G.726 adapts to the sound it has coded, so a new talk gets a new encoder. G.711 codes each
  // sample by itself, and the encoder from the constructor serves throughout.
  if (rate != 0) {
    g726_free(m_g726Encoder);
    m_g726Encoder = g726_init(nullptr, rate, 0, kG726PackedMsbFirst);
  }
}

void BaseAudio::SetCaptureCallback(AudioTalkFrameCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_callback = callback;
  m_callbackUser = user;
}

// Runs with m_mutex held, when a frame's encode type differs from the current one. PCM left from
// the old type is dropped and the cushion builds up again.
void BaseAudio::SelectPlaybackDecoder(const QVFrameHead& frame) {
  m_playback.encodeType = frame.EncodeType;
  m_pcm.Clear();
  m_cushion = true;
  const int rate = AudioG726RateOf(frame.EncodeType);
  if (rate != 0) {
    g726_free(m_g726Decoder);
    m_g726Decoder = g726_init(nullptr, rate, 0, kG726PackedMsbFirst);
  }
  QvLogWrite(QV_LOG_INFO, "audio: channels %d, bits %d, rate %u, encode type %d", frame.AudioHead.Channels,
              frame.AudioHead.BitsPerSample, frame.AudioHead.SampleRate, frame.EncodeType);
}

int BaseAudio::DecodePacket(const uint8_t* data, size_t size) {
  // Decodes straight into the space Update has reserved in m_pcm; nothing counts as written until
  // Update commits the returned number of samples.
  int16_t* out = reinterpret_cast<int16_t*>(m_pcm.BeginWrite());
  switch (m_playback.encodeType) {
    case kQVAudioG711A:
      return static_cast<int>(g711_decode(&m_alawDecoder, out, data, static_cast<unsigned>(size)));
    case kQVAudioG711U:
      return static_cast<int>(g711_decode(&m_ulawDecoder, out, data, static_cast<unsigned>(size)));
    case kQVAudioG726_16:
    case kQVAudioG726_24:
    case kQVAudioG726_32:
    case kQVAudioG726_40:
      if (m_g726Decoder == nullptr) return 0;
      return g726_decode(m_g726Decoder, out, data, static_cast<int>(size));
    default:
      return 0;  // not played: silence
  }
}

int BaseAudio::Update(const QVFrameHead* frame, size_t length) {
  if (!m_enabled) return 0;
  if (frame == nullptr || length < kQVFrameHeadSize || frame->FrameType != kQVFrameA) return -1;
  // Cannot wrap, as length is at least the header size: 200 bytes with a 40-byte header leave 160.
  const size_t payloadBytes = length - kQVFrameHeadSize;
  if (payloadBytes < frame->FrameSize) return -1;  // cut short: never read past what arrived

  std::lock_guard<std::mutex> lock(m_mutex);
  if (frame->EncodeType != m_playback.encodeType) SelectPlaybackDecoder(*frame);
  // Zero until a frame has set the format, and again after Stop. Later frames do not change these
  // fields; AudioRenderWrapper stops the device when they differ.
  if (m_playback.channels == 0) {
    m_cushion = true;
    m_playback.channels = frame->AudioHead.Channels;
    m_playback.bitsPerSample = frame->AudioHead.BitsPerSample;
    m_playback.sampleRate = static_cast<int>(frame->AudioHead.SampleRate);
  }

  // Whole packets only: PackLen 0 or a trailing partial packet decode nothing
  // beyond the complete packets.
  const uint8_t* payload = reinterpret_cast<const uint8_t*>(frame) + kQVFrameHeadSize;
  QVAudioPacketReader packets(*frame, payload, frame->FrameSize);
  const bool decodable = m_playback.encodeType == kQVAudioG711A || m_playback.encodeType == kQVAudioG711U ||
                         (AudioG726RateOf(m_playback.encodeType) != 0 && m_g726Decoder != nullptr);
  if (decodable) {
    // 8 output bytes per input byte: four samples per byte at 16 kbit/s.
    m_pcm.ensureWritableBytes(static_cast<size_t>(frame->FrameSize) * 8 + 16);
    QVAudioPacket packet;
    while (packets.Next(&packet)) {
      const int samples = DecodePacket(packet.data, packet.size);
      if (samples <= 0) return -1;  // what decoded before stays buffered
      // The decoders count samples and the buffer counts bytes: 160 samples commit 320 bytes.
      m_pcm.hasWritten(static_cast<size_t>(samples) * sizeof(int16_t));
    }
  }
  if (packets.Truncated()) {
    QvLogWrite(QV_LOG_WARNING, "audio: frame %u has a partial packet (FrameSize %u, PackLen %u)", frame->FrameNo,
                frame->FrameSize, frame->AudioHead.PackLen);
    if (packets.PacketCount() == 0) return -1;  // not one whole packet (PackLen 0 or above FrameSize)
  }

  // Holds output back only at the beginning or after a new encode type; once passed, later frames
  // play without waiting for the cushion.
  if (m_cushion && m_pcm.ReadableBytes() < kAudioCushionBytes) return 0;
  m_cushion = false;
  // 2000 buffered bytes give two writes and leave 80 for the next frame. A piece the device drops
  // is consumed as well, so a full queue does not make m_pcm grow.
  while (m_pcm.ReadableBytes() >= kAudioQueueBufferBytes) {
    // Runs with m_mutex held, so an implementation of Write must not call PlaybackFormat or
    // another method that locks it.
    Write(m_pcm.Peek(), kAudioQueueBufferBytes);
    m_pcm.hasRead(kAudioQueueBufferBytes);
  }
  return 0;
}

void BaseAudio::OnCapturedBytes(const uint8_t* pcm, size_t length) {
  if (!m_enabled) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pcm.Append(pcm, length);
  // Only whole talk frames are encoded; the rest waits for the next captured buffer.
  while (m_pcm.ReadableBytes() >= kTalkFramePcmBytes) {
    int16_t samples[kTalkFramePcmBytes / 2];
    std::memcpy(samples, m_pcm.Peek(), kTalkFramePcmBytes);  // the buffer holds bytes, not aligned samples
    if (!EncodeAndDeliver(samples)) {
      // The same samples would fail again at the next call, so the backlog is dropped instead of
      // growing with each buffer.
      m_pcm.Clear();
      return;
    }
    m_pcm.hasRead(kTalkFramePcmBytes);
  }
}

// Returns the number of encoded bytes, or 0 when the capture type has no encoder here, which is so
// for everything but A-law and the G.726 types.
size_t BaseAudio::EncodeHalf(const int16_t* samples, uint8_t* out) {
  if (m_capture.encodeType == kQVAudioG711A) {
    return g711_encode(&m_alawEncoder, out, samples, kTalkPacketSamples);
  }
  if (AudioG726RateOf(m_capture.encodeType) != 0 && m_g726Encoder != nullptr) {
    return static_cast<size_t>(g726_encode(m_g726Encoder, out, samples, static_cast<int>(kTalkPacketSamples)));
  }
  return 0;
}

// Builds the frame in m_talkFrame as header, then two packets, each a prefix followed by encoded
// bytes. The second packet starts right behind the first, so its place depends on how many bytes
// the encoder returned.
bool BaseAudio::EncodeAndDeliver(const int16_t* samples) {
  uint8_t* payload = m_talkFrame + kQVFrameHeadSize;
  const size_t first = EncodeHalf(samples, payload + kTalkPacketPrefixBytes);
  if (first == 0) return false;
  uint8_t* second = payload + kTalkPacketPrefixBytes + first;
  const size_t secondBytes = EncodeHalf(samples + kTalkPacketSamples, second + kTalkPacketPrefixBytes);
  if (secondBytes == 0) return false;
  payload[0] = 0x00;
  payload[1] = 0x01;
  // The length is stored in units of two bytes, low byte first: 160 encoded bytes become 80,
  // written as 0x50 0x00.
  PutLeU16(payload + 2, static_cast<uint16_t>(first / 2));
  second[0] = 0x00;
  second[1] = 0x01;
  PutLeU16(second + 2, static_cast<uint16_t>(secondBytes / 2));
  // Tested after encoding, so the G.726 encoder follows the sound even without a listener; the
  // frame counter advances only for delivered frames.
  if (m_callback == nullptr) return true;  // nobody listens: dropped

  // The size covers both prefixes and payloads but not the header. The time is rounded down to a
  // multiple of 1000, so 1234567 becomes 1234000.
  QVFrameHead head = QVMakeFrameHead(kQVFrameA, static_cast<uint8_t>(m_capture.encodeType), ++m_frameCounter,
                                     static_cast<uint32_t>(2 * kTalkPacketPrefixBytes + first + secondBytes),
                                     (QvWallNowUs() / 1000) * 1000);
  head.AudioHead.SampleRate = static_cast<uint32_t>(m_capture.sampleRate);
  head.AudioHead.Channels = static_cast<uint8_t>(m_capture.channels);
  head.AudioHead.BitsPerSample = static_cast<uint8_t>(m_capture.bitsPerSample);
  head.AudioHead.PackLen = static_cast<uint16_t>(secondBytes + kTalkPacketPrefixBytes);
  std::memcpy(m_talkFrame, &head, sizeof head);
  // Called with m_mutex held, so the callback must not use a method that locks it. The next frame
  // overwrites m_talkFrame, so a receiver that needs the data later has to copy it.
  m_callback(static_cast<int>(kQVFrameHeadSize + head.FrameSize), reinterpret_cast<const char*>(m_talkFrame),
             m_callbackUser);
  return true;
}
