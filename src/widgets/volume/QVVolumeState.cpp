#include "widgets/volume/QVVolumeState.h"

QvVolumeState::Effects QvVolumeState::button() {
  m_soundOn = !m_soundOn;
  return {m_soundOn, std::nullopt};
}

QvVolumeState::Effects QvVolumeState::slider(int value) {
  Effects effects;
  if (value != 0) {
    if (!m_soundOn) {
      m_soundOn = true;
      effects.soundSwitched = true;
    }
    effects.volume = value;
  } else if (m_soundOn) {
    m_soundOn = false;
    effects.soundSwitched = false;
  }
  return effects;
}
