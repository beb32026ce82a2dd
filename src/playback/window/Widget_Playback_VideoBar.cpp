// The window's part of its control bar: the bar is made with the window,
// sits under the video area and shows while the mouse is over a playing
// window with records; the window gives it its state, takes its requests
// and deletes it.
#include "core/services/Model_ServiceLocator.h"
#include "playback/bar/Widget_Playback_Controlbar.h"
#include "playback/window/Widget_Playback_Video.h"
#include "ui_Widget_Playback_Video.h"
#include "widgets/controls/Widget_Video_Controlbar.h"

void Widget_Playback_Video::attachControlBar() {
  m_controlBar = new Widget_Playback_Controlbar(nullptr);
  m_controlBar->hideControlbar(true);
  m_controlBar->setCurVideoWidget(this);
  // Each button selects its window first.
  connect(m_controlBar, &Widget_Playback_Controlbar::snapRequested, this, [this] {
    setSelected(true);
    capture();
  });
  connect(m_controlBar, &Widget_Playback_Controlbar::recordRequested, this, [this] {
    setSelected(true);
    record();
    if (m_controlBar) m_controlBar->updateRecordState(m_bRecording);
  });
  connect(m_controlBar, &Widget_Playback_Controlbar::zoomRequested, this, [this] {
    setSelected(true);
    videoZoom();
  });
  connect(m_controlBar, &Widget_Playback_Controlbar::entered, this, &Widget_Playback_Video::controlBarEnter);
}

void Widget_Playback_Video::addControlBarToLayout() {
  ui->verticalLayout->addWidget(m_controlBar->getVideoControlbar());
}

PlaybackBarState Widget_Playback_Video::controlBarState() const {
  PlaybackBarState state;
  state.playing = m_bPlaying;
  state.recording = m_bRecording;
  state.zooming = m_bZoom;
  state.zoomable = Model_ServiceLocator::isSupportVideoZoom(m_channel);
  return state;
}

void Widget_Playback_Video::showControlBar(bool show) {
  if (!m_controlBar) return;
  if (show) m_controlBar->setWindowState(controlBarState());
  m_controlBar->hideControlbar(!show);
}

void Widget_Playback_Video::deleteControlBar() {
  delete m_controlBar;
  m_controlBar = nullptr;
}
