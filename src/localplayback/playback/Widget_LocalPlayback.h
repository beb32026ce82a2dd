// The local playback page (page 2 of the main window, "Local_PlayBack"):
// channels ticked in the group tree are searched by month in the local
// record index and their days marked on the calendar; the Search button
// gives the selected day's files of channel i to window i; up to sixteen
// windows play side by side over a shared 24-hour time line, with the
// control bar under the grid acting on the current window (play, pause,
// stop, single frame, slower, faster, sound) or on all (play all, stop
// all), the layouts of the common split-screen set, full screen with
// Escape, and the fisheye page taking over the current window and handing
// it back at the moment it reached. The page reads no files itself: the
// searches (QVLocalPlaybackSearch) ask the index, the windows play.
#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTime>

#include "localplayback/playback/QVLocalPlaybackWindows.h"
#include "localplayback/playback/QvLocalIndexObject.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVLocalPlaybackSearch;
class QVVideoScreenLayoutManager;
class QVVideoScreenLayoutMenu;
class QvCalendar;
class QvTreeView;
class QvVolumeWidget;
class SSToolButton;
class Widget_LocalPlayback_Controlbar;
class Widget_LocalPlayback_Fisheye;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;
class Widget_LocalPlayback_Videos;
class qvChannelData;
class qvTreeModelProxy;

class Widget_LocalPlayback : public QFrame, public QvLocalIndexObject, private QVLocalPlaybackWindows {
  Q_OBJECT

 public:
  // Play states of the page's Play button.
  enum PlayState { Stopped = 0, NotNormal = 1, Normal = 2 };

  explicit Widget_LocalPlayback(QWidget* parent = nullptr);
  ~Widget_LocalPlayback() override;

  void SetScreenLayout(int layout);
  int currentLayout() const { return m_nCurLayout; }
  void setControlBtnEnable(bool enable);
  void setPlayOrPauseState(quint8 showPause, uint state);
  void updateSpeedIcon(quint8 code);
  void setSoundButtonOff();
  Widget_LocalPlayback_Video* getPlaybackWndByIndex(int windowIndex) const;
  bool isVideoPlaying() const;
  void stopAllPlayBack(bool clearLists);

  // ---- What tests and the fisheye hand-off read --------------------------------------
  Widget_LocalPlayback_Video* currentWindow() const { return m_pSelWnd; }
  const QList<Widget_LocalPlayback_Video*>& windows() const { return m_videos; }
  uint playState() const { return m_playState; }
  // The picture name the Play, speed and sound buttons show now.
  const QString& playPicture() const { return m_playPicture; }
  const QString& speedPicture() const { return m_speedPicture; }
  const QString& soundPicture() const { return m_soundPicture; }
  bool isFullScreen() const { return m_bFullScreen; }
  bool isFisheyeShown() const;
  QvCalendar* calendar() const { return m_pCalendar; }
  QvTreeView* treeView() const { return m_pTreeView; }
  Widget_LocalPlayback_TimeCtrl* timeLine() const { return m_pTimeCtrl; }
  Widget_LocalPlayback_Videos* grid() const { return m_pVideos; }
  Widget_LocalPlayback_Fisheye* fisheyePage() const { return m_pFisheye; }
  QVLocalPlaybackSearch* search() const { return m_search; }
  QvVolumeWidget* volumeWidget() const { return m_volWid; }
  SSToolButton* button(const char* objectName) const;
  QPushButton* searchButton() const { return m_pBtnSearch; }

 public slots:
  void playOrPause();
  void stopVideo();
  void onBtnSoundClicked();
  void playAllVideo();
  void stopAllVideo();
  void FullScreen();
  void onBtnSearchClicked();
  void onBtnPlaySingleClicked();
  void fasterVideo();
  void slowerVideo();
  void onBtnFisheyeClicked();
  void quitFisheyeMode();
  void showLayoutMenu();
  void layoutMenuResponse(int layout);
  void setVolumeResp(int volume);
  void setSoundResp(bool on);
  void changePlayPos(QTime time, int windowIndex);
  void searchCalendarRecFilesByMonth();
  void syncCurrentPlaybackVideo(const QModelIndex& index);
  void mouseDoubleRes();
  void curIndexChangedRes(int windowIndex);
  void updateSpeed(unsigned char code);
  void playDragVideo(int windowIndex);
  void dragSearhRespone(qvChannelData* channel, int windowIndex);

 private slots:
  // A channel ticked or unticked in the tree: its month searched, or its marks removed.
  void onLocalPbMonthSearchReq(qvChannelData* channel, bool ticked);

 signals:
  // All answers of a day search are in: every window puts its files on the time line.
  void resetTimeCtrlBarRequest();

 private:
  void CreateWidget();
  void CreateLayout();
  void InitWindows();
  void CreateConnection();
  void connectWindow(Widget_LocalPlayback_Video* w);
  void setButtonSkin(SSToolButton* button, const QString& tip, const QString& picture);
  void playVideo();
  void pauseVideo(const QString& mode);
  void normalPlayVideo();
  void soundFromPopup(Widget_LocalPlayback_Video* w);
  // Seeks the window to the time of day once it shows a play time.
  void seekWhenPlaying(Widget_LocalPlayback_Video* w, const QTime& time, int tries);
  static constexpr int kReachedSeekTries = 25;
  static constexpr int kReachedSeekRetryMs = 200;
  void syncPlayBackGroupTree(Widget_LocalPlayback_Video* w);
  void onGridPlayStateChange(bool playing);
  void onWindowFileEnd();
  void onRepairFinished();
  void onDaySearchFinished(int dragWindow);
  QList<qvChannelData*> checkedChannels() const;

  // The windows as the searches see them.
  int windowCount() const override { return m_videos.size(); }
  bool anyPlaying() const override { return isVideoPlaying(); }
  void resetFileLists() override;
  void assign(int w, qvChannelData* channel, const QDateTime& begin, const QDateTime& end) override;
  void takeFiles(int w, const QList<QVLocalPlayFile>& files) override;
  int fileCount(int w) const override;

  int m_nWndCount = 16;
  int m_nCurLayout = -1;
  int m_nRestoreLayout = 0;
  uint m_playState = Stopped;
  bool m_bFullScreen = false;
  bool m_soundOpened = false;
  int m_volume = 25;
  QPointer<Widget_LocalPlayback_Video> m_pFisheyeWnd;
  QList<Widget_LocalPlayback_Video*> m_videos;
  QString m_playPicture;
  QString m_speedPicture;
  QString m_soundPicture;

  QHBoxLayout* m_pMainLayout = nullptr;
  QFrame* m_pLayoutLeft = nullptr;
  QFrame* m_pLeftFrame = nullptr;
  QLabel* m_pSearchConfigLab = nullptr;
  QPushButton* m_pBtnSearchConfig = nullptr;
  QPushButton* m_pBtnSearch = nullptr;
  QStackedWidget* m_pVideosStackedWidget = nullptr;
  QFrame* m_pControlBar = nullptr;
  SSToolButton* m_pBtnPlay = nullptr;
  SSToolButton* m_pBtnStop = nullptr;
  SSToolButton* m_pBtnPlayControl = nullptr;
  SSToolButton* m_pBtnSlower = nullptr;
  SSToolButton* m_pBtnFaster = nullptr;
  SSToolButton* m_pBtnPlaySingle = nullptr;
  SSToolButton* m_pBtnSound = nullptr;
  SSToolButton* m_pBtnPlayAll = nullptr;
  SSToolButton* m_pBtnStopAll = nullptr;
  SSToolButton* m_pBtnFisheye = nullptr;
  SSToolButton* m_pBtnLayoutMenu = nullptr;
  SSToolButton* m_pBtnFullScreen = nullptr;
  QvVolumeWidget* m_volWid = nullptr;
  QvTreeView* m_pTreeView = nullptr;
  qvTreeModelProxy* m_pTreeProxy = nullptr;
  QvCalendar* m_pCalendar = nullptr;
  Widget_LocalPlayback_TimeCtrl* m_pTimeCtrl = nullptr;
  Widget_LocalPlayback_Videos* m_pVideos = nullptr;
  QVVideoScreenLayoutManager* m_pLayoutManager = nullptr;
  Widget_LocalPlayback_Controlbar* m_pWndControlBar = nullptr;
  Widget_LocalPlayback_Fisheye* m_pFisheye = nullptr;
  QVVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
  QVLocalPlaybackSearch* m_search = nullptr;
};
