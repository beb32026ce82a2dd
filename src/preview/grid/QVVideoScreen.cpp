/*
 * Keeps the cells of the live grid in m_videos and shows a run of them: m_pShownLayout says how
 * many, m_nPageStart where the run begins. Page turns, layout changes and maximising set these two
 * and call restoreLayout, which creates missing cells, rebuilds the Qt layout and reports the
 * page. Selection goes through setSelectedVideo, which restyles the frames, syncs the group tree
 * and turns to the cell's page when the cell is hidden. Maximising swaps in the single layout
 * while m_pLayout keeps the layout to return to.
 */
#include "preview/grid/QVVideoScreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>

#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/QVTreeModelBase.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoControlBarManager.h"
#include "preview/grid/QVTreeIndex.h"
#include "settings/QVSessionState.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/controls/WholeScreen.h"

namespace {
const QColor kGridBackground(245, 247, 248);
const char* const kUnselectedStyle = ".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }";
const char* const kNoSelectionStyle = "PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}";
const char* const kSelectedStyle = ".PreviewVideoFrame { border:1px solid #ffd237; }";
}  // namespace

QVVideoScreen::QVVideoScreen(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setBrush(QPalette::All, QPalette::Window, kGridBackground);
  setPalette(palette);
  setAcceptDrops(true);
  // Later code recognises the single layout by comparing with this pointer.
  m_pSingleLayout = QVVideoScreenLayoutManager::instance()->getLayout(0);
  createFaceReport();
  createMenu();
  m_pCtrlBarMng = new VideoControlBarManager(this);
  m_pCtrlBarMng->setScreen(this);
  connect(m_pCtrlBarMng, &VideoControlBarManager::setVideoSelRequest, this, &QVVideoScreen::setSelectedVideo);
}

PreviewVideoFrame* QVVideoScreen::createVideo(bool connectStop) {
  auto* frame = new PreviewVideoFrame(this);
  frame->video()->setScreen(this);
  connect(frame, &PreviewVideoFrame::switchVideoFrame, this, &QVVideoScreen::doSwitchVideoFrame);
  frame->installEventFilter(this);
  // Qt runs the filter installed last first, so the control bar manager sees the frame's events
  // before the grid does.
  frame->installEventFilter(m_pCtrlBarMng);
  m_videos.append(frame);
  // Stopping a cell or binding it anew ends a restore in progress.
  connect(frame, &PreviewVideoFrame::previewStopping, this, &QVVideoScreen::stopRestoreTimer);
  // Frames made by restoreLayout start hidden, and it shows them once they are placed.
  if (connectStop) {
    frame->hide();
    connect(frame, &PreviewVideoFrame::previewStoped, this, &QVVideoScreen::doPreviewStoped);
  }
  return frame;
}

// At least 1 even without a layout, because the page arithmetic divides by it.
int QVVideoScreen::shownCount() const { return m_pShownLayout ? qMax(1, m_pShownLayout->count()) : 1; }

// The second test keeps a single layout that was set through setLayout from counting as maximised.
bool QVVideoScreen::maximised() const { return m_pShownLayout == m_pSingleLayout && m_pLayout != m_pSingleLayout; }

int QVVideoScreen::lastUsedIndex() const {
  for (int i = m_videos.size() - 1; i >= 0; --i) {
    if (m_videos.at(i)->channel()) return i;
  }
  // An empty grid gives 0 as well, so there is always at least one page.
  return 0;
}

void QVVideoScreen::setCellStream(int index, int type) {
  // For an index out of range, value gives null and nothing happens, so the paging code can pass
  // its page start unchecked.
  if (PreviewVideoFrame* frame = m_videos.value(index)) frame->video()->setStreamType(type);
}

// Places the cells from start on into the shown layout and returns the index after the last one
// placed. The caller sets m_nPageStart to match.
int QVVideoScreen::restoreLayout(int start) {
  for (PreviewVideoFrame* frame : m_videos) frame->hide();
  // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
  // frames alive, since they are children of widgets and not of the layout.
  delete layout();
  auto* box = new QHBoxLayout;
  box->setContentsMargins(1, 1, 1, 1);
  box->setSpacing(0);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  unsigned char rows = 0;
  unsigned char columns = 0;
  m_pShownLayout->dimension(rows, columns);
  // Equal rows and columns, so that merged windows stay square.
  for (int r = 0; r < rows; ++r) grid->setRowStretch(r, 1);
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  int i = start;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int n = m_pShownLayout->cellSize(r, c);
      // Size 0 has no window of its own, so no cell is used up for it; any other size n spans n
      // rows and n columns.
      if (n == 0) continue;
      while (m_videos.size() <= i) createVideo(true);
      grid->addWidget(m_videos.at(i), r, c, n, n);
      ++i;
    }
  }
  // True for a multi-window layout that is not maximised: its cells are shown before the layout is
  // installed, otherwise they are shown after it and after the page report.
  const bool showFirst = m_pShownLayout == m_pLayout && m_pLayout != m_pSingleLayout;
  if (showFirst) {
    for (int k = start; k < i; ++k) m_videos.at(k)->show();
  }
  box->addLayout(grid);
  placeFacePanel(box);
  QWidget::setLayout(box);
  updatePageInfo();
  if (!showFirst) {
    for (int k = start; k < i; ++k) m_videos.at(k)->show();
  }
  return i;
}

void QVVideoScreen::setLayout(QVVideoScreenLayout& layout) {
  m_pLayout = &layout;
  m_pShownLayout = &layout;
  m_nPageStart = 0;
  restoreLayout(0);
  // The rebuild shows the first page, so a selection that ended up hidden moves to the first cell.
  if (!m_videos.isEmpty() && m_pSelected && m_pSelected->isHidden()) setSelectedVideo(m_videos.first());
}

void QVVideoScreen::updatePageInfo() {
  const int count = shownCount();
  const int last = lastUsedIndex();
  if (m_nPageStart > last) {
    // Cells were emptied behind the current page: go back to the last used.
    m_nPageStart = last / count * count;
    // This leads back into updatePageInfo, but the nested call finds the start no longer beyond
    // the last used cell: with last 5 and 4 windows the start is now 4.
    restoreLayout(m_nPageStart);
    setSelectedVideo(m_videos.value(last));
  }
  emit updatePageInfoRequest(m_nPageStart / count, screenPageCount());
}

// With window 9 as the last used and 4 windows to a page, 9 / 4 + 1 gives 3 pages.
int QVVideoScreen::screenPageCount() const { return lastUsedIndex() / shownCount() + 1; }

void QVVideoScreen::turnToPage(int page) {
  m_nPageStart = page * shownCount();
  restoreLayout(m_nPageStart);
}

void QVVideoScreen::lastScreenPage() {
  const bool single = m_pShownLayout == m_pSingleLayout;
  // In the single view the cell being left is set to stream 1; the cell the selection moves to
  // gets stream 0 below.
  if (single) setCellStream(m_nPageStart, 1);
  m_nPageStart -= shownCount();
  // Going back from the first page wraps to the last: 3 pages of 4 windows start again at 8.
  if (m_nPageStart < 0) m_nPageStart = (screenPageCount() - 1) * shownCount();
  restoreLayout(m_nPageStart);
  if (m_pSelected && !m_pSelected->isHidden()) return;
  setSelectedVideo(m_videos.value(m_nPageStart));
  if (single) setCellStream(m_nPageStart, 0);
}

void QVVideoScreen::nextScreenPage() {
  const bool single = m_pShownLayout == m_pSingleLayout;
  if (single) setCellStream(m_nPageStart, 1);
  m_nPageStart += shownCount();
  // Never beyond the page of the last used cell: wrap to the first page.
  if ((m_videos.isEmpty() && m_nPageStart > 0) || lastUsedIndex() < m_nPageStart) m_nPageStart = 0;
  restoreLayout(m_nPageStart);
  // A selected cell that is still visible keeps the selection after the turn.
  if (m_pSelected && !m_pSelected->isHidden()) return;
  setSelectedVideo(m_videos.value(m_nPageStart));
  if (single) setCellStream(m_nPageStart, 0);
}

void QVVideoScreen::setSelectedVideo(PreviewVideoFrame* frame) {
  if (!frame) {
    if (m_pSelected) m_pSelected->setStyleSheet(QLatin1String(kNoSelectionStyle));
    m_pSelected = nullptr;
    syncGroupTree();
    emit curVideoStatusChanged(nullptr);
    updatePageInfo();
    return;
  }
  // Selecting the same cell again still reports it to the tree and the listeners, but leaves style
  // and page alone.
  if (frame == m_pSelected) {
    syncGroupTree();
    emit curVideoStatusChanged(frame);
    return;
  }
  if (m_pSelected) m_pSelected->setStyleSheet(QLatin1String(kUnselectedStyle));
  m_pSelected = frame;
  syncGroupTree();
  emit curVideoStatusChanged(frame);
  updatePageInfo();
  frame->setStyleSheet(QLatin1String(kSelectedStyle));
  if (frame->isHidden() && m_pShownLayout) {
    // The cell is on another page: turn to it.
    const int count = shownCount();
    // Integer division finds the start of the cell's page: window 9 with 4 windows gives 8.
    m_nPageStart = m_videos.indexOf(frame) / count * count;
    restoreLayout(m_nPageStart);
  }
}

void QVVideoScreen::syncGroupTree() {
  if (!m_pSelected) return;
  qvChannelData* ch = m_pSelected->channel();
  // Under login type 1 the channel is reported by its number instead of a tree index, and an empty
  // cell reports nothing.
  if (QVSessionState::loginType() == 1) {
    if (ch) emit syncChannelReq(int(ch->m_no));
    return;
  }
  const QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  // An empty cell, or a missing tree, sends an invalid index.
  emit syncGroupTreeRequest(tree && ch ? treeIndexOf(*tree, ch) : QModelIndex());
}

void QVVideoScreen::doPreviewStoped(PreviewVideoFrame* frame) {
  // Runs first because the emptied cell can shorten the pages and move the selection, which the
  // next steps read.
  updatePageInfo();
  syncGroupTree();
  if (frame == m_pSelected) emit curVideoStatusChanged(frame);
}

void QVVideoScreen::maxmizeOrRestoreVideo(bool) {
  if (!m_pSelected || m_pLayout == m_pSingleLayout) return;
  if (!maximised()) {
    // An empty cell is not maximised, but a maximised one can be restored after its channel has
    // gone.
    if (!m_pSelected->channel()) return;
    m_pShownLayout = m_pSingleLayout;
    // A single-window page starts at the cell itself, so no rounding is needed.
    m_nPageStart = m_videos.indexOf(m_pSelected);
    restoreLayout(m_nPageStart);
    m_pSelected->video()->setStreamType(0);
    emit updateStreamBtnStatusReq(true);
  } else {
    // Must be switched before shownCount is read, so that the page start is computed for the
    // returning layout: window 6 with 4 windows goes back to start 4.
    m_pShownLayout = m_pLayout;
    m_pSelected->video()->setStreamType(1);
    const int count = shownCount();
    m_nPageStart = m_videos.indexOf(m_pSelected) / count * count;
    restoreLayout(m_nPageStart);
    emit updateStreamBtnStatusReq(false);
  }
  emit curVideoStatusChanged(m_pSelected);
}

bool QVVideoScreen::eventFilter(QObject* watched, QEvent* event) {
  auto* frame = qobject_cast<PreviewVideoFrame*>(watched);
  if (!frame || !m_videos.contains(frame)) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    // Requires the left button to be the only one held; selection below happens for a press of any
    // button.
    if (static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton) frame->setPressed(true);
    setSelectedVideo(frame);
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // A double click starts no drag.
    if (m_pSelected && static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton) m_pSelected->setPressed(false);
    // The press that precedes a double click has already selected this frame, so maximising acts
    // on the right cell.
    maxmizeOrRestoreVideo(false);
  }
  // The base filter returns false, so the frame still receives the event.
  return QWidget::eventFilter(watched, event);
}

void QVVideoScreen::keyPressEvent(QKeyEvent* event) {
  // Escape switches both ways, into full screen as well as out of it.
  if (event->key() == Qt::Key_Escape) dofullOrRestoreScreen();
  event->ignore();
}

void QVVideoScreen::dofullOrRestoreScreen() {
  if (!m_bStackedTaken) {
    // The stacked widget is looked up on the first call only, while the grid still sits in it; the
    // way back needs it after the grid has left.
    m_bStackedTaken = true;
    m_pStacked = qobject_cast<QStackedWidget*>(parentWidget());
  }
  if (!m_pStacked) return;
  if (!m_bFullScreen) {
    showOverWholeScreen(this, m_pStacked);
    m_bFullScreen = true;
  } else {
    setParent(m_pStacked);
    m_pStacked->addWidget(this);
    setWindowFlags(Qt::WindowFlags());
    m_pStacked->window()->show();
    m_bFullScreen = false;
    // Both setParent and setWindowFlags leave a widget hidden, so it has to be shown again.
    showNormal();
    // A grid without the face-alarm panel counts it as hidden.
    emit UpdataStrip(!m_pFaceReport || m_pFaceReport->isHidden());
  }
  floatFacePanel();
}

void QVVideoScreen::doSwitchVideoFrame(PreviewVideoFrame* a, PreviewVideoFrame* b) {
  if (m_bFullScreen || !a || !b) return;
  const int ia = m_videos.indexOf(a);
  const int ib = m_videos.indexOf(b);
  if (ia >= 0 && ib >= 0) {
    // The cells move; their channels stay with them.
    m_videos.swapItemsAt(ia, ib);
    // The page start does not change; the rebuild puts the swapped frames at their new positions.
    restoreLayout(m_nPageStart);
    return;
  }
  // Cells of two windows: the channels move instead.
  qvChannelData* chA = a->channel();
  qvChannelData* chB = b->channel();
  // Both channels were read beforehand, and this cell is emptied first, so neither channel is
  // bound to two cells at once. Either may be null, which leaves the other cell empty.
  a->setChannel(nullptr, true);
  b->setChannel(chA, true);
  a->setChannel(chB, true);
}
