// The saved state of the windows that hold live-view pages: one record per
// window, per live-view page in it, per grid and per occupied cell. Plain
// values, copied into and out of lists; an empty list is valid.
#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

struct StreamStatus {
  qint64 groupChannelID = 0;  // ID of the channel's group-channel row
  int videoIndex = 0;         // cell index in the grid
  int isCurSelected = 0;      // 1: the selected cell
  int isSoundOn = 0;          // 1: its sound was on
};

struct MainViewStatus {
  int screenIndex = 0;       // split-screen layout
  int screenBeginIndex = 0;  // first cell of the page of cells shown (or the enlarged one)
  int isScreenEnlarge = 0;
  int autoSwitchInterval = 0;
  int autoSwitchIndependent = 0;
  int autoSwitchIsOn = 0;
  QList<StreamStatus> streams;
};

struct ViewStatus {
  int viewType = 0;  // 1: live-view page ("Mainview"); 0: not filled
  bool isCurView = false;
  int order = 0;  // position in the registry of open pages of all windows
  QList<MainViewStatus> mainViews;
  QList<int> mapIds;
};

struct WindowStatus {
  QRect windowGeometry;  // normal geometry
  bool isFullScreen = false;
  bool isCurWindow = false;
  bool isMainWindow = false;
  int maxTabIndex = 0;  // tabs of its title bar minus 1
  QList<ViewStatus> views;
};
