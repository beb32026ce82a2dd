/*
 * Works out what to report for a button press or slider value; slider() reports a switch only when
 * the state really flips.
 */
#include "widgets/volume/QVVolumeState.h"

QVVolumeState::Effects QVVolumeState::button() {
  m_soundOn = !m_soundOn;
  return {m_soundOn, std::nullopt};
}

QVVolumeState::Effects QVVolumeState::slider(int value) {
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
