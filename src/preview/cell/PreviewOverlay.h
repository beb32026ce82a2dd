// The overlay state of a live cell as its draw callback sees it. The player
// calls the callback on its render thread for every picture while the main
// thread changes marks, zoom and picture handles: every read and write is
// under one mutex, and the session is detached here before it is stopped,
// so a callback never draws with a session, device object or picture that
// a stop frees. The player is told whenever what the callback draws changes
// and runs the callback only then (it draws the same again over the
// pictures in between), so a cell whose marks stay as they are costs its
// pictures nothing.
#pragma once

#include <QList>
#include <functional>
#include <mutex>

#include "preview/cell/PreviewOverlayPlan.h"
#include "wrapper/qt/DevSessionView.h"

class PreviewOverlay {
 public:
  struct Pictures {
    QList<void*> standard;
    QList<void*> second;
  };

  // Main thread: the open session (its handle's view), drawn on through
  // the device object that opened it.
  void attach(const DevSessionView& session);
  // Main thread: forgets the session and hands back its uploaded pictures;
  // a callback still running finishes first, later ones draw nothing.
  Pictures detach();
  void setStandardPictures(const QList<void*>& pictures);
  void setSecondPictures(const QList<void*>& pictures);
  bool hasStandardPictures() const;
  bool hasSecondPictures() const;
  // Main thread: changes the state under the lock.
  void change(const std::function<void(previewoverlay::OverlayState&)>& edit);
  previewoverlay::OverlayState state() const;
  // Left edge of the alarm mark drawn last (0: none).
  int alarmLeft() const;

  // Render thread: draws the marks into the current picture.
  void draw();

 private:
  // Lock held: tells the player that the callback draws something else now.
  void drawingChangedLocked();

  mutable std::mutex m_mutex;
  previewoverlay::OverlayState m_state;
  DevSessionView m_session;
  Pictures m_pictures;
  int m_alarmLeft = 0;
};
