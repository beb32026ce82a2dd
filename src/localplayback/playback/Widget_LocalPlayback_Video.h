// One window of the local playback page: a channel's local record files of
// the searched day, played as one session of the device interface's local
// playback (QVLocalPlayApi), the player going from file to file by itself.
// A thin title bar (window number, play time, speed) sits above the picture
// area; the control bar's tools (snapshot, clip, zoom) show under it while
// the mouse is over a playing window.
//
// The page fills the window's list from the day search of the record index,
// sets channel and span, and calls resetTimeCtrlBarRespone: files without
// times are repaired in memory (QVLocalRecordRepairApi), then each playable
// file is drawn as a span on the window's row of the time line and
// repairFileFinish is emitted. play() starts the session; its status events
// (1036) carry the session's token, so a status a closed session posted
// just before its stop never ends the next one. The window shows the play
// time once a second, seeks, switches speeds, pauses, steps single frames,
// opens the sound, takes snapshots and clips and zooms into the picture.
//
// Destroying the window stops its session (its callbacks then no longer
// reach it) and cancels a repair still running. Main thread only.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <memory>

#include "core/services/QVLocalRecordRepairApi.h"
#include "localplayback/player/QVLocalPlaySession.h"
#include "playbackparts/PlaybackWindowState.h"
#include "sdk/play/fisheye/QVFishEye.h"

class QLabel;
class QVLocalPictureControl;
struct QvLocalIndexObject;
class Widget_LocalPlayback_Controlbar;
class Widget_LocalPlayback_TimeCtrl;
class Widget_Video;
class qvChannelData;

// The play state the page reads for its play/pause button (PlayState) and
// the normal speed code (kNormalSpeed) come with the state both playback
// windows hold.
class Widget_LocalPlayback_Video : public QFrame, public PlaybackWindowState {
  Q_OBJECT

 public:
  // indexObject: the page's holder of the current window (null for the
  // fisheye page's window).
  Widget_LocalPlayback_Video(QWidget* parent, QvLocalIndexObject* indexObject);
  ~Widget_LocalPlayback_Video() override;

  // ---- Set-up --------------------------------------------------------------------
  void setWndIndex(int index);
  int getWndIndex() const { return m_wndIndex; }
  // The page's time line (not owned; the window forgets it when it goes).
  void setTimeControl(Widget_LocalPlayback_TimeCtrl* timeLine);
  // The channel shown (not null); its device gives the vendor type.
  void setCurChannel(qvChannelData* channel);
  qvChannelData* getChannel() const { return m_channel; }
  void setSearchTimeInterval(const QDateTime& begin, const QDateTime& end);
  // The files the last preparation found playable.
  int getRecFileCount() const { return m_fileCount; }
  // Forgets the files (and the channel, when there were files); empties the
  // window's row of the time line.
  void resetRecordFileLs();
  // The list the day search fills before resetTimeCtrlBarRespone; not to be
  // touched while a repair runs (isRepairing).
  QList<QVLocalPlayFile>& recordFiles() { return m_files; }
  const QList<QVLocalPlayFile>& recordFiles() const { return m_files; }

  // ---- State ---------------------------------------------------------------------
  bool isPlaying() const { return m_bPlaying; }
  bool isPaused() const { return m_bPaused; }
  bool isRecording() const { return m_bRecording; }
  bool isZoomOn() const;
  bool isSoundOn() const { return m_bSoundOn; }
  bool hasFiles() const { return m_bHasFiles; }
  bool isRepairing() const { return bool(m_repair); }
  bool isFisheyeWindow() const { return m_bFisheye; }
  bool isSingleStepping() const { return m_bSingleFrame; }
  int playState() const { return m_playState; }
  int speedCode() const { return m_speedCode; }
  int slowStep() const { return m_slowerStep; }
  int fastStep() const { return m_fasterStep; }
  int vendorType() const { return m_vendor; }
  int barHeight() const { return m_ctrlBarHeight; }
  bool isBarShown() const { return m_bCtrlBarEntered; }
  // A dropped channel asked to play as soon as its files are prepared; the
  // page clears it when it starts the window.
  bool playWhenPrepared() const { return m_bPlayWhenPrepared; }
  void setPlayWhenPrepared(bool on) { m_bPlayWhenPrepared = on; }
  // "yyyy-MM-dd hh:mm:ss" of the last play time read, and of the last seek.
  const QString& currentTimeText() const { return m_currentTime; }
  const QString& lastSeekText() const { return m_lastSeek; }
  const QVLocalPlaySession& session() const { return m_session; }
  // The title's play time and speed texts.
  QString timeText() const;
  QString speedText() const;
  PlaybackTitleClock* titleClock() const { return m_clock; }
  Widget_Video* videoArea() const { return m_pVideo; }
  Widget_LocalPlayback_Controlbar* controlBar() const { return m_pControlBar; }
  QVLocalPictureControl* pictureControl() const { return m_pictureControl; }

 public slots:
  // ---- Preparation ---------------------------------------------------------------
  // The day search has filled the list: repairs missing times, then draws.
  void resetTimeCtrlBarRespone();
  // Counts the playable files and puts their spans on the time line.
  void repairToUISlot();

  // ---- Playback ------------------------------------------------------------------
  // One session for all playable files, in list order; nothing while one runs.
  void play();
  void stop();
  // Results: 0 on success, negative on failure (-1 when the window refuses).
  void pause(const QString& mode);
  int normalPlay();
  void single();
  int slower();
  int faster();
  // Codes 1 to 9 of the speed table, 10 the normal speed.
  void setVideoSpeed(unsigned char code);
  int setSpeedOrder();
  int setSpeedOrderEx(bool faster);
  // Seeks to time of day t of the day being played.
  void changeVideoPlayTime(QTime t);
  bool isVaildSeekTime(QTime t) const;
  void openSound();
  void closeSound();
  void setVolume(int volume);
  void capture();
  void record();
  void zoom();
  // The title timer: reads the play time, moves the pointer.
  void SetTitelTime();

  // ---- Selection, control bar, fisheye -------------------------------------------
  void setSelected(bool select);
  void selected(bool on);
  void controlBarEnter(bool shown, int barHeight);
  void openFisheyeMode();
  void setFisheyeModeRecInfo(const QList<QVLocalPlayFile>& list);
  void restorePlay();
  void setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E mode);

 signals:
  void curIndexChanged(int wndIndex);
  void updateVideoSound(bool on);
  void updateVideoSpeed(unsigned char code);
  void mouseDoubleClickSignal();
  void updateVideoRecord(bool recording);
  // The session played to its end, or could not make a decoder.
  void curWndPlayFileEnd();
  // A dropped channel's files are prepared and one at least plays.
  void doDragSearchPlay(int wndIndex);
  // A channel was dropped on the idle window: the page searches its files.
  void dragSearhRequest(qvChannelData* channel, int wndIndex);
  // The list is prepared (at once for an empty list of a window with a channel).
  void repairFileFinish();
  // Fisheye window only: fisheye pictures follow normal ones.
  void fisheyeModeFrameChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildForm();
  void statusReport(const QString& status);
  // The played moment the title shows, for file names.
  QDateTime shownTime() const;
  void setSpeedLabel(const QString& text);
  void closeSoundOf(Widget_LocalPlayback_Video* window);

  int m_fileCount = 0;
  int m_vendor = 0;
  bool m_bHasFiles = false;
  bool m_bFisheye = false;
  bool m_bFisheyeHandOff = false;
  bool m_bPlayWhenPrepared = false;
  QVLocalPlaySession m_session;
  // The token of the last session started (its statuses after its stop).
  quintptr m_lastToken = 0;
  QString m_currentTime;
  QString m_savedTime;
  QString m_lastSeek;
  QDateTime m_searchBegin;
  QDateTime m_searchEnd;
  QList<QVLocalPlayFile> m_files;
  Widget_Video* m_pVideo = nullptr;
  QLabel* m_pWindowLabel = nullptr;
  QLabel* m_pTimeLabel = nullptr;
  QLabel* m_pSpeedLabel = nullptr;
  QWidget* m_pTitleBar = nullptr;
  QvLocalIndexObject* m_indexObject = nullptr;
  QPointer<Widget_LocalPlayback_TimeCtrl> m_timeLine;
  QVLocalPictureControl* m_pictureControl = nullptr;
  // The repair running for this window's list, if any.
  std::unique_ptr<QObject> m_repair;
  Widget_LocalPlayback_Controlbar* m_pControlBar = nullptr;
};
