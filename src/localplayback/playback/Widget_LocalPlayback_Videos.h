// The container of the local playback page's windows: a widget whose grid
// layout the page fills on every layout change, the right-click menu of the
// page's current window (play, stop, snapshot, record, fisheye, full
// screen), enabled from the window's state and the operator's rights, and a
// full-screen mode in which it leaves the page's stacked widget as a
// borderless window over the screen and hides the main window (back on a
// second request or Escape). It holds no playback logic: every entry calls
// the current window or tells the page.
#pragma once

#include <QPointer>
#include <QWidget>

#include "playbackparts/PlaybackGridMenu.h"

class QMenu;
class QStackedWidget;
class QVWidgetAction;
class Widget_LocalPlayback_Video;

class Widget_LocalPlayback_Videos : public QWidget, public PlaybackGridMenuHolder {
  Q_OBJECT

 public:
  explicit Widget_LocalPlayback_Videos(QWidget* parent = nullptr);

  void setCurSelWnd(Widget_LocalPlayback_Video* w) { m_pCurSelWnd = w; }
  Widget_LocalPlayback_Video* curSelWnd() const { return m_pCurSelWnd; }
  // Playing: play off; stop, record and snapshot on; fisheye on outside full screen.
  void updateAllBtnState(bool playing);
  // Enters full screen, or leaves it.
  void doFullscreen();
  bool isFullScreen() const { return m_bFullScreen; }

  // The text id the record and full-screen entries show now.
  int recordTextId() const { return m_recordText; }
  int fullScreenTextId() const { return m_bFullScreen ? kTextLeaveFullScreen : kTextFullScreen; }

  static constexpr int kTextFullScreen = 99;
  static constexpr int kTextLeaveFullScreen = 205;
  static constexpr int kTextRecord = 207;
  static constexpr int kTextStopRecording = 272;
  static constexpr int kTextStartRecording = 263;

 signals:
  void exitFullscreen();
  void openFisheyeRequest();
  void openFullscreenRequest(bool on);
  void onVideoPlayStateChange(bool playing);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Init();
  void CreateConnection();
  void prepareMenu();
  void setRecordLook(bool recording);

  bool m_bFullScreen = false;
  int m_recordText = kTextRecord;
  QPointer<QStackedWidget> m_pStackedWidget;
  // Guarded: the page deletes its windows before the grid.
  QPointer<Widget_LocalPlayback_Video> m_pCurSelWnd;
};
