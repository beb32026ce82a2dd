// Stream play instance: sound. Audio frames taken for decoding go to the
// instance's audio output while sound is open at normal speed; the output
// (re)opens its device for each new format. Volume and mute are the window's
// and outlive every device, format change and closing of the sound.
#include "sdk/play/NetStreamPlay.h"

namespace {
constexpr int kMinVolume = 0;
constexpr int kMaxVolume = 100;
}  // namespace

int CNetStreamPlay::OpenSound() {
  std::lock_guard<std::mutex> lock(m_soundMutex);
  // The device is made, or started again, by the next audio frame.
  m_soundOpen = true;
  return 0;
}

int CNetStreamPlay::CloseSound() {
  std::lock_guard<std::mutex> lock(m_soundMutex);
  if (!m_soundOpen) return 0;
  m_soundOpen = false;
  // Stops the device and forgets its format; the window's volume and mute stay.
  m_audio.Stop();
  return 0;
}

void CNetStreamPlay::PlayFetchedAudio(std::vector<QvFrameBlock>& frames) {
  if (frames.empty()) return;
  // Under the sound mutex, so that a frame fetched just before CloseSound
  // cannot start the device again after it was closed.
  std::lock_guard<std::mutex> lock(m_soundMutex);
  if (!m_soundOpen) return;
  for (const QvFrameBlock& frame : frames) m_audio.Update(frame.Head(), frame.Length());
  frames.clear();
}

int CNetStreamPlay::SetPlayVolume_s(int volume) {
  if (volume < kMinVolume || volume > kMaxVolume) return -1;
  return m_audio.SetVolume(volume);
}

int CNetStreamPlay::GetPlayVolume_s() { return m_audio.GetVolume(); }

int CNetStreamPlay::SetMute_s(bool mute) { return m_audio.SetMute(mute); }

int CNetStreamPlay::GetMute_s() { return m_audio.GetMute() ? 1 : 0; }
