// A device table as the device table page builds it: a table view over the
// device list model with fake rows (devices that never log in, their states
// set by hand), the row delegate and the check-box header, shown offscreen
// with fixed column widths and row height. Mouse events go to the delegate
// directly (to read its answer) or to the view's viewport.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTableView>

#include "device/DeviceFakes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/table/EquipmentButtonGeometry.h"

class DeviceIteminfo;
class QVEquipmentDelegate;
class QVEquipmentHeadView;

namespace qvtest {

struct EquipmentRow {
  bool connected = false;
  int status = 0;  // login status code
  bool hasId = false;
  int upgradeState = 0;
  int vendorType = 0;
  int uiType = 0;  // 4: an IP camera
};

class EquipmentTableFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rows r0, r1, ... in this order (the model sorts by name).
  void addRows(const QList<EquipmentRow>& rows);
  DeviceIteminfo* device(int row) const;

  QRect cellRect(int row, int column) const;
  // Button i of a group of n in the row's operations cell.
  QRect operationRect(int row, int n, int i) const;
  QRect singleButtonRect(int row, int column) const;
  // The check indicator of column 0 as the style places it.
  QRect checkIndicatorRect(int row) const;

  // The option the view hands the delegate for a cell.
  QStyleOptionViewItem cellOption(int row, int column) const;
  // The event handed to the delegate as the view hands it; its answer.
  bool send(QEvent::Type type, int row, int column, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton);
  // The event sent to the view's viewport, which passes it on.
  void sendToView(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton);

  int checkState(int row) const;
  void setChecks(const QList<int>& states);
  // The row signals emitted so far, as "ModifyInfo 0", ...; then cleared.
  QStringList takeSignals();

  ScopedDeviceServices services;
  QVEquipmentModel model;
  QTableView view;
  QVEquipmentDelegate* delegate = nullptr;
  QVEquipmentHeadView* header = nullptr;
  QStringList emitted;
};

}  // namespace qvtest
