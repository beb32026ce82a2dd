/*
 * Plans the control bar in pure arithmetic, without touching a widget. planControlBar splits the
 * list into row and overflow; its plan then goes to controlBarShowsMenuButton with the count of
 * visible overflow buttons. The pop-up functions work on plain sizes and positions.
 */
#include "widgets/controls/ControlBarLayout.h"

#include <algorithm>

namespace {
constexpr int kSlotWidth = kControlBarSpacing + kControlBarButtonWidth;

int rowWidth(const QVector<int>& widths) {
  int width = 10;
  for (int w : widths) width += w + 5;
  return width;
}
}  // namespace

ControlBarPlan planControlBar(int barWidth, const QVector<bool>& present) {
  ControlBarPlan plan;
  plan.available = barWidth - 2 * kControlBarSideMargin;
  const int length = present.size();
  int slotCount = plan.available / kSlotWidth;
  // A bar 150 wide has 140 available, so 5 slots of 28; with 7 entries, 4 go in the row and
  // entries 4 to 6 overflow.
  if (length > slotCount) --slotCount;  // one slot for the menu button
  plan.slotCount = slotCount;
  int taken = 0;
  // A very narrow bar can give 0 or -1 slots; the overflow then starts at entry 0.
  if (slotCount > 0) {
    taken = std::min(slotCount, length);
    for (int i = 0; i < taken; ++i)
      if (present.at(i)) plan.inRow.append(i);
  }
  for (int i = taken; i < length && present.at(i); ++i) plan.overflow.append(i);
  return plan;
}

bool controlBarShowsMenuButton(const ControlBarPlan& plan, int listLength, int visibleOverflow) {
  if (plan.overflow.isEmpty() || visibleOverflow == 0) return false;
  return listLength * kSlotWidth > plan.available;
}

QSize controlBarPopupSize(const QVector<int>& firstRowWidths, const QVector<int>& secondRowWidths) {
  const bool any = !firstRowWidths.isEmpty() || !secondRowWidths.isEmpty();
  return QSize(std::max(rowWidth(firstRowWidths), rowWidth(secondRowWidths)), any ? 30 : 0);
}

QPoint controlBarPopupPosition(QPoint menuButtonTopLeft, QSize menuButton, int popupWidth) {
  return QPoint(menuButtonTopLeft.x() + menuButton.width() - popupWidth, menuButtonTopLeft.y() + menuButton.height());
}
