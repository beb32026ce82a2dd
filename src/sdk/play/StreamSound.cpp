#include "sdk/play/StreamSound.h"

namespace {
constexpr int kMinVolume = 0;
constexpr int kMaxVolume = 100;
}  // namespace

int CStreamSound::Open() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The device is made, or started again, by the next audio frame.
  m_open = true;
  return 0;
}

int CStreamSound::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return 0;
  m_open = false;
  // Stops the device and forgets its format; the window's volume and mute stay.
  m_audio.Stop();
  return 0;
}

void CStreamSound::Play(std::vector<QVFrameBlock>& frames) {
  if (frames.empty()) return;
  // Under the sound mutex, so that a frame fetched just before Close cannot
  // start the device again after it was closed.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) return;
  for (const QVFrameBlock& frame : frames) m_audio.Update(frame.Head(), frame.Length());
  frames.clear();
}

int CStreamSound::SetVolume(int volume) {
  if (volume < kMinVolume || volume > kMaxVolume) return -1;
  return m_audio.SetVolume(volume);
}

void CStreamSound::Restore(const StreamSoundState& state) {
  if (!state.open) return;
  Open();
  SetVolume(state.volume);
  SetMute(state.mute);
}
