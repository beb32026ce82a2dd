// The container of the remote playback page's windows: a plain widget with a
// grid layout into which the page places its playback windows for the
// chosen split. On top of that it offers a context menu for the page's
// current window (play, stop, snapshot, record, fisheye, full screen),
// enabled from the window's state, synchronous playback and the operator's
// rights; a full-screen mode in which it leaves the page's stacked widget as
// a borderless window over the screen and hides the main window (back on a
// second request or Escape); and a confirmation when it is closed as a
// window, which logs out of the devices. It holds no playback logic: every
// action calls the current window or tells the page.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "playbackparts/PlaybackGridMenu.h"

class QMenu;
class QStackedWidget;
class QVWidgetAction;
class Widget_Playback_Video;

class Widget_Playback_Videos : public QWidget, public PlaybackGridMenuHolder {
  Q_OBJECT

 public:
  explicit Widget_Playback_Videos(QWidget* parent = nullptr);

  void setCurSelWnd(Widget_Playback_Video* w);
  Widget_Playback_Video* curSelWnd() const;
  void setCurPlayMode(bool on) { m_bSyncPlayMode = on; }
  bool isSyncPlayMode() const { return m_bSyncPlayMode; }
  void updateAllBtnState(bool playing);
  // Enters full screen, or leaves it.
  void doFullscreen();
  bool isFullScreen() const { return m_bFullScreen; }

  // The picture the record entry shows now.
  const QString& recordPicture() const { return m_recordPicture; }

 signals:
  void exitFullscreen();
  void openFisheyeRequest();
  void openFullscreenRequest(bool on);
  void onVideoPlayStateChange(bool playing);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Init();
  void CreateConnection();
  void setRecordLook(bool recording);
  void setFullScreenText();
  void onPlay();
  void onStop();
  void onRecord();
  void onSnap();
  void onFisheye();
  void onFullScreen();
  void enterFullScreen();
  void leaveFullScreen();

  bool m_bFullScreen = false;
  bool m_bSyncPlayMode = false;
  QPointer<QStackedWidget> m_pStackedWidget;
  // Guarded: the page may delete a window while the grid still names it.
  QPointer<Widget_Playback_Video> m_pCurSelWnd;
  QString m_recordPicture;
};
