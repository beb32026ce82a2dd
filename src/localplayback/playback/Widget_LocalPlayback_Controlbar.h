// The tool bar of a local playback window: snapshot, clip and zoom, shown
// under the picture while the mouse is over a playing window with files
// (the playback tool bar shared with remote playback, QVPlaybackToolBar).
// Each window makes one for itself and is its current window: the bar takes
// its state from the window when it shows, and a tool click first selects
// the window, then calls its operation. A bar without a window (the page's
// own, which mirrors a window's recording state in full screen) does
// nothing on a click. The bar itself is never shown; its inner bar goes
// into the window's layout.
#pragma once

#include <QPointer>

#include "playbackparts/QVPlaybackToolBar.h"

class Widget_LocalPlayback_Video;

class Widget_LocalPlayback_Controlbar : public QVPlaybackToolBar {
  Q_OBJECT

 public:
  explicit Widget_LocalPlayback_Controlbar(QWidget* parent);

  // The window the tools act on (null: none).
  void setCurVideoWidget(Widget_LocalPlayback_Video* window);
  Widget_LocalPlayback_Video* curWindow() const { return m_window; }
  // Hides the inner bar (telling the window once), or shows it with the
  // window's state.
  void hideControlbar(bool hide);
  // Cursor, record picture and enabled tools from the window.
  void updateControlBar(Widget_LocalPlayback_Video* window);
  // The window's state as the bar shows it.
  static PlaybackBarState stateOf(const Widget_LocalPlayback_Video* window);

 private:
  QPointer<Widget_LocalPlayback_Video> m_window;
};
