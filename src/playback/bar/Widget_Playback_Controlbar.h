// The control bar of a remote playback window: the playback tool bar that
// remote and local playback share (QVPlaybackToolBar), under its name here.
#pragma once

#include "playbackparts/QVPlaybackToolBar.h"

class Widget_Playback_Controlbar : public QVPlaybackToolBar {
  Q_OBJECT

 public:
  using QVPlaybackToolBar::QVPlaybackToolBar;
};
