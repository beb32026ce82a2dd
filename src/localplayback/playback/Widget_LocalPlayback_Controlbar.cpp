/*
 * Turns clicks on the shared tool bar into operations on one playback window, and reads that
 * window's state back into the bar. The window is held by a guarded pointer, so a deleted window
 * turns the clicks into no-ops.
 */
#include "localplayback/playback/Widget_LocalPlayback_Controlbar.h"

#include "core/services/Model_ServiceLocator.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "widgets/controls/Widget_Video_Controlbar.h"

Widget_LocalPlayback_Controlbar::Widget_LocalPlayback_Controlbar(QWidget* parent) : QVPlaybackToolBar(parent) {
  // The shared bar signals only while it has a window.
  connect(this, &QVPlaybackToolBar::snapRequested, this, [this] {
    if (!m_window) return;
    m_window->setSelected(true);
    m_window->capture();
  });
  connect(this, &QVPlaybackToolBar::recordRequested, this, [this] {
    if (!m_window) return;
    m_window->setSelected(true);
    m_window->record();
    // Read back from the window, since the click may start or end a recording, or fail to.
    updateRecordState(m_window->isRecording());
  });
  connect(this, &QVPlaybackToolBar::zoomRequested, this, [this] {
    if (!m_window) return;
    m_window->setSelected(true);
    m_window->zoom();
    updateControlBar(m_window);
  });
  connect(this, &QVPlaybackToolBar::entered, this, [this](bool shown, int height) {
    if (m_window) m_window->controlBarEnter(shown, height);
  });
}

void Widget_LocalPlayback_Controlbar::setCurVideoWidget(Widget_LocalPlayback_Video* window) {
  m_window = window;
  // The base keeps its own window and signals nothing without it, so both must be set together.
  QVPlaybackToolBar::setCurVideoWidget(window);
}

PlaybackBarState Widget_LocalPlayback_Controlbar::stateOf(const Widget_LocalPlayback_Video* window) {
  PlaybackBarState state;
  // No window gives the default state.
  if (!window) return state;
  state.playing = window->isPlaying();
  state.recording = window->isRecording();
  state.zooming = window->isZoomOn();
  state.zoomable = Model_ServiceLocator::isSupportVideoZoom(window->getChannel());
  return state;
}

void Widget_LocalPlayback_Controlbar::hideControlbar(bool hide) {
  // Refreshed before the base shows the bar, so it appears with the current state.
  if (!hide && m_window) setWindowState(stateOf(m_window));
  QVPlaybackToolBar::hideControlbar(hide);
}

// Reads the window passed in, not m_window, so a bar without a window can still mirror one.
void Widget_LocalPlayback_Controlbar::updateControlBar(Widget_LocalPlayback_Video* window) {
  if (!window) return;
  QVPlaybackToolBar::updateControlBar(stateOf(window));
  updateBtnZoomState();
}
