// The page's side of playing several windows: the synchronous start (every
// window with found files opens its session as a group member, and the
// sessions are joined on the device of the first window that opened one),
// seeking (the synchronous session, or one window by its index), and the
// stop of everything (every window, the synchronous session and the record
// searches) when the page's tab closes or the page goes. Main thread.
#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QTime>

#include "playback/control/PlaybackWindowPort.h"
#include "playback/control/SyncPlayback.h"

class RecordSearch;

class PagePlaybackControl : public QObject {
  Q_OBJECT

 public:
  // sync: the synchronous session the control drives (not owned); search:
  // the page's record search (not owned, may be null).
  PagePlaybackControl(SyncPlayback* sync, RecordSearch* search, QObject* parent = nullptr);

  // The page's windows in list order (not owned; they outlive the control's use).
  void setWindows(const QList<PlaybackWindowPort*>& windows) { m_windows = windows; }

  // Starts the synchronous playback. Nothing when a window already plays or
  // no window has files. When the device refuses to join, the windows close
  // their sessions again and the notice goes out. True when it runs.
  bool playSynchronous();
  // The searched day at the time: the synchronous session when it runs,
  // else the first window whose index is wndIndex (-1: none).
  bool seek(const QDate& day, const QTime& time, int wndIndex);
  // Stops every window, the synchronous session and the record searches.
  void stopEverything();
  // Stops the synchronous session and every window that plays.
  void stopSynchronous();

 signals:
  void notice(const QString& text);

 private:
  SyncPlayback* m_sync;
  RecordSearch* m_search;
  QList<PlaybackWindowPort*> m_windows;
};
