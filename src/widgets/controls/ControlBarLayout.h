// The arithmetic of the video control bar: how many of its buttons the bar
// shows, which go to its overflow pop-up, whether the menu button joins the
// row, and the pop-up's size and place.
#pragma once

#include <QPoint>
#include <QSize>
#include <QVector>

inline constexpr int kControlBarSideMargin = 5;
inline constexpr int kControlBarSpacing = 4;
inline constexpr int kControlBarButtonWidth = 24;

struct ControlBarPlan {
  int available = 0;      // the bar's width less both side margins
  int slotCount = 0;      // the buttons the row holds (one kept for the menu button when needed)
  QVector<int> inRow;     // list positions of the buttons placed in the row, in order
  QVector<int> overflow;  // list positions of the buttons for the pop-up
};

// present: one flag per entry of the owner's list (false for a null entry).
// A null entry inside the row uses its slot; the overflow runs from the first
// entry after the row up to the first null entry.
ControlBarPlan planControlBar(int barWidth, const QVector<bool>& present);
// The menu button joins the row when some overflow button is visible and
// the whole list would not fit the row.
bool controlBarShowsMenuButton(const ControlBarPlan& plan, int listLength, int visibleOverflow);
// The pop-up: the wider of its two rows, 10 plus (button width + 5) per
// button; 30 high when it holds any button, else 0.
QSize controlBarPopupSize(const QVector<int>& firstRowWidths, const QVector<int>& secondRowWidths);
// Right-aligned with the menu button and directly below it.
QPoint controlBarPopupPosition(QPoint menuButtonTopLeft, QSize menuButton, int popupWidth);
