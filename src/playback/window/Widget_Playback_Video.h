// One window of the remote playback page: a framed cell with a title bar
// (window name, play time, speed text) over a video area that the player
// renders into. It plays one channel of one device at a time on its own
// remote playback session, keeps the play time in its title and on the time
// line, changes the play mode, seeks, switches the sound, follows the
// session's status events, is selected by a click, swaps places with another
// window of its page by drag and drop and takes channels dropped from the
// page's channel tree. Clips, snapshots, zoom and the fisheye mouse control
// of the same window are in Widget_Playback_VideoCapture.cpp.
//
// Main thread only, except drawCallback, which the player calls on its own
// thread for every picture: it reads nothing of the window but DrawState,
// a copy the main thread keeps under m_drawMutex (updateDrawState).
#pragma once

#include <QByteArray>
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTime>
#include <mutex>

#include "playbackparts/PlaybackBarState.h"
#include "playbackparts/PlaybackWindowState.h"
// devBase.h brings the player's qv_rect and the fisheye modes.
#include "wrapper/qt/DevSessionHandle.h"

class QMimeData;
class QTimer;
class QvIndexObject;
class Widget_Playback_Controlbar;
class Widget_Playback_TimeCtrl;
class Widget_Video;
class qvChannelData;

namespace Ui {
class Widget_Playback_Video;
}

class Widget_Playback_Video : public QFrame, public PlaybackWindowState {
  Q_OBJECT

 public:
  // The drag format of a window dropped on another window of its page.
  static const char* const kWindowDragFormat;  // "plaback-video-drag"
  // The drag format of a node of the channel tree.
  static const char* const kTreeDragFormat;  // "DragedIndex"
  static constexpr int kRelayLimitMs = 300000;

  Widget_Playback_Video(QWidget* parent, QvIndexObject* indexObject);
  ~Widget_Playback_Video() override;

  int getWndIndex() const { return m_wndIndex; }
  void setWndIndex(int index);
  bool isSelectWnd() const;
  void setSelected(bool select);
  // The border alone.
  void selected(bool on);
  void setChannel(qvChannelData* ch);
  qvChannelData* getChannel() const { return m_channel; }
  void setTimeControl(Widget_Playback_TimeCtrl* timeCtrl) { m_timeCtrl = timeCtrl; }
  void setStartRecoedInfo(QString beginTime, QString endTime, QString streamType, quint64 recordType);
  // The search information stored by setStartRecoedInfo.
  QString startBeginTime() const { return m_beginTime; }
  QString startEndTime() const { return m_endTime; }
  QString startStreamType() const { return m_streamType; }
  quint64 startRecordType() const { return m_recordType; }
  void showVideoCtrlBar(bool show);
  void changeBtnStatus(int, bool) {}

  void play();
  void stop();
  void stopTimer();
  void restorePlay();

  // Play modes: 0 or more on success, negative on failure.
  int normalPlay();
  int single();
  int faster();
  int slower();
  int setSpeedOrderEx(bool faster);
  int setSpeedOrder();
  int reverse();
  void pause(QString operation);
  void setVideoSpeed(quint8 code);

  void changeVideoPlayTime(QTime time);
  void openSound();
  void closeSound();
  void setVolume(int volume);
  int getRemoteVolume();
  void controlBarEnter(bool entered, int height);
  // What the control bar shows of this window.
  PlaybackBarState controlBarState() const;
  void hideTitleBar();

  // Clip, snapshot, zoom and fisheye control (Widget_Playback_VideoCapture.cpp).
  void record();
  void capture();
  void videoZoom();
  void drawRectForZoom();
  void openFisheyeMode();
  void setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E mode);
  void zoomEvent(QEvent* event);
  void fisheyeEvent(QEvent* event);

  // What the draw callback reads: copies of the window's zoom state, a view
  // of its session and the video-area size.
  struct DrawState {
    bool zoom = false;
    DevSessionView session;
    QRect band;  // the rubber band, video-area pixels; null when none
    int width = 0;
    int height = 0;
  };
  // The player's per-picture callback (player thread); user is the session
  // context, whose user pointer is the window. Draws the rubber band in
  // zoom mode; nothing for a window that has stopped or is gone.
  static void drawCallback(void* view, void* user);
  // The band as fractions of the video area, right and bottom inclusive.
  static qv_rect bandFraction(const QRect& band, int width, int height);
  // Copies the window's state into DrawState (main thread, after every
  // change of the zoom state, session or size).
  void updateDrawState();
  // A copy of DrawState as the callback would read it now.
  DrawState drawState() const;

  // The data of a drag of this window (owned by the caller, then the drag):
  // its index under "plaback-video-drag" and, for drops inside the program,
  // the page it belongs to.
  QMimeData* windowDragData() const;

  // Test and grid access to the parts of the window.
  Widget_Video* video() const { return m_video; }
  QTimer* titleTimer() const;
  QTimer* firstTimeTimer() const;
  QTimer* relayTimer() const { return m_relayTimer; }
  Widget_Playback_Controlbar* controlBar() const { return m_controlBar; }
  void* session() const { return m_session.get(); }
  DevSessionView sessionView() const { return m_session.view(); }
  devBase* device() const { return m_device.data(); }
  QString windowText() const;
  QString timeText() const;
  QString speedText() const;
  bool isRestorable() const { return m_bRestorable; }
  bool isSingleFrame() const { return m_bSingleFrame; }
  int speedCode() const { return m_speedCode; }
  int reverseStep() const { return m_reverseStep; }
  bool isCtrlBarEntered() const { return m_bCtrlBarEntered; }
  bool isFisheyeCtrl() const { return m_bFisheyeCtrl; }
  QString lastPlayTime() const { return m_lastPlayTime; }
  QString clipRecordPath() const { return m_clipRecordPath; }
  QString clipPicturePath() const { return m_clipPicturePath; }
  // The relay limit of windows made afterwards (tests shorten it).
  static void setRelayLimitMs(int ms);

  // ---- State that the page, the grid, the bar and the fisheye window read ----
  using PlaybackWindowState::m_bPaused;
  using PlaybackWindowState::m_bPlaying;
  using PlaybackWindowState::m_bRecording;
  using PlaybackWindowState::m_bSoundOn;
  using PlaybackWindowState::m_fasterStep;
  using PlaybackWindowState::m_playState;  // 0 stopped, 1 paused or trick play, 2 normal play
  using PlaybackWindowState::m_slowerStep;
  bool m_bSyncPlay = false;
  bool m_bZoom = false;
  bool m_bRecShown = false;
  bool m_bFisheyeWnd = false;

 signals:
  void otherClientPbNow();
  void updatePbPlayState();
  void updateVideoSound(bool on);
  void updateVideoRecord(bool on);
  void updateVideoSpeed(quint32 code);
  void updateFisheyeWidgetSpeed(quint8 code);
  void mouseDoubleClickSignal();
  void searhRequest(qvChannelData* ch, QWidget* wnd);
  void changeFramPosition(Widget_Playback_Video* from, Widget_Playback_Video* to);
  void curIndexChanged(int index);
  void fisheyeModeFrameChanged();
  // The window let its channel go for the logout of the channel's device
  // (wholeDevice) or of the channel alone: the searches that belonged to it
  // end with it.
  void channelReleased(devBase* device, bool wholeDevice);

 public slots:
  void setSyncPlaySpeed(QString text);
  void stopPlayBackStream(quint64 devID, qint32 chNo);
  void SetTitelTime();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateWidget();
  void CreateLayout();
  void InitWindows();
  void CreateConnection();
  // The control bar's part of the window (Widget_Playback_VideoBar.cpp).
  void attachControlBar();
  void addControlBarToLayout();
  void showControlBar(bool show);
  void deleteControlBar();
  // Resets the zoom and fisheye mouse state (Widget_Playback_VideoCapture.cpp).
  void resetZoomState();
  // The application's override cursor becomes the arrow.
  static void setArrowCursor();

  QByteArray playRequest() const;
  void onStatus(const QString& status);
  void endPlayback();
  void onRelayLimit();
  int sendPlayMode(const QString& operation);
  // The speed code to show: the fisheye window's signal, or the selected window's.
  void emitSpeed(int code);
  void placeVideo();

  // Drag and drop (Widget_Playback_VideoDrag.cpp).
  // The window of this page that a window drag came from, or null.
  Widget_Playback_Video* dragSourceWindow(const QMimeData* mime, QObject* source) const;
  bool isPageTree(QObject* source) const;
  // The live window of the page with the index, or null.
  static Widget_Playback_Video* pageWindow(const QvIndexObject* page, int index);
  bool acceptsDrag(const QMimeData* mime, QObject* source) const;

  // The draw callback's registry of live windows (Widget_Playback_VideoDraw.cpp).
  void registerDrawWindow();
  void forgetDrawWindow();
  // The callback draws nothing from now on; returns once a picture being
  // drawn is finished.
  void clearDrawSession();

  char m_timeText[64] = {};
  quint64 m_recordType = 0;
  int m_reverseStep = 0;
  bool m_bPressed = false;
  bool m_bFisheyeCtrl = false;
  bool m_bRestorable = false;
  // The remote playback session; in synchronous playback the page closes it.
  DevSessionHandle m_session;
  QRect m_zoomDrawRect;
  QRect m_zoomArea;
  QPoint m_mousePressPos;
  QPoint m_mouseLastPos;
  QPoint m_dragPressPos;
  QString m_endTime;
  QString m_beginTime;
  QString m_streamType;
  QString m_lastPlayTime;
  Widget_Video* m_video = nullptr;
  QPointer<devBase> m_device;
  Widget_Playback_TimeCtrl* m_timeCtrl = nullptr;
  Ui::Widget_Playback_Video* ui = nullptr;
  QvIndexObject* m_indexObject = nullptr;
  Widget_Playback_Controlbar* m_controlBar = nullptr;
  QTimer* m_relayTimer = nullptr;

  mutable std::mutex m_drawMutex;
  DrawState m_drawState;
};
