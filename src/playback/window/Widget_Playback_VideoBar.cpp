// The window's part of its control bar: the bar is made with the window,
// sits under the video area and shows while the mouse is over a playing
// window with records; the window deletes it.
#include "playback/bar/Widget_Playback_Controlbar.h"
#include "playback/window/Widget_Playback_Video.h"
#include "ui_Widget_Playback_Video.h"
#include "widgets/controls/Widget_Video_Controlbar.h"

void Widget_Playback_Video::attachControlBar() {
  m_controlBar = new Widget_Playback_Controlbar(nullptr);
  m_controlBar->hideControlbar(true);
  m_controlBar->setCurVideoWidget(this);
}

void Widget_Playback_Video::addControlBarToLayout() {
  ui->verticalLayout->addWidget(m_controlBar->getVideoControlbar());
}

void Widget_Playback_Video::showControlBar(bool show) {
  if (m_controlBar) m_controlBar->hideControlbar(!show);
}

void Widget_Playback_Video::deleteControlBar() {
  delete m_controlBar;
  m_controlBar = nullptr;
}
