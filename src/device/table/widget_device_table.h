// The first tab of device management: the table of configured devices with
// export, import, add and delete-checked buttons above it, and the row
// operations its delegate paints (modify, delete, remote setting, device ID
// code, upgrade). New devices, from the add dialog or the LAN search, are
// prepared with a group of their own and a channel node per channel, written
// to the database in one job per batch and put into the group tree and the
// device list when that job reports back. Main thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QWidget>

#include "core/device/QVEquipmentTable.h"
#include "device/table/OnlineDeviceRow.h"

class DataBaseWrap;
class DeviceBatchJob;
class DeviceIteminfo;
class QVEquipmentDelegate;
class QVEquipmentHeadView;
class QVEquipmentModel;
class QTableView;
class Widget_DialogBase;
namespace Ui {
class widget_device_table;
}

class widget_device_table : public QWidget {
  Q_OBJECT

 public:
  // db null: the process-wide database. The device list model is the
  // registry's.
  explicit widget_device_table(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  ~widget_device_table() override;

  // Prepares one device for the next batch: a group named as the device
  // below the top group and one channel node per channel.
  void addDeviceItem(DeviceIteminfo* device);
  // Adds found devices (unique names, ID login types) in one batch and asks
  // for the waiting dialog at centre; returns the batch's job tag.
  quint32 addOnlineDevice(const QList<OnlineDeviceRow>& rows, QPoint centre);
  // Global centre of the table view.
  QPoint getCenterPos() const;

  QTableView* tableView() const;
  // The batch being prepared (entries of addDeviceItem not yet started).
  const QMap<unsigned int, qvDeviceInfos>& pendingBatch() const { return m_pending; }
  // Tags of the batches written but not yet reported back.
  QList<quint32> runningJobs() const { return m_jobs.keys(); }

 signals:
  void StartWaitForDialgRequest(int x, int y);
  void StopWaitForDialgRequest();
  void UpdataChannelTable(const QModelIndex& index);
  // A batch's result has been put into the models (or reported as failed).
  void batchFinished(quint32 tag);

 public slots:
  void addDevice();
  void deleteSelectedInfo();
  void ModifyInfo(int row);
  void deleteInfo(int row);
  void RemoteSetting(int row);
  void getP2PID(int row);
  void sortByColumnRes(int column);
  // Writes the device list file where the save dialog says, with the
  // credentials sealed under a passphrase typed twice (or left out).
  void exportDevice();
  // Reads a device list file the operator picks and hands what is new to
  // the group tree model, which stores and shows it.
  void importDevice();
  // The upgrade cell: the offer kept from the check at login, else a new check.
  void upgradeDevSlot(int row);

 protected:
  void customEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // The body of the add and modify dialog: add mode for null, else modify
  // mode on a copy of the device. Tests hand back bodies of their own.
  virtual Widget_DialogBase* makeDeviceDialog(DeviceIteminfo* device);
  // The device list file to write (save) or read; empty when none was chosen.
  virtual QString chooseDeviceListFile(bool save);
  // The passphrase dialog in its frame; false when cancelled. Export:
  // *leaveOut when the operator chose to write no credentials.
  virtual bool askListPassphrase(bool forExport, QString* passphrase, bool* leaveOut);

 private:
  void initButtons();
  void initTable();
  // Runs the add or modify dialog; the device object it returned (owned by
  // the caller), or null when it was cancelled.
  DeviceIteminfo* runDeviceDialog(DeviceIteminfo* device, const QString& title);
  // A yes/cancel question titled "delete"; true for yes.
  bool confirmDelete(const QString& text);
  // Moves the prepared entries into a job of their own and starts it.
  quint32 startBatch();
  void commitBatch(DeviceBatchJob* job);
  QVEquipmentModel* model() const;
  // The notice of an import the group tree model has ended.
  void importEnded(bool ok, int devices, int groups, int channels);

  Ui::widget_device_table* ui;
  DataBaseWrap* m_db;
  QVEquipmentHeadView* m_header = nullptr;
  QVEquipmentDelegate* m_delegate = nullptr;
  QMap<unsigned int, qvDeviceInfos> m_pending;
  QMap<quint32, DeviceBatchJob*> m_jobs;
  quint32 m_nextJobTag = 1;
  static quint32 s_devSeq;
  // What the last import left out, told when it has been stored.
  int m_importSkipped = 0;
  int m_importUnplacedDevices = 0;
  int m_importUnplacedGroups = 0;
};
