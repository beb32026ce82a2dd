// Where the device table's painted buttons sit in a cell and which of them
// answer the mouse, without widgets, so that the delegate's painting and its
// hit tests use the same rectangles. Cells are given as QRects (inclusive
// right and bottom edges, as Qt keeps them).
#pragma once

#include <QList>
#include <QRect>

// Size of every painted button, and the gap between operation buttons.
inline constexpr int kEquipmentButtonSize = 25;
inline constexpr int kEquipmentButtonSpacing = 5;
// The number of standing operations (modify, remote setting, delete); a row
// with an upgrade state has the upgrade button as a fourth.
inline constexpr int kEquipmentStandingOperations = 3;

// The operation buttons of column 10 by their index in the row.
enum class EquipmentButton { Edit = 0, Remote = 1, Delete = 2, Upgrade = 3 };

// What a row's model roles say about its buttons.
struct EquipmentRowState {
  bool connected = false;  // role 257
  int upgradeState = 0;    // role 260: 0 none (always 0 for IP cameras), 1 offer, 2 no offer
  int vendorType = 0;      // role 261: 0 the maker's own SDK
};

struct EquipmentButtonSlot {
  EquipmentButton button;
  QRect rect;
  bool active;  // an inactive button is painted off and emits nothing
};

// The 25 x 25 button centred in a cell (status and device ID columns); the
// halves of the spare width and height are rounded toward zero.
QRect equipmentSingleButtonRect(const QRect& cell);

// Number of operation buttons of a row: 4 with an upgrade state, else 3.
int equipmentOperationCount(int upgradeState);

// Button i of a group of n operation buttons centred in the cell.
QRect equipmentOperationRect(const QRect& cell, int n, int i);

// Whether an operation button answers the mouse for a row in that state.
bool equipmentOperationActive(EquipmentButton button, const EquipmentRowState& row);

// The operation buttons of a row in index order, each at its place in the
// group of n; with editLeftOut the edit button is neither painted nor hit
// (the others keep their places).
QList<EquipmentButtonSlot> equipmentOperationButtons(const QRect& cell, const EquipmentRowState& row,
                                                     bool editLeftOut);

// The header's 13 x 13 check box: 3 px right of the sections before its own
// (sizes in visual order), 9 px from the top.
QRect equipmentHeaderCheckBoxRect(const QList<int>& sizesBefore);
