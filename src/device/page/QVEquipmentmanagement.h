// Device management, page 6 of the main window: a tab widget with the table
// of configured devices, the LAN search of online devices and the groups,
// and the one waiting dialog its tabs ask for while long work runs. The
// dialog is shown without a nested event loop: the work that asked for it
// ends it when its result arrives. Main thread only.
#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QWidget>

#include "widgets/QVBusyDialog.h"

class DataBaseWrap;
class Widget_Device_Online;
class widget_device_group;
class widget_device_table;
namespace Ui {
class QVEquipmentmanagement;
}

class QVEquipmentmanagement : public QWidget {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVEquipmentmanagement(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVEquipmentmanagement() override;

  widget_device_table* deviceTable() const { return m_pDeviceTable; }
  widget_device_group* deviceGroup() const { return m_pDeviceGroup; }
  Widget_Device_Online* deviceOnline() const { return m_pDeviceOnline; }
  // Where a dialog of this size goes to be centred on the point (halves
  // rounded toward zero).
  static QPoint waitingTopLeft(QPoint centre, QSize size);
  // The waiting dialog shown now, or null.
  WaitingDialog* waitingDialog() const { return m_busy.dialog(); }

 signals:
  // Forwarded from the device table after a device was modified: the group
  // page refreshes its channel table.
  void UpdataChannelTable(const QModelIndex& index);

 public slots:
  // The first visit of the LAN search tab starts its search.
  void TabWidgetCurIndexChanged(int index);
  // Hands the found devices the operator chose to the device table page;
  // they show as added once that page reports them stored.
  void AddOnlineDeviceRespone();
  // Shows the waiting dialog centred on the global point, unless one shows.
  void startWaitForDialg(int x, int y);
  // Closes the waiting dialog, if one shows.
  void stopWaitForDialg();

 private:
  void setBackground();
  void onBatchFinished(quint32 tag);

  Ui::QVEquipmentmanagement* ui;
  widget_device_table* m_pDeviceTable = nullptr;
  widget_device_group* m_pDeviceGroup = nullptr;
  Widget_Device_Online* m_pDeviceOnline = nullptr;
  // The device table's batches that carry found devices, until they report.
  QSet<quint32> m_onlineBatches;
  // The dialog deletes itself when the operator closes it (Escape); the
  // guard then forgets it.
  QVBusyDialog m_busy;
};
