/*
 * Drives the title's time with two timers that raise the same signal, a quick one until the first
 * valid time and a slow one throughout.
 */
#include "playbackparts/PlaybackTitleClock.h"

#include <QLabel>
#include <QTimer>

PlaybackTitleClock::PlaybackTitleClock(QLabel* label, QObject* parent)
    : QObject(parent), m_label(label), m_tick(new QTimer(this)), m_firstTime(new QTimer(this)) {
  m_tick->setInterval(kTickMs);
  m_firstTime->setInterval(kFirstTimeMs);
  connect(m_tick, &QTimer::timeout, this, &PlaybackTitleClock::due);
  connect(m_firstTime, &QTimer::timeout, this, &PlaybackTitleClock::due);
  m_label->clear();
}

void PlaybackTitleClock::start() {
  m_tick->start();
  m_firstTime->start();
}

void PlaybackTitleClock::halt() {
  m_tick->stop();
  m_firstTime->stop();
}

void PlaybackTitleClock::stop() {
  halt();
  m_label->clear();
}

QDateTime PlaybackTitleClock::show(const QString& text) {
  const QDateTime time = QDateTime::fromString(text, QLatin1String(kTimeFormat));
  // A placeholder with month 0 fails to parse, so the quick timer keeps running and the label
  // stays as it was.
  if (!time.isValid()) return {};
  m_firstTime->stop();
  m_label->setText(text);
  return time;
}
