// The twenty built-in layouts: each one's windows as cell rectangles, built
// here from the layout descriptions (merged windows and the plain cells left
// over), and the merge rules of expandCell.
#include <gtest/gtest.h>

#include <QVector>
#include <vector>

#include "widgets/splitscreen/QVLayoutWindows.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"

namespace {

// A square of n by n cells with its top-left at row and column. The merge cases use the same type
// to probe one cell, where n is the byte expected there.
struct Window {
  int row, column, n;
};
// The window count is written out rather than derived, so it checks the merges: 3 x 3 with one 2 x
// 2 merge is 9 - 4 + 1 = 6.
struct Expected {
  int rows, columns;
  std::vector<Window> merged;
  int windows;
};

// The layout descriptions, in index order.
const Expected kExpected[] = {
    {1, 1, {}, 1},
    {2, 2, {}, 4},
    {3, 3, {{0, 0, 2}}, 6},
    {4, 4, {{0, 0, 3}}, 8},
    {3, 3, {}, 9},
    {4, 4, {{0, 0, 2}, {0, 2, 2}}, 10},
    {5, 5, {{0, 0, 4}}, 10},
    {4, 4, {{1, 1, 2}}, 13},
    {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}, 13},
    {5, 5, {{0, 0, 3}, {0, 3, 2}}, 14},
    {4, 4, {}, 16},
    {5, 5, {{0, 0, 3}}, 17},
    {5, 5, {{0, 0, 2}, {0, 2, 2}}, 19},
    {5, 5, {{0, 0, 2}}, 22},
    {5, 5, {}, 25},
    {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}, 32},
    {8, 8, {}, 64},
    {12, 12, {{0, 0, 3}, {0, 3, 3}}, 128},
    {5, 7, {}, 35},
    {7, 8, {}, 56},
};

// The windows of a description in reading order of their top-left cells.
QVector<QRect> expectedWindows(const Expected& e) {
  std::vector<int> owner(e.rows * e.columns, -1);  // -1 plain, else merged index
  for (size_t m = 0; m < e.merged.size(); ++m) {
    const Window& w = e.merged[m];
    // Marks each cell the merged window covers, row by row in one flat list: row 1, column 2 of a
    // grid with 4 columns is entry 6.
    for (int i = 0; i < w.n; ++i)
      for (int j = 0; j < w.n; ++j) owner[(w.row + i) * e.columns + w.column + j] = int(m);
  }
  QVector<QRect> windows;
  for (int r = 0; r < e.rows; ++r) {
    for (int c = 0; c < e.columns; ++c) {
      const int m = owner[r * e.columns + c];
      if (m < 0) {
        // QRect takes x first, hence column before row.
        windows.append(QRect(c, r, 1, 1));
      } else if (e.merged[m].row == r && e.merged[m].column == c) {
        // Added at its top-left cell only; the other cells it covers add nothing.
        windows.append(QRect(c, r, e.merged[m].n, e.merged[m].n));
      }
    }
  }
  return windows;
}

}  // namespace

TEST(Layouts, EachBuiltInLayoutHasItsDescribedWindowsInWindowOrder) {
  QVVideoScreenLayoutManager* manager = QVVideoScreenLayoutManager::instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->count(), 20);
  for (int index = 0; index < 20; ++index) {
    SCOPED_TRACE(index);
    const Expected& e = kExpected[index];
    QVVideoScreenLayout* layout = manager->getLayout(index);
    ASSERT_NE(layout, nullptr);
    unsigned char rows = 0, columns = 0;
    layout->dimension(rows, columns);
    EXPECT_EQ(rows, e.rows);
    EXPECT_EQ(columns, e.columns);
    EXPECT_EQ(layout->count(), e.windows);
    const QVector<QRect> expected = expectedWindows(e);
    // Tests the table itself, so that a slip there is not taken for a fault of the layout.
    EXPECT_EQ(expected.size(), e.windows);
    EXPECT_EQ(layoutWindows(*layout), expected);
    for (const Window& w : e.merged) EXPECT_EQ(layout->cellSize(w.row, w.column), w.n);
  }
  // One past the last index gives null.
  EXPECT_EQ(manager->getLayout(20), nullptr);
  EXPECT_EQ(QVVideoScreenLayoutManager::instance(), manager);
}

TEST(Layouts, WindowOrderOfTheSixWindowLayout) {
  QVVideoScreenLayout* layout = QVVideoScreenLayoutManager::instance()->getLayout(2);
  // Written by hand instead of through expectedWindows, so that a mistake in that helper cannot
  // hide. The large window comes first, then column 2 of rows 0 and 1, then the bottom row.
  const QVector<QRect> order = {QRect(0, 0, 2, 2), QRect(2, 0, 1, 1), QRect(2, 1, 1, 1),
                                QRect(0, 2, 1, 1), QRect(1, 2, 1, 1), QRect(2, 2, 1, 1)};
  EXPECT_EQ(layoutWindows(*layout), order);
  // Cells under the 2 x 2 window, other than its top-left one, have size 0.
  EXPECT_EQ(layout->cellSize(0, 1), 0);
  EXPECT_EQ(layout->cellSize(1, 1), 0);
  EXPECT_EQ(layout->cellSize(3, 0), 0);  // outside: as a covered cell
  EXPECT_EQ(layout->cellSize(0, 3), 0);
}

TEST(Layouts, ExpandCellGrowsOverPlainCellsOnlyAndRefusesAsAWhole) {
  struct Case {
    const char* name;
    int size;
    std::vector<Window> merges;
    std::vector<Window> cells;  // (row, column) -> byte afterwards
    int windows;
  };
  // The counts follow from what was accepted: on 4 x 4 a 2 x 2 merge leaves 16 - 4 + 1 = 13
  // windows and a 3 x 3 merge 16 - 9 + 1 = 8. A refused merge must change no cell, so cells it
  // would have covered are read too.
  const Case cases[] = {
      {"fresh layout is all plain", 3, {}, {{0, 0, 1}, {2, 2, 1}}, 9},
      {"a covered cell does not grow", 3, {{0, 0, 2}, {0, 1, 2}}, {{0, 0, 2}, {0, 1, 0}, {0, 2, 1}, {1, 2, 1}}, 6},
      {"a window grows from 2 to 3", 4, {{0, 0, 2}, {0, 0, 3}}, {{0, 0, 3}, {2, 2, 0}, {0, 3, 1}}, 8},
      {"no shrinking", 4, {{0, 0, 3}, {0, 0, 2}}, {{0, 0, 3}, {2, 2, 0}}, 8},
      {"a merge over a covered cell is refused", 4, {{0, 0, 2}, {1, 1, 2}}, {{1, 1, 0}, {2, 2, 1}, {1, 2, 1}}, 13},
      {"a merge over another window is refused", 4, {{0, 2, 2}, {0, 0, 3}}, {{0, 0, 1}, {0, 2, 2}, {1, 0, 1}, {2, 2, 1}}, 13},
      {"a merge leaving the grid is refused", 4, {{3, 3, 2}, {2, 3, 2}}, {{3, 3, 1}, {2, 3, 1}}, 16},
      {"a merge outside the grid is refused", 4, {{4, 0, 2}, {0, 4, 2}}, {{0, 0, 1}}, 16},
      {"n of 1 changes nothing", 4, {{1, 1, 1}}, {{1, 1, 1}}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVVideoScreenLayout layout(c.size, c.size);
    // Order counts: a later merge meets the cells that earlier ones have changed.
    for (const Window& m : c.merges) layout.expandCell(m.row, m.column, m.n);
    for (const Window& cell : c.cells) EXPECT_EQ(layout.cellSize(cell.row, cell.column), cell.n);
    EXPECT_EQ(layout.count(), c.windows);
  }
}

TEST(Layouts, AZeroDimensionGivesNoWindow) {
  QVVideoScreenLayout empty(0, 4);
  EXPECT_EQ(empty.count(), 0);
  EXPECT_EQ(empty.cellSize(0, 0), 0);
  // With no rows there is no cell to grow, so the call has to do nothing.
  empty.expandCell(0, 0, 2);
  EXPECT_TRUE(layoutWindows(empty).isEmpty());
}

TEST(Layouts, TheManagerIsGoneAfterTheExitHandling) {
  // The manager exists before the exit handling runs, so null afterwards comes from
  // destroyInstance, and instance() must not build a new one.
  ASSERT_NE(QVVideoScreenLayoutManager::instance(), nullptr);
  // In a child process: the exit handling frees the manager for good.
  EXPECT_EXIT(
      {
        QVVideoScreenLayoutManager::destroyInstance();
        std::exit(QVVideoScreenLayoutManager::instance() == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
