// The opening decisions without a widget: the placement of channels into
// cells, the sorting of channels, the cell of a single channel and the
// combined notice of failed channels.
#include <gtest/gtest.h>

#include <QList>
#include <QSet>

#include "preview/PreviewTestSupport.h"
#include "preview/grid/GridOpenPlan.h"

namespace {

// The plan takes channels as plain numeric keys, so no channel objects are needed: keys(1, 3) is
// {1, 2, 3}.
QList<quintptr> keys(int from, int count) {
  QList<quintptr> out;
  for (int i = 0; i < count; ++i) out.append(quintptr(from + i));
  return out;
}

// Takes 0 and 1 to keep the tables short: cells({1, 0, 1, 0}) is a grid whose windows 0 and 2 are
// in use.
QList<bool> cells(std::initializer_list<int> used) {
  QList<bool> out;
  for (int u : used) out.append(u != 0);
  return out;
}

}  // namespace

// A placement pairs a position in the channel list with a cell, not a key with a cell. With cells
// 1, 0, 1, 0 and three channels, positions 0 and 1 take the free cells 1 and 3, and position 2
// gets the new cell 4. For the list 7, 7, 8 the repeat at position 1 is dropped, so position 2
// follows in cell 1.
TEST(PlacementPlan, FillsEmptyCellsInWindowOrderAndAppendsOnlyWhenNoneIsLeft) {
  struct Case {
    const char* what;
    QList<quintptr> channels;
    QSet<quintptr> shown;
    QList<bool> used;
    QList<ChannelPlacement> places;
    // The number of cells after placement, appended ones included. It stays as it was when the
    // free cells suffice, and a grid without cells is not grown at all.
    int cellCount;
  };
  const QList<Case> cases = {
      {"empty grid of four", keys(1, 2), {}, cells({0, 0, 0, 0}), {{0, 0}, {1, 1}}, 4},
      {"cells in use are passed over", keys(1, 3), {}, cells({1, 0, 1, 0}), {{0, 1}, {1, 3}, {2, 4}}, 5},
      {"shown channels are skipped", keys(1, 4), {1, 3}, cells({0, 0, 0, 0}), {{1, 0}, {3, 1}}, 4},
      {"a repeated channel is placed once", {7, 7, 8}, {}, cells({0, 0}), {{0, 0}, {2, 1}}, 2},
      {"all shown: nothing placed", keys(1, 2), {1, 2}, cells({0}), {}, 1},
      {"no cells: nothing placed", keys(1, 2), {}, {}, {}, 0},
      {"no channels: nothing placed", {}, {}, cells({0, 0}), {}, 2},
  };
  for (const Case& c : cases) {
    const PlacementPlan plan = planChannelPlacement(c.channels, c.shown, c.used);
    EXPECT_EQ(plan.places, c.places) << c.what;
    EXPECT_EQ(plan.cellCount, c.cellCount) << c.what;
  }
}

// The first four channels use the existing cells, sixty more are appended, and positions 64 to 69
// get no place. The keys start at 0, which also shows that a key of 0 is placed like any other.
TEST(PlacementPlan, SeventyChannelsOnFourEmptyCellsFillSixtyFourWindows) {
  const PlacementPlan plan = planChannelPlacement(keys(0, 70), {}, cells({0, 0, 0, 0}));
  ASSERT_EQ(plan.places.size(), kMaxGridCells);
  for (int i = 0; i < kMaxGridCells; ++i) EXPECT_EQ(plan.places.at(i), (ChannelPlacement{i, i}));
  EXPECT_EQ(plan.cellCount, 64);
  // A full grid of 64 cells in use takes nothing more.
  QList<bool> full;
  for (int i = 0; i < 64; ++i) full.append(true);
  EXPECT_TRUE(planChannelPlacement(keys(100, 3), {}, full).places.isEmpty());
}

// Being offline is decided before the right is looked at: status 0 without permission is Offline,
// not Refused. The two sorts part only for status 6 with autoOpen set, where play gives Offline
// even for a refused channel, while opening still goes by the right.
TEST(OpenSorting, OfflineRefusedAndSleepingChannels) {
  struct Case {
    int status;
    bool permitted;
    bool autoOpen;
    OpenSort opening;
    OpenSort play;
  };
  const QList<Case> cases = {
      {0, true, false, OpenSort::Offline, OpenSort::Offline},
      {3, true, false, OpenSort::Offline, OpenSort::Offline},
      {0, false, false, OpenSort::Offline, OpenSort::Offline},
      {1, true, false, OpenSort::Playable, OpenSort::Playable},
      {2, true, false, OpenSort::Playable, OpenSort::Playable},
      {4, false, false, OpenSort::Refused, OpenSort::Refused},
      {6, true, false, OpenSort::Playable, OpenSort::Playable},
      {6, true, true, OpenSort::Playable, OpenSort::Offline},
      {6, false, true, OpenSort::Refused, OpenSort::Offline},
      {1, false, true, OpenSort::Refused, OpenSort::Refused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sortForOpening(c.status, c.permitted), c.opening) << c.status << c.permitted;
    EXPECT_EQ(sortForPlay(c.status, c.permitted, c.autoOpen), c.play) << c.status << c.permitted << c.autoOpen;
  }
}

// Only the first `shown` cells are searched for an empty one. If there is none, the result is the
// smaller of `shown` and the last cell's index: six cells with 4 shown give 4, four cells give
// min(4, 3) = 3. Without cells it is -1, so a caller has to check before indexing.
TEST(SingleChannelCell, FirstEmptyShownWindowElseWindowCountAtMostTheLastCell) {
  struct Case {
    QList<bool> used;
    int shown;
    int cell;
  };
  const QList<Case> cases = {
      {{}, 4, -1},
      {cells({1, 0, 0, 0}), 4, 1},
      {cells({1, 1, 1, 1, 0, 0}), 4, 4},
      {cells({1, 1, 1, 1}), 4, 3},
      {cells({1, 1, 1, 1, 1, 1, 1, 1, 1}), 4, 4},
      // Empty cells after the shown windows are not searched.
      {cells({1, 1, 0, 0}), 2, 2},
      {cells({1, 1, 1, 1, 1, 1, 1, 1, 0}), 4, 4},
      {cells({0}), 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cellForSingleChannel(c.used, c.shown), c.cell) << c.used.size() << c.shown;
}

// The start of the text depends on the total and the end on the reasons. One failure gives T282
// and the name, several give T254; then T37 stands for offline only, T183 for refused only and
// T182 for both. Two offline and one refused make three, hence T254T182.
TEST(FailedChannelsNotice, NamesOneChannelOrCountsSeveralAndTellsWhy) {
  previewtest::prepare();
  struct Case {
    int offline;
    int refused;
    QString name;
    QString text;
  };
  const QList<Case> cases = {
      {0, 0, "", ""},
      {1, 0, "Door", "T282Door T37"},
      {0, 1, "Door", "T282Door T183"},
      {2, 1, "", "T254T182"},
      {2, 0, "", "T254T37"},
      {0, 3, "", "T254T183"},
  };
  for (const Case& c : cases) EXPECT_EQ(failedChannelsNotice(c.offline, c.refused, c.name), c.text);
}
