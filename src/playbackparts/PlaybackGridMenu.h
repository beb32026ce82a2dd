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

// What a playback window grid holds of its menu and offers its page: the
// menu and its entries, made once by makePlaybackGridMenu.
class PlaybackGridMenuHolder {
 public:
  QMenu* menu() const { return m_gridMenu.menu; }
  QVWidgetAction* playAction() const { return m_gridMenu.play; }
  QVWidgetAction* stopAction() const { return m_gridMenu.stop; }
  QVWidgetAction* snapAction() const { return m_gridMenu.snap; }
  QVWidgetAction* recordAction() const { return m_gridMenu.record; }
  QVWidgetAction* fisheyeAction() const { return m_gridMenu.fisheye; }
  QVWidgetAction* fullScreenAction() const { return m_gridMenu.fullScreen; }

 protected:
  PlaybackGridMenu m_gridMenu;
};
