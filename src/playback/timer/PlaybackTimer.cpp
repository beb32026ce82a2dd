/*
 * Runs a handler from a QTimer: its timeout calls fire(), which invokes the stored handler if one
 * is set.
 */
#include "playback/timer/PlaybackTimer.h"

#include <QTimer>

QtPlaybackTimer::QtPlaybackTimer() : m_timer(std::make_unique<QTimer>()) {
  QObject::connect(m_timer.get(), &QTimer::timeout, [this] { fire(); });
}

// Defined here because unique_ptr needs the complete QTimer type.
QtPlaybackTimer::~QtPlaybackTimer() = default;

void QtPlaybackTimer::start(int ms, bool single) {
  m_timer->setSingleShot(single);
  m_timer->start(ms);
}

void QtPlaybackTimer::stop() { m_timer->stop(); }

bool QtPlaybackTimer::isActive() const { return m_timer->isActive(); }
