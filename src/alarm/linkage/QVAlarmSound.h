// The alarm sound: the sound file the settings name for a folded alarm type,
// played once, asynchronously, through QtMultimedia. Without an audio
// output device it stays silent and says so once in the log.
#pragma once

#include <QString>
#include <memory>

#include "alarm/types/AlarmType.h"

class QSoundEffect;

class QVAlarmSound {
 public:
  QVAlarmSound();
  ~QVAlarmSound();

  // The settings key of a folded type's sound file.
  static QString settingsKey(ALARM_TYPE foldedType);
  // The file the settings name for the type.
  static QString soundFile(ALARM_TYPE foldedType);
  // Plays the type's sound; false when nothing could be played.
  bool play(ALARM_TYPE foldedType);

 private:
  std::unique_ptr<QSoundEffect> m_effect;
  bool m_silenceLogged = false;
};
