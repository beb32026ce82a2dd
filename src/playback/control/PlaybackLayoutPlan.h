// Where the playback page puts its windows in a split layout: the live
// view's built-in layouts (the same twenty, in the same order: 0 one window,
// 1 two by two, 4 three by three, 10 four by four ...), filled row by row
// with the page's windows in list order, and which window is then selected.
#pragma once

#include <QRect>
#include <QVector>

struct PlaybackLayoutPlan {
  int rows = 0;
  int columns = 0;
  // Position in the page's window list, and the cells the window covers
  // (x column, y row, width and height the window's span).
  struct Placed {
    int position = 0;
    QRect cells;
  };
  QVector<Placed> windows;
  int selected = 0;      // position of the window to select
  int timeLineRows = 1;  // rows the time line shows: four for two by two
};

namespace PlaybackLayouts {

constexpr int kSingle = 0;
constexpr int kFour = 1;

int layoutCount();
// Windows of the layout; 0 for an index outside the catalogue.
int windowCount(int layout);

// The layout shown anew: layout 0 shows the current window alone; another
// layout places the windows from position 0 and keeps the current window
// selected when it is placed, else selects position 0. current: position of
// the current window (-1 none); windowCount: the page's windows.
PlaybackLayoutPlan plan(int layout, int current, int windowCount);
// The current layout after two windows swapped places: placed from position
// 0, the window at select (0 when outside) selected.
PlaybackLayoutPlan planAfterSwap(int layout, int select, int windowCount);

}  // namespace PlaybackLayouts
