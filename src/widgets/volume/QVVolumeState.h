// The volume control's two states, sound off (initial) and sound on, and
// what each operator action asks the control to do: which icon to show,
// whether to report the sound switch and whether to ask for a volume.
#pragma once

#include <optional>

class QVVolumeState {
 public:
  struct Effects {
    std::optional<bool> soundSwitched;  // report SoundControlReq with this
    std::optional<int> volume;          // report setVolumeReq with this
  };

  bool soundOn() const { return m_soundOn; }

  // The sound button: flips the state; the volume is not reported.
  Effects button();
  // The slider moved to `value`: above 0 switches sound on and reports the
  // volume; 0 switches it off and reports no volume.
  Effects slider(int value);
  // Sets the state without reporting anything.
  void set(bool on) { m_soundOn = on; }

 private:
  bool m_soundOn = false;
};
