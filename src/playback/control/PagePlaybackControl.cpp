#include "playback/control/PagePlaybackControl.h"

#include "playback/search/RecordSearch.h"

PagePlaybackControl::PagePlaybackControl(SyncPlayback* sync, RecordSearch* search, QObject* parent)
    : QObject(parent), m_sync(sync), m_search(search) {
  connect(m_sync, &SyncPlayback::joinFailed, this, [this](const QString& text) {
    // Windows left playing on their own sessions would look synchronous
    // without being so: they close them.
    for (PlaybackWindowPort* w : m_windows)
      if (w->isPlaying()) w->stop();
    emit notice(text);
  });
}

bool PagePlaybackControl::playSynchronous() {
  for (PlaybackWindowPort* w : m_windows)
    if (w->isPlaying()) return false;
  QList<void*> sessions;
  devBase* device = nullptr;
  for (PlaybackWindowPort* w : m_windows) {
    if (!w->hasRecords()) continue;
    w->play(true);
    if (w->session() == nullptr) continue;
    sessions.append(w->session());
    // The sessions join on the device of the first window that opened one
    // (window 0 may have no channel at all).
    if (device == nullptr) device = w->device();
  }
  if (sessions.isEmpty()) return false;
  return m_sync->start(device, sessions);
}

bool PagePlaybackControl::seek(const QDate& day, const QTime& time, int wndIndex) {
  if (m_sync->isRunning()) return m_sync->seek(day, time) >= 0;
  if (wndIndex == -1) return false;
  for (PlaybackWindowPort* w : m_windows) {
    if (w->windowIndex() != wndIndex) continue;
    w->seek(time);
    return true;
  }
  return false;
}

void PagePlaybackControl::stopSynchronous() {
  m_sync->stop();
  for (PlaybackWindowPort* w : m_windows)
    if (w->isPlaying()) w->stop();
}

void PagePlaybackControl::stopEverything() {
  stopSynchronous();
  if (m_search != nullptr) m_search->stopAll();
}
