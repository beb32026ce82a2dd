/*
 * Puts one playback and one capture device behind a single mutex and creates each when first
 * needed. Received frames go through Update, which restarts playback when the format changes and
 * then passes the frame on; talk goes through ConfigureTalk or RegisterCallback and then Start.
 * Volume and mute are held here, because a stopped device forgets its own.
 */
#include "sdk/play/audio/AudioRenderWrapper.h"

#include "sdk/base/QvLog.h"

AudioRenderWrapper::AudioRenderWrapper(std::shared_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {}

AudioRenderWrapper::~AudioRenderWrapper() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_capture) m_capture->Stop();
  if (m_playback) m_playback->Stop();
  m_capture.reset();
  m_playback.reset();
}

std::shared_ptr<AudioBackend> AudioRenderWrapper::Backend() const {
  // Evaluated at each device creation, so a newly installed backend reaches the next device but
  // not the existing ones.
  return m_backend ? m_backend : QvAudioBackend();
}

int AudioRenderWrapper::Start() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An instance that only plays has no capture device, so this counts as success.
  if (!m_capture) return 0;
  const int result = m_capture->Start();
  if (result != 0) QvLogWrite(QV_LOG_WARNING, "audio: talk capture does not start");
  return result;
}

int AudioRenderWrapper::Stop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Waits for the capture thread with m_mutex held; a talk callback that called into the wrapper
  // would deadlock here.
  if (m_capture) m_capture->Stop();
  if (m_playback) m_playback->Stop();
  // Zeros match no playable format, so the next accepted frame restarts playback and applies the
  // window's settings again.
  m_lastChannels = m_lastBits = m_lastRate = 0;
  return 0;
}

int AudioRenderWrapper::Update(const QVFrameHead* frame, size_t length) {
  if (frame == nullptr || length < kQVFrameHeadSize || frame->FrameType != kQVFrameA) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  const int channels = frame->AudioHead.Channels;
  const int bits = frame->AudioHead.BitsPerSample;
  const int rate = static_cast<int>(frame->AudioHead.SampleRate);
  AudioFormat format;
  format.channels = channels;
  format.bitsPerSample = bits;
  format.sampleRate = rate;
  if (!format.IsPlayable()) return -1;  // no device for 0 channels or an absurd rate
  if (!m_playback || channels != m_lastChannels || bits != m_lastBits || rate != m_lastRate) {
    m_lastChannels = channels;
    m_lastBits = bits;
    m_lastRate = rate;
    if (m_playback) {
      // A change from 8000 to 16000 Hz, for example, drops the queued sound and the decoded
      // backlog; the queue opens at the new rate on the next write. Stop also resets the device's
      // volume and mute, so they are set after it.
      m_playback->Stop();
      m_playback->Start();
    } else {
      m_playback = std::make_unique<AudioQueuePlay>(Backend());
    }
    // The window's settings survive every restart of the device.
    m_playback->SetVolume(m_volume);
    m_playback->SetMute(m_mute);
  }
  return m_playback->Update(frame, length);
}

void AudioRenderWrapper::EnsureCaptureDeviceLocked() {
  if (!m_capture) m_capture = std::make_unique<AudioQueueRecord>(Backend());
}

void AudioRenderWrapper::ConfigureTalk(const AudioTalkConfig_t& config) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_talkParameter = config.halfDuplex;
  EnsureCaptureDeviceLocked();
  // Type 38 has a G.726 rate (32000) and is kept; 40 has none and becomes G.711 A-law.
  const int encodeType = AudioG726RateOf(config.encodeType) != 0 ? config.encodeType : kQVAudioG711A;
  m_capture->SetCaptureFormat(1, config.bitsPerSample, config.sampleRate, encodeType);
}

int AudioRenderWrapper::StartTalk(const AudioTalkConfig_t& config) {
  // Each call locks m_mutex itself; the mutex is not recursive, so it must not be held here.
  ConfigureTalk(config);
  return Start();
}

void AudioRenderWrapper::RegisterCallback(AudioTalkFrameCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_mutex);
  EnsureCaptureDeviceLocked();
  // A format set by ConfigureTalk is kept, so the two calls may come in either order. Stop clears
  // the format but not the callback, so talk must be configured again before the next Start.
  if (m_capture->CaptureFormat().IsEmpty()) m_capture->SetCaptureFormat(1, 16, 8000, kQVAudioG711A);
  m_capture->SetCaptureCallback(callback, user);
}

int AudioRenderWrapper::SetVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_volume = volume;
  return m_playback ? m_playback->SetVolume(volume) : 0;
}

// The wrapper's values are the window's: they equal the device's while it
// plays and stay when the device stops (a stopped device is back at 50).
int AudioRenderWrapper::GetVolume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_volume;
}

int AudioRenderWrapper::SetMute(bool mute) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mute = mute;
  return m_playback ? m_playback->SetMute(mute) : 0;
}

bool AudioRenderWrapper::GetMute() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_mute;
}

int AudioRenderWrapper::TalkParameter() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_talkParameter;
}

// The wrapper keeps ownership, so the pointer is good only while the wrapper lives; it is null
// before the first playable frame.
AudioQueuePlay* AudioRenderWrapper::PlaybackDevice() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_playback.get();
}

AudioQueueRecord* AudioRenderWrapper::CaptureDevice() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_capture.get();
}
