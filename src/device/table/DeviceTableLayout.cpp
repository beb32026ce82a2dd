#include "device/table/DeviceTableLayout.h"

namespace {
constexpr int kFixedWidths[] = {20, 30, 100};
constexpr int kReservedWidth = 150;
constexpr int kFirstSortable = 2;
constexpr int kLastSortable = 6;
}  // namespace

QVector<int> deviceTableColumnWidths(int viewWidth, int sections) {
  QVector<int> widths;
  if (sections <= 0) return widths;
  // Two sections stand outside the share; with fewer there is nothing to share.
  const int share = sections > 2 ? (viewWidth - kReservedWidth) / (sections - 2) : 0;
  for (int i = 0; i < sections; ++i) widths << (i < 3 ? kFixedWidths[i] : share);
  return widths;
}

bool isSortableDeviceColumn(int column) { return column >= kFirstSortable && column <= kLastSortable; }
