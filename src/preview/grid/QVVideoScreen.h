// The video grid of the live-view page: holds the live cells, shows one page
// of them in the chosen split-screen layout, keeps one cell selected,
// maximises the selected cell to a single window and back, takes the whole
// screen and gives it back, and swaps two cells when one is dropped on the
// other. Cells are made on demand and live as long as the grid; changing the
// layout, paging and maximising only hide, place and show them.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QWidget>

// Complete, so that the signals' frame arguments are known meta types.
#include "preview/cell/PreviewVideoFrame.h"

class QStackedWidget;
class QVVideoScreenLayout;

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

  // ---- Control bar -------------------------------------------------------------
 public:
  VideoControlBarManager* controlBarManager() const { return m_pCtrlBarMng; }

 private:
  VideoControlBarManager* m_pCtrlBarMng = nullptr;
};
