// The playback page's split layouts: which windows the grid shows where,
// which one is selected, the single-window view and swapping by drag.
#include <QGridLayout>

#include "playback/control/PlaybackLayoutPlan.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/page/Widget_Playback.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "ui_Widget_Playback.h"

// Rebuilds the video grid from a plan that PlaybackLayouts computes. Menu choices and double
// clicks arrive here, drags arrive through changeFramPositionRsp and setDragVideoLayout, and both
// paths end in layOut. The order of m_videos is the order of positions on the page, so a swap is
// made in that list first and the grid is then built again from it. m_nCurLayout holds the layout
// in force, and m_nLastLayout the one a second double click returns to.
void Widget_Playback::SetScreenLayout(int layout) {
  // The single layout is let through even when already in force, because the current window to be
  // shown may have changed.
  if (layout != PlaybackLayouts::kSingle && layout == m_nCurLayout) return;
  if (PlaybackLayouts::windowCount(layout) == 0) return;
  layOut(layout, positionOf(currentWindow()), -1, false);
}

void Widget_Playback::setDragVideoLayout(int pos) {
  if (m_nCurLayout == PlaybackLayouts::kSingle) return;
  layOut(m_nCurLayout, -1, pos, true);
}

void Widget_Playback::layOut(int layout, int current, int select, bool afterSwap) {
  const PlaybackLayoutPlan plan = afterSwap ? PlaybackLayouts::planAfterSwap(layout, select, m_nWndCount)
                                            : PlaybackLayouts::plan(layout, current, m_nWndCount);
  // Tested before anything is hidden, so an empty plan leaves the old grid on the screen.
  if (plan.windows.isEmpty()) return;
  if (!afterSwap) m_pTimeCtrl->setSearchChlNum(plan.timeLineRows);
  // Windows that the plan does not place stay hidden after the rebuild.
  for (Widget_Playback_Video* w : m_videos) w->hide();

  // The old layout goes; its windows stay the page's children.
  if (QLayout* old = m_pVideos->layout()) {
    // Deleting a layout item does not delete its widget. The old layout itself must go too, since
    // Qt refuses setLayout on a widget that still has one.
    while (QLayoutItem* item = old->takeAt(0)) {
      if (QWidget* widget = item->widget(); widget != nullptr && widget->parent() != this) widget->setParent(this);
      delete item;
    }
    delete old;
  }
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  for (const PlaybackLayoutPlan::Placed& placed : plan.windows) {
    Widget_Playback_Video* w = m_videos.value(placed.position);
    if (w == nullptr) continue;
    // The rectangle counts in cells: x 1, y 0, width 2, height 1 means row 0, column 1, one row
    // high and two columns wide.
    grid->addWidget(w, placed.cells.y(), placed.cells.x(), placed.cells.height(), placed.cells.width());
    w->show();
  }
  for (int r = 0; r < plan.rows; ++r) grid->setRowStretch(r, 1);
  for (int c = 0; c < plan.columns; ++c) grid->setColumnStretch(c, 1);
  // A swap keeps the same layout, so neither this nor the number of time line rows changes.
  if (!afterSwap) m_nCurLayout = layout;
  m_pVideos->setLayout(grid);
  if (Widget_Playback_Video* w = m_videos.value(plan.selected)) w->setSelected(true);
}

void Widget_Playback::layout1Response() { SetScreenLayout(PlaybackLayouts::kSingle); }

void Widget_Playback::layoutMenuResponse(int nIndex) {
  SetScreenLayout(nIndex);
  if (m_pLayoutMenu != nullptr && !m_pLayoutMenu->isHidden()) m_pLayoutMenu->hide();
}

void Widget_Playback::mouseDoubleRes() {
  if (m_nCurLayout != PlaybackLayouts::kSingle) {
    m_nLastLayout = m_nCurLayout;
    SetScreenLayout(PlaybackLayouts::kSingle);
  } else {
    // Zero means no split layout has been remembered yet, and the four-window layout is used.
    SetScreenLayout(m_nLastLayout != 0 ? m_nLastLayout : PlaybackLayouts::kFour);
  }
}

void Widget_Playback::changeFramPositionRsp(Widget_Playback_Video* from, Widget_Playback_Video* to) {
  const int pf = positionOf(from);
  const int pt = positionOf(to);
  if (pf < 0 || pt < 0 || pf == pt) return;
  m_videos.swapItemsAt(pf, pt);
  // After the swap, pt holds the dragged window. Dragging from position 0 to 3 passes 3, where the
  // list now has the window that was at 0.
  setDragVideoLayout(pt);
}

void Widget_Playback::showLayoutMenu() {
  if (m_pLayoutMenu == nullptr) return;
  const QPoint p = ui->m_pControlBar->mapToGlobal(ui->m_pBtnLayoutMenu->pos());
  // The menu's right edge meets the button's left edge: a button at x 800 and a menu 200 wide give
  // x 600.
  m_pLayoutMenu->move(p.x() - m_pLayoutMenu->width(), p.y() - 150);
  m_pLayoutMenu->show();
}
