/*
 * Turns an alarm type into one of three sound settings and plays the file that setting names.
 * play() looks for an output device first, then for the file, and makes its single QSoundEffect
 * only once both are there. settingsKey() and soundFile() group the types in the same way, so a
 * change to one switch belongs in the other too.
 */
#include "alarm/linkage/QVAlarmSound.h"

#include <QAudioDeviceInfo>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "alarm/linkage/QVAlarmLinkageLog.h"
#include "settings/QVAppSettings.h"

QVAlarmSound::QVAlarmSound() = default;
// Defined here because the unique_ptr needs the complete QSoundEffect to delete it; the header
// only declares that class.
QVAlarmSound::~QVAlarmSound() = default;

QString QVAlarmSound::settingsKey(ALARM_TYPE foldedType) {
  switch (foldedType) {
    case ALARM_IO: return QStringLiteral("sound/alarminput");
    case ALARM_VIDEO_LOSS:
    case ALARM_PIR: return QStringLiteral("sound/videoexception");
    default: return QStringLiteral("sound/motiondetection");
  }
}

QString QVAlarmSound::soundFile(ALARM_TYPE foldedType) {
  QVAppSettings* settings = QVAppSettings::instance();
  if (!settings) return QString();
  switch (foldedType) {
    case ALARM_IO: return settings->soundAlarmInput.value();
    case ALARM_VIDEO_LOSS:
    case ALARM_PIR: return settings->soundVideoException.value();
    default: return settings->soundMotionDetection.value();
  }
}

bool QVAlarmSound::play(ALARM_TYPE foldedType) {
  // Asked on every call, so a device plugged in later is used.
  if (QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty()) {
    if (!m_silenceLogged) qCInfo(lcAlarmLinkage) << "no audio output device: alarm sounds stay silent";
    m_silenceLogged = true;
    return false;
  }
  const QString file = soundFile(foldedType);
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    qCWarning(lcAlarmLinkage) << "alarm sound file missing:" << file;
    return false;
  }
  if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
  const QUrl source = QUrl::fromLocalFile(file);
  // The effect outlives the call, so the source is set only when the file differs from the last
  // one.
  if (m_effect->source() != source) m_effect->setSource(source);
  m_effect->play();
  return true;
}
