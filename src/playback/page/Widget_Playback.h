// The remote playback page (main window page 1, "Remote_PlayBack"): the
// channel tree of the group model (account login) or one check box per
// channel of the logged-in device (device login), the calendar with the
// record marks, the grid of playback windows in split layouts, the control
// bar, the time line, the speed panel and the search options. It owns the
// record search and the playback control (plain classes) and wires them to
// its widgets: the search button runs the day search, whose wait is shown
// by a busy dialog without an event loop of its own; the control buttons act
// on the current window, or on the synchronous session when synchronous
// playback is on. Layouts and selection are in Widget_PlaybackLayout.cpp,
// the search side in Widget_PlaybackSearch.cpp, the control buttons in
// Widget_PlaybackControl.cpp, the clip, download and fisheye commands in
// Widget_PlaybackCommands.cpp, the channel tree in Widget_PlaybackTree.cpp and
// the device pictures side (picture mode) in Widget_PlaybackPicture.cpp.
#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTime>
#include <QVector>
#include <memory>

#include "playback/picture/PicturePaging.h"
#include "playback/records/QvIndexObject.h"
#include "widgets/QVBusyDialog.h"

class PageWindowPort;
class PlaybackTimer;
class QVPicOperateObj;
class QVPicPlayBackWidget;
class PagePlaybackControl;
class QCheckBox;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QTimer;
class QVVideoScreenLayoutMenu;
class QvCalendar;
class QvTreeView;
class RecordSearch;
class SyncPlayback;
class Widget_Playback_Controlbar;
class Widget_Playback_Fisheye;
class Widget_Playback_PlayControl;
class Widget_Playback_SearchConfig;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Playback_Videos;
class Widget_SearchBox;
class qvChannelData;
struct QVDownload_Cut;
struct SearchTarget;
struct _recfile_info_t;

namespace Ui {
class Widget_Playback;
}

class Widget_Playback : public QFrame, public QvIndexObject {
  Q_OBJECT

 public:
  explicit Widget_Playback(QWidget* parent = nullptr);
  ~Widget_Playback() override;

  void SetScreenLayout(int layout);
  void setDragVideoLayout(int pos);
  void setControlBtnEnable(bool enable);
  // Shows the busy dialog of a running search (no event loop of its own).
  void StartWaitForDialg();
  void StopWaitForDialg();

  qvChannelData* getVideoChannel(int wndIndex) const;
  qvChannelData* getDevLoginChannel(int n) const;
  QList<qvChannelData*> getDevLoginCkChannel() const;
  // Records on the current window's row of the time line (0 without one).
  int getCurVideoWndRecordFiles() const;

  // The window shell's calls: the tab closes (true) or the page is left.
  void stopAllPlayBack(bool clearRows);
  void openOrCloseSoundForPageChange(bool stop);

  // ---- Read by tests and by the shell's services ----
  Widget_Playback_Video* currentWindow() const;
  const QList<Widget_Playback_Video*>& windows() const { return m_videos; }
  int currentLayout() const { return m_nCurLayout; }
  bool isSyncPlay() const { return m_bSyncPlay; }
  bool isDevLogin() const { return m_bDevLogin; }
  int playState() const { return m_nPlayState; }
  Ui::Widget_Playback* form() const { return ui; }
  Widget_Playback_TimeCtrl* timeCtrl() const { return m_pTimeCtrl; }
  Widget_Playback_Videos* grid() const { return m_pVideos; }
  Widget_Playback_SearchConfig* options() const { return m_pOption; }
  QvCalendar* calendar() const { return m_pCalendar; }
  QvTreeView* treeView() const { return m_pTreeView; }
  const QList<QCheckBox*>& deviceChannelBoxes() const { return m_devChBoxes; }
  RecordSearch* recordSearch() const { return m_search; }
  SyncPlayback* syncPlayback() const { return m_sync; }
  WaitingDialog* waitDialog() const { return m_busy.dialog(); }
  QVVideoScreenLayoutMenu* layoutMenu() const { return m_pLayoutMenu; }
  bool isFullScreen() const { return m_bFullScreen; }

 signals:
  void fisheyeMode(char* mode);
  void updateSyncSpeed(QString label);
  void clickButtonTest(QPushButton* button);

 public slots:
  void playVideo();
  void stopVideo();
  void FullScreen();
  void pauseVideo(QString type = QStringLiteral("pause"));
  void fasterVideo();
  void slowerVideo();
  void layout1Response();
  void layoutMenuResponse(int nIndex);
  void mouseDoubleRes();
  void onBtnSoundClicked();
  void openSearchConfig();
  void searchRecFilesByDay();
  void changePlayPos(QTime time, int wndIndex);
  void searchResponseByDrag(qvChannelData* ch, QWidget* wnd);
  void changeFramPositionRsp(Widget_Playback_Video* from, Widget_Playback_Video* to);
  void showLayoutMenu();
  void curIndexChangedRes(int index);
  void syncCurrentPlaybackVideo(const QModelIndex& index);
  void searchCalendarRecFilesByMonth();
  void searchRecFilesByMonth(qvChannelData* ch);
  void playOrPause();
  void playAll();
  void stopAll();
  void updateSpeed(quint32 code);
  void onBtnPlaySingleClicked();
  void onBtnPlayControlClicked();
  void reverseVideo();
  void normalPlayVideo();
  void setVolumeResp(int value);
  void setSoundResp(bool bOpen);
  void setSoundButtonOff();
  // The options panel's synchronous switch.
  void changeRemotePlayBackWay(bool sync);
  // The channel tree and the current window follow each other
  // (Widget_PlaybackTree.cpp).
  void onTreeViewDoubleClicked(const QModelIndex& index);
  void syncPlayBackGroupTree(Widget_Playback_Video* w);

  // ---- Clip, download and fisheye commands (Widget_PlaybackCommands.cpp) ----
 public:
  // Run the download dialogs modally; they return when the dialog closes.
  void downloadRecordByTime(QVector<QVDownload_Cut>& cuts);
  void downloadRecordByFile(Widget_Playback_Video* w, QList<_recfile_info_t>* files);
  bool isClipVideo() const { return m_bClipVideo; }
  // The fisheye playback window (fisheye edition only, else null).
  Widget_Playback_Fisheye* fisheye() const { return m_pFisheye; }

 public slots:
  void onBtnClipVideoClicked();
  void resetVideoClipRespone();
  void onBtnDownloadClicked();
  void onBtnFisheyeClicked();

 private:
  // Builds the fisheye window in the fisheye edition, else hides its button.
  void initFisheye();
  void connectCommands();
  void setClipButton(bool clipMode);
  // The fisheye window gave the grid back: everything shows and the windows
  // resume where they stopped.
  void restoreFromFisheye();
  bool m_bClipVideo = false;
  Widget_Playback_Fisheye* m_pFisheye = nullptr;

 private:
  void CreateWidget();
  void CreateLayout();
  void InitWindows();
  void CreateConnection();
  void createWindows();
  void layOut(int layout, int first, int select, bool keepLayoutIndex);
  void setButtonSkin(QWidget* button, const QString& tip, const char* picture);
  void setPlayOrPauseState(int pauseLook, int state);
  void updateSpeedIcon(int code);
  void setVideoWndSpeed(quint8 code);
  bool anyWindowPlaying() const;
  int positionOf(const Widget_Playback_Video* w) const;
  Widget_Playback_Video* windowByIndex(int wndIndex) const;
  void devChStateChange(QCheckBox* box);
  SearchTarget targetOf(qvChannelData* ch) const;
  QList<qvChannelData*> checkedChannels() const;
  // Reactions to the windows, the grid and the searches.
  void onWindowPlayStateChanged();
  void onPlayStateOfGrid(bool playing);
  void onRowCleared(int window);
  void onRecordFound(int window, const _recfile_info_t& entry);
  void onWindowAssigned(int window, qvChannelData* ch);
  void onCycleEnded(int mode);
  void onMonthMarks(const QSet<int>& days);
  void onSyncStarted();
  void onSyncStopped();
  void onSyncClock(const QDateTime& time);
  void onDragSearchDone();

  Ui::Widget_Playback* ui = nullptr;
  int m_nWndCount = 16;
  QList<Widget_Playback_Video*> m_videos;
  QList<PageWindowPort*> m_ports;
  int m_nCurLayout = -1;
  int m_nLastLayout = 0;
  int m_nPlayState = 0;
  int m_nVolume = 25;
  bool m_bSyncPlay = false;
  bool m_bPaused = false;
  bool m_bOptionShown = false;
  bool m_bDevLogin = false;
  bool m_bFullScreen = false;
  bool m_bOptionEmbedded = false;
  bool m_bVolumeShown = false;
  // The drag search's window, played once its search has ended.
  QPointer<Widget_Playback_Video> m_dragWindow;
  QvTreeView* m_pTreeView = nullptr;
  QSortFilterProxyModel* m_pTreeProxy = nullptr;
  Widget_SearchBox* m_pSearchBox = nullptr;
  QvCalendar* m_pCalendar = nullptr;
  QList<QCheckBox*> m_devChBoxes;
  QFrame* m_pDevChFrame = nullptr;
  Widget_Playback_Videos* m_pVideos = nullptr;
  QVVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
  Widget_Playback_TimeCtrl* m_pTimeCtrl = nullptr;
  Widget_Playback_Controlbar* m_pControlbar = nullptr;
  Widget_Playback_PlayControl* m_pPlayControl = nullptr;
  Widget_Playback_SearchConfig* m_pOption = nullptr;
  QVBusyDialog m_busy;
  RecordSearch* m_search = nullptr;
  SyncPlayback* m_sync = nullptr;
  PagePlaybackControl* m_control = nullptr;

  // ---- Picture mode (Widget_PlaybackPicture.cpp) ----
 public:
  // Shows or hides the page box, its label and the four page buttons.
  void setControlPageBtn(bool show);
  int picPages() const { return m_picPaging.pages(); }
  int picCurrentPage() const { return m_picPaging.currentPage(); }
  bool isPicWaiting() const { return m_bPicWaiting; }
  QvTreeView* pictureTree() const { return m_pPicTreeView; }
  QvCalendar* pictureCalendar() const { return m_pPicCalendar; }
  QVPicPlayBackWidget* pictureGrid() const;
  // The picture wait lasted too long (the picture timer's time-out).
  void pictureSearchTimeOut();

 public slots:
  void updatePlayBackPicForPageRsp();
  void updatePicPageCountRsp(int total);
  void OnPicPageBtnClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateIamgeWidget();
  void CreateImageLayout();
  void InitImageWindows();
  void CreateImageConnection();
  void searchPictures();
  // Asks the picture service for the page and waits for it.
  void askPicturePage(int page);
  void onPicturesShown();
  void stopPictureWait();

  QvTreeView* m_pPicTreeView = nullptr;
  QSortFilterProxyModel* m_pPicTreeProxy = nullptr;
  QvCalendar* m_pPicCalendar = nullptr;
  QVPicOperateObj* m_pPicOperate = nullptr;
  // Pages of 30 of the last picture search and the page shown.
  PicturePaging m_picPaging;
  bool m_bPicWaiting = false;
  bool m_bPicCountPending = false;
  std::unique_ptr<PlaybackTimer> m_picTimer;
};
