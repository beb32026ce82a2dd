// The video grid of the live-view page: holds the live cells, shows one page
// of them in the chosen split-screen layout, keeps one cell selected,
// maximises the selected cell to a single window and back, takes the whole
// screen and gives it back, and swaps two cells when one is dropped on the
// other. Cells are made on demand and live as long as the grid; changing the
// layout, paging and maximising only hide, place and show them.
#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QWidget>

#include "core/services/WindowStatus.h"
// Complete, so that the signals' frame arguments are known meta types.
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/ViewChInfo.h"

class QBoxLayout;
class QMenu;
class QVWidgetAction;
class QStackedWidget;
class QTimer;
class QVVideoScreenLayout;
class qvItemData;

class VideoControlBarManager;

class QVVideoScreen : public QWidget {
  Q_OBJECT

 public:
  explicit QVVideoScreen(QWidget* parent = nullptr);

  // Makes the layout the chosen and shown one, on page 0.
  void setLayout(QVVideoScreenLayout& layout);
  // Lays out one page from window index start; returns the index after the
  // last cell placed.
  int restoreLayout(int start);
  void turnToPage(int page);
  int screenPageCount() const;
  void updatePageInfo();

  const QList<PreviewVideoFrame*>& cells() const { return m_videos; }
  PreviewVideoFrame* selectedVideo() const { return m_pSelected; }
  QVVideoScreenLayout* chosenLayout() const { return m_pLayout; }
  QVVideoScreenLayout* shownLayout() const { return m_pShownLayout; }
  int pageStart() const { return m_nPageStart; }
  bool isFullScreen() const { return m_bFullScreen; }
  // A new cell at the end of the list (the opening operations make theirs
  // with connectStop false).
  PreviewVideoFrame* createVideo(bool connectStop);

 signals:
  void curVideoStatusChanged(PreviewVideoFrame* frame);
  void updatePageInfoRequest(int page, int pages);
  void syncGroupTreeRequest(QModelIndex index);
  void ChangeScreenLayoutRequest(int chCount);
  void changeCurLayoutIndex(int index);
  void syncChannelReq(int chNo);
  void updateStreamBtnStatusReq(bool bLayoutOne);
  void UpdataStrip(bool bIcon);

 public slots:
  void setSelectedVideo(PreviewVideoFrame* frame);
  void dofullOrRestoreScreen();
  void maxmizeOrRestoreVideo(bool bIgnoreZeroChn = false);
  void lastScreenPage();
  void nextScreenPage();
  void doSwitchVideoFrame(PreviewVideoFrame* a, PreviewVideoFrame* b);
  void syncGroupTree();
  void doPreviewStoped(PreviewVideoFrame* frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The highest window index whose cell holds a channel, 0 when none.
  int lastUsedIndex() const;
  int shownCount() const;
  bool maximised() const;
  void setCellStream(int index, int type);

  QList<PreviewVideoFrame*> m_videos;
  QStackedWidget* m_pStacked = nullptr;
  PreviewVideoFrame* m_pSelected = nullptr;
  QVVideoScreenLayout* m_pLayout = nullptr;
  QVVideoScreenLayout* m_pShownLayout = nullptr;
  QVVideoScreenLayout* m_pSingleLayout = nullptr;
  int m_nPageStart = 0;
  bool m_bFullScreen = false;
  bool m_bStackedTaken = false;

  // ---- Opening channels into the grid ----------------------------------------
 public:
  // The stream the page's stream buttons chose (0 main, 1 sub, 2 mobile):
  // device login opens channels with it.
  static int s_streamType;
  // Keeps the channels that may and can play, in order; adds the refused
  // ones to refused.
  void getCanPlayChs(QList<qvChannelData*>& chs, int& refused, bool bdevAuto);
  void openChannelsForView(const QMap<qvChannelData*, qint64>& chs);
  void getOpenChAndVideoIndex(QMap<qint64, ViewChInfo>& map);
  bool isAllPreviewStop() const;
  void switchStreamType(int type);

 public slots:
  void openChannel(qvChannelData* ch);
  void openChannels(QList<qvChannelData*> chs, int widgetNum = -1, bool bSend = true);
  void openGroupRequest(qvItemData* item);
  void openAllPreview();
  void openDevAllPreview(bool bdevAuto = false);
  void stopAllPreview();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QList<bool> cellsInUse() const;
  // Opens the playable ones of channels whose stream type is set, with one
  // notice for the others.
  void openSortedChannels(const QList<qvChannelData*>& chs);
  void stopRestoreTimer();
  void hideControlBar();
  void openDroppedChannel(qvChannelData* ch, const QPoint& pos);

  QTimer* m_pRestoreTimer = nullptr;

  // ---- Grid state, face-alarm panel and closing -----------------------------
 public:
  static constexpr int kRestoreIntervalMs = 600;
  void getLastStatus(MainViewStatus& status);
  void restoreLayoutStatus(MainViewStatus& status);
  int restoreChannelStatus(StreamStatus& record);
  void ShowOrHideFaceWidget(bool show);
  QTimer* restoreTimer() const { return m_pRestoreTimer; }
  QWidget* faceAlarmReport() const { return m_pFaceReport; }

 public slots:
  void doRestorePreview();
  void AdjustFaceLayout(int Status);
  void HideFaceReport();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createFaceReport();
  bool facePinned() const;
  void floatFacePanel();
  // The layout pass: the pinned, visible panel docks beside the cells.
  void placeFacePanel(QBoxLayout* box);

  MainViewStatus m_savedStatus;
  QWidget* m_pFaceReport = nullptr;

  // ---- Context menu and cell commands ------------------------------------------
 public:
  QMenu* contextMenu() const { return m_pMenu; }
  // The menu's actions in its order (stop, snapshot, record, talk, fisheye,
  // colour, previous page, next page, full screen).
  const QList<QVWidgetAction*>& menuActions() const { return m_menuActions; }

 public slots:
  void stopCurPreview();
  void startCapture();
  void startOrStopRecord();
  void OpenOrCloseTalk();
  void OpenFisheyeMode();
  void lightAndRGBSetting();
  void OnSwitchVideoScale(int index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void createMenu();

  QMenu* m_pMenu = nullptr;
  QList<QVWidgetAction*> m_menuActions;
  // ---- Control bar -------------------------------------------------------------
 public:
  VideoControlBarManager* controlBarManager() const { return m_pCtrlBarMng; }

 private:
  VideoControlBarManager* m_pCtrlBarMng = nullptr;
};
