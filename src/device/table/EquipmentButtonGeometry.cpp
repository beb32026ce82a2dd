/*
 * Works out where the buttons of a table cell lie and which of them respond, as plain arithmetic
 * on rectangles and row state. The single button is the one-of-one case of the operation group,
 * and equipmentOperationButtons joins count, place and activity into one list of slots.
 */
#include "device/table/EquipmentButtonGeometry.h"

#include "widgets/views/TableCellButtons.h"

namespace {

constexpr int kHeaderBoxLeft = 3;
constexpr int kHeaderBoxTop = 9;
constexpr int kHeaderBoxSize = 13;

}  // namespace

QRect equipmentSingleButtonRect(const QRect& cell) { return equipmentOperationRect(cell, 1, 0); }

int equipmentOperationCount(int upgradeState) {
  return upgradeState != 0 ? kEquipmentStandingOperations + 1 : kEquipmentStandingOperations;
}

QRect equipmentOperationRect(const QRect& cell, int n, int i) {
  return TableCellButtons::rect(cell, QSize(kEquipmentButtonSize, kEquipmentButtonSize), kEquipmentButtonSpacing, n, i);
}

bool equipmentOperationActive(EquipmentButton button, const EquipmentRowState& row) {
  switch (button) {
    case EquipmentButton::Edit:
    case EquipmentButton::Delete:
      return true;
    case EquipmentButton::Remote:
    case EquipmentButton::Upgrade:
      // Remote setting and upgrade speak the maker's own protocol to a live device.
      return row.connected && row.vendorType == 0;
  }
  return false;
}

QList<EquipmentButtonSlot> equipmentOperationButtons(const QRect& cell, const EquipmentRowState& row,
                                                     bool editLeftOut) {
  const int n = equipmentOperationCount(row.upgradeState);
  QList<EquipmentButtonSlot> buttons;
  for (int i = 0; i < n; ++i) {
    // The loop index doubles as the enum value, so the enum must run from 0 in display order with
    // the optional upgrade button last.
    const auto button = static_cast<EquipmentButton>(i);
    if (button == EquipmentButton::Edit && editLeftOut) continue;
    buttons.append({button, equipmentOperationRect(cell, n, i), equipmentOperationActive(button, row)});
  }
  return buttons;
}

QRect equipmentHeaderCheckBoxRect(const QList<int>& sizesBefore) {
  int left = kHeaderBoxLeft;
  // With sections of 40 and 30 before its own, the box starts at 3 + 40 + 30 = 73.
  for (int size : sizesBefore) left += size;
  return QRect(left, kHeaderBoxTop, kHeaderBoxSize, kHeaderBoxSize);
}
