// The device table's button rectangles and states as tables of worked
// examples: single buttons and groups of 3 or 4 in odd and even cells, which
// operation buttons answer for a row, the edit button left out, the
// header's box, and the status tooltip's text ids.
#include <gtest/gtest.h>

#include "device/table/EquipmentButtonGeometry.h"
#include "device/table/EquipmentStatusText.h"

namespace {

// A cell by its inclusive edges, as the table hands it to the delegate.
QRect cell(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

TEST(EquipmentButtonGeometry, SingleButtonCentredWithHalvesTowardZero) {
  struct Case {
    QRect cell;
    QPoint topLeft;
  };
  const Case cases[] = {
      {cell(0, 0, 79, 39), {27, 7}},          // 80 x 40: spare 55 and 15
      {cell(100, 40, 179, 80), {127, 48}},    // 80 x 41: spare 55 and 16
      {cell(300, 10, 359, 49), {317, 17}},    // 60 x 40
      {cell(300, 10, 360, 50), {318, 18}},    // 61 x 41
      {cell(500, 0, 519, 19), {498, -2}},     // 20 x 20: spare -5 gives -2, not -3
      {cell(10, 10, 34, 34), {10, 10}},       // exactly one button
  };
  for (const Case& c : cases) {
    const QRect r = equipmentSingleButtonRect(c.cell);
    EXPECT_EQ(r.topLeft(), c.topLeft) << c.cell.left() << "," << c.cell.top() << " " << c.cell.width() << "x"
                                      << c.cell.height();
    EXPECT_EQ(r.size(), QSize(25, 25));
  }
}

TEST(EquipmentButtonGeometry, OperationGroupsOfThreeAndFour) {
  struct Case {
    QRect cell;
    int n;
    QList<int> lefts;
    int top;
  };
  const Case cases[] = {
      // group of 3: 85 wide; of 4: 115 wide; 30 px from one button to the next.
      {cell(500, 0, 649, 39), 3, {532, 562, 592}, 7},        // 150 wide: (150 - 85) / 2 = 32
      {cell(500, 0, 650, 40), 3, {533, 563, 593}, 8},        // 151 wide
      {cell(500, 0, 650, 40), 4, {518, 548, 578, 608}, 8},   // (151 - 115) / 2 = 18
      {cell(500, 0, 649, 39), 4, {517, 547, 577, 607}, 7},   // (150 - 115) / 2 = 17
      {cell(0, 100, 99, 140), 4, {-7, 23, 53, 83}, 108},     // narrower than the group: -15 / 2 = -7
  };
  for (const Case& c : cases)
    for (int i = 0; i < c.n; ++i) {
      const QRect r = equipmentOperationRect(c.cell, c.n, i);
      EXPECT_EQ(r, QRect(c.lefts.at(i), c.top, 25, 25)) << "width " << c.cell.width() << " n " << c.n << " i " << i;
    }
  EXPECT_EQ(equipmentOperationCount(0), 3);
  EXPECT_EQ(equipmentOperationCount(1), 4);
  EXPECT_EQ(equipmentOperationCount(2), 4);
}

TEST(EquipmentButtonGeometry, WhichButtonsARowShowsAndWhichAnswer) {
  using B = EquipmentButton;
  struct Expected {
    B button;
    bool active;
    int left;
  };
  struct Case {
    const char* what;
    EquipmentRowState row;
    bool editLeftOut;
    QList<Expected> buttons;
  };
  // A 151-wide cell at 500: group of 3 starts at 533, of 4 at 518.
  const Case cases[] = {
      {"connected, own SDK, offer", {true, 1, 0}, false,
       {{B::Edit, true, 518}, {B::Remote, true, 548}, {B::Delete, true, 578}, {B::Upgrade, true, 608}}},
      {"not connected", {false, 2, 0}, false,
       {{B::Edit, true, 518}, {B::Remote, false, 548}, {B::Delete, true, 578}, {B::Upgrade, false, 608}}},
      {"connected, other vendor", {true, 0, 2}, false,
       {{B::Edit, true, 533}, {B::Remote, false, 563}, {B::Delete, true, 593}}},
      {"connected, other vendor, offer", {true, 1, 1}, false,
       {{B::Edit, true, 518}, {B::Remote, false, 548}, {B::Delete, true, 578}, {B::Upgrade, false, 608}}},
      {"no upgrade state (IP camera)", {true, 0, 0}, false,
       {{B::Edit, true, 533}, {B::Remote, true, 563}, {B::Delete, true, 593}}},
      {"edit left out keeps the others' places", {true, 1, 0}, true,
       {{B::Remote, true, 548}, {B::Delete, true, 578}, {B::Upgrade, true, 608}}},
      {"edit left out, three buttons", {false, 0, 0}, true, {{B::Remote, false, 563}, {B::Delete, true, 593}}},
  };
  for (const Case& c : cases) {
    const QList<EquipmentButtonSlot> got = equipmentOperationButtons(cell(500, 0, 650, 40), c.row, c.editLeftOut);
    ASSERT_EQ(got.size(), c.buttons.size()) << c.what;
    for (int i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got.at(i).button, c.buttons.at(i).button) << c.what << " #" << i;
      EXPECT_EQ(got.at(i).active, c.buttons.at(i).active) << c.what << " #" << i;
      EXPECT_EQ(got.at(i).rect, QRect(c.buttons.at(i).left, 8, 25, 25)) << c.what << " #" << i;
    }
  }
}

TEST(EquipmentButtonGeometry, HeaderBoxRightOfTheSectionsBeforeIt) {
  EXPECT_EQ(equipmentHeaderCheckBoxRect({}), QRect(3, 9, 13, 13));
  EXPECT_EQ(equipmentHeaderCheckBoxRect({40}), QRect(43, 9, 13, 13));
  EXPECT_EQ(equipmentHeaderCheckBoxRect({40, 101, 0}), QRect(144, 9, 13, 13)) << "a hidden section counts 0";
}

TEST(EquipmentStatusText, TextIdOfEachLoginStatus) {
  const QList<QPair<int, int>> cases = {{1, 68},   {2, 600}, {3, 63},   {4, 301},  {5, 305}, {6, 316},
                                        {7, 64},   {8, 290}, {9, 304},  {10, 95},  {11, 126}, {12, 92},
                                        {13, 172}, {14, 174}, {0, 66},  {15, 66},  {-1, 66}};
  for (const auto& c : cases) EXPECT_EQ(equipmentStatusTextId(c.first), c.second) << "status " << c.first;
}

}  // namespace
