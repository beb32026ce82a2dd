// The playback page's split layouts: which window goes where and which one
// is selected, on the live view's layout catalogue.
#include <gtest/gtest.h>

#include "playback/control/PlaybackLayoutPlan.h"

namespace {

// Reduces a plan to its window numbers in placing order, so one comparison checks both how many
// windows are placed and in which sequence.
QVector<int> positions(const PlaybackLayoutPlan& p) {
  QVector<int> out;
  for (const auto& w : p.windows) out.append(w.position);
  return out;
}

TEST(PlaybackLayoutPlan, PlacesWindowsRowByRowInTheLayoutsCells) {
  // A current window of -1 means that none is selected yet.
  const PlaybackLayoutPlan four = PlaybackLayouts::plan(PlaybackLayouts::kFour, -1, 16);
  EXPECT_EQ(four.rows, 2);
  EXPECT_EQ(four.columns, 2);
  ASSERT_EQ(positions(four), (QVector<int>{0, 1, 2, 3}));
  // The rectangle is column, row, column span and row span: window 1 sits right of window 0, and
  // window 2 starts the second row.
  EXPECT_EQ(four.windows[1].cells, QRect(1, 0, 1, 1));
  EXPECT_EQ(four.windows[2].cells, QRect(0, 1, 1, 1));
  EXPECT_EQ(four.timeLineRows, 4);

  // Layout 2: three by three with a two-by-two window at the top left.
  const PlaybackLayoutPlan merged = PlaybackLayouts::plan(2, 0, 16);
  ASSERT_EQ(positions(merged), (QVector<int>{0, 1, 2, 3, 4, 5}));
  // The large window covers four of the nine cells and the other five hold one window each, which
  // makes six. Windows 1 and 2 fill the column beside it before window 3 starts the bottom row.
  EXPECT_EQ(merged.windows[0].cells, QRect(0, 0, 2, 2));
  EXPECT_EQ(merged.windows[1].cells, QRect(2, 0, 1, 1));
  EXPECT_EQ(merged.windows[2].cells, QRect(2, 1, 1, 1));
  EXPECT_EQ(merged.windows[3].cells, QRect(0, 2, 1, 1));
  EXPECT_EQ(merged.timeLineRows, 1);

  // Four by four with only nine windows leaves the other cells empty.
  const PlaybackLayoutPlan sixteen = PlaybackLayouts::plan(10, 0, 9);
  EXPECT_EQ(sixteen.rows, 4);
  EXPECT_EQ(sixteen.windows.size(), 9);
  // The count belongs to the layout and stays 16, although the plan above placed nine windows.
  EXPECT_EQ(PlaybackLayouts::windowCount(10), 16);
  EXPECT_EQ(PlaybackLayouts::layoutCount(), 20);
}

TEST(PlaybackLayoutPlan, SelectionByLayoutAndCurrentWindow) {
  struct Case {
    const char* name;
    int layout, current, windows;
    QVector<int> placed;
    // A window number, not a place in the list: the first case places just window 5 and selects 5.
    int selected;
  };
  const Case cases[] = {
      {"single view shows the current window", 0, 5, 16, {5}, 5},
      {"single view without a current window shows window 0", 0, -1, 16, {0}, 0},
      {"single view with a current window beyond the count", 0, 20, 16, {0}, 0},
      {"two by two keeps a placed current window", 1, 3, 16, {0, 1, 2, 3}, 3},
      {"two by two selects 0 when the current one is not placed", 1, 4, 16, {0, 1, 2, 3}, 0},
      {"three by three keeps window 8", 4, 8, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"four by four keeps window 12", 10, 12, 16,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A current window is kept if the plan places it, otherwise 0 is selected: in two by two, 3
    // stays and 4 falls back.
    const PlaybackLayoutPlan p = PlaybackLayouts::plan(c.layout, c.current, c.windows);
    EXPECT_EQ(positions(p), c.placed);
    EXPECT_EQ(p.selected, c.selected);
  }
}

TEST(PlaybackLayoutPlan, AfterSwapAndOutsideIndexes) {
  const PlaybackLayoutPlan swapped = PlaybackLayouts::planAfterSwap(1, 2, 16);
  EXPECT_EQ(positions(swapped), (QVector<int>{0, 1, 2, 3}));
  EXPECT_EQ(swapped.selected, 2);
  // With 16 windows the last index is 15, so 16 is the first one outside and selects window 0, as
  // -1 does.
  EXPECT_EQ(PlaybackLayouts::planAfterSwap(1, 16, 16).selected, 0);
  EXPECT_EQ(PlaybackLayouts::planAfterSwap(1, -1, 16).selected, 0);
  // There are 20 layouts, numbered from 0, so 20 is the first number past the end. Outside numbers
  // give an empty plan and a count of 0.
  for (int bad : {-1, 20, 99}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(PlaybackLayouts::plan(bad, 0, 16).windows.isEmpty());
    EXPECT_EQ(PlaybackLayouts::windowCount(bad), 0);
  }
}

}  // namespace
