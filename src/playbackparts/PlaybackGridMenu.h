// The context menu of a playback window grid, the same on both playback
// pages: play, stop, snapshot, record, fisheye and, after a separator, full
// screen, each with the skin's picture. The menu is a child of its parent.
#pragma once

class QMenu;
class QVWidgetAction;
class QWidget;

struct PlaybackGridMenu {
  QMenu* menu = nullptr;
  QVWidgetAction* play = nullptr;
  QVWidgetAction* stop = nullptr;
  QVWidgetAction* snap = nullptr;
  QVWidgetAction* record = nullptr;
  QVWidgetAction* fisheye = nullptr;
  QVWidgetAction* fullScreen = nullptr;
};

PlaybackGridMenu makePlaybackGridMenu(QWidget* parent);
