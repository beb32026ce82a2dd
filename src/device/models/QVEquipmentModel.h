// The table model of the configured devices: one row per device of the
// operator's device list. It owns the device objects, keeps them sorted,
// gives each column its text and the delegate its status roles, keeps the
// rows' check marks and answers the lookups the client needs (by ID or row,
// duplicate checks, new unique names). It also adds, modifies, deletes,
// logs in and logs out devices. Main thread only.
//
// A delete runs the database first, in one transaction with every row of
// the devices' groups and channels; the lists and the tree change only once
// it has been committed (otherwise a notice says it failed). Devices that
// leave the list are logged out and freed once their pending events are
// done (deleteLater).
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QStringList>
#include <memory>

#include "core/services/QVServiceApis.h"

class DataBaseWrap;
class DeviceIteminfo;
class qvTreeModel;

class QVEquipmentModel : public QAbstractTableModel, public QVDeviceListApi {
  Q_OBJECT

 public:
  static constexpr int kColumns = 11;
  enum Role {
    ConnectedRole = Qt::UserRole + 1,  // 257
    HasIdRole,                         // 258
    LoginStatusRole,                   // 259
    UpgradeRole,                       // 260
    VendorRole,                        // 261
  };

  // db null: the process-wide database.
  explicit QVEquipmentModel(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVEquipmentModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // ---- Device list --------------------------------------------------------------
  void SetDeviceInfo(int first);
  void InitData(QObject* receiver) override;
  void InitListParam() override;
  void InitModel() { sort(m_sortColumn, m_sortOrder); }
  // The device at the row of the device list; null outside it.
  DeviceIteminfo* getDeviceByRow(int row) const;
  DeviceIteminfo* getDevItemByID(quint64 id) const { return m_idMap.value(id); }
  DeviceIteminfo* deviceById(quint64 deviceId) const override { return getDevItemByID(deviceId); }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return m_idMap; }
  QList<DeviceIteminfo*> deviceList() const { return m_devices; }
  int getCurrentSortColumn() const { return m_sortColumn; }
  Qt::SortOrder getCurrentSortOrder() const { return m_sortOrder; }
  // Header check state: 0 none checked (or no device), 2 all, else 1.
  int headerCheckState() const;
  bool checkDevice(const qint64& id, const QString& name) const;
  bool checkDevice(const qint64& id, const QString& address, int port) const;
  bool checkP2PID(const qint64& id, const QString& p2pid) const;
  bool getDeviceAddStatus(const QString& p2pid, const QString& address, int port) const;
  QString getNewDevName(const QString& candidate, const QString& base);
  QList<DeviceIteminfo*> getSupportFaceOPDev() const;
  QList<DeviceIteminfo*> getSupportRemoteLogOPDev() const;
  // Also repaints the device's row (connection and upgrade cells).
  void sendDevConnectStatus(quint64 id) override {
    emit devConnectStatusChange(id);
    onDeviceInfo(getDevItemByID(id), false);
  }

  // ---- Operations ----------------------------------------------------------------
  // A device already stored in TDevice; the model owns it from now on.
  void addDeviceInfo(DeviceIteminfo* dev);
  // Stores the modified copy, then puts it in place of the device at the
  // row (0); on a failed update the copy is freed and the device at the row
  // stays as it was (-1).
  int ModifyDeviceInfo(int row, DeviceIteminfo* dev);
  // Deletes the device at the row; false (and a notice) when its rows could
  // not be deleted, and then nothing changed.
  bool deleteDeviceInfo(int row);
  // Deletes every checked device; event 1030, op 2, to the receiver when a
  // device was checked. False when the delete failed (nothing changed).
  bool deletepartInfo(QObject* receiver);
  bool hasDevPlaying();
  QList<DeviceIteminfo*> playingDevices() const { return m_playing; }
  bool hasDevOpenFaceIDOP() const;
  void LoginAllDevice() override;
  void LogoutAllDevice();

 signals:
  void checkStateToHeaderView(int state);
  void delDevForVMSOpReq(quint64 id);
  void devConnectStatusChange(quint64 id);

 public slots:
  void onCheckStateChange(int state);

 private:
  void watch(DeviceIteminfo* dev);
  void onDeviceInfo(DeviceIteminfo* dev, bool changed);
  qvTreeModel* tree() const;
  // Takes the devices out of the lists, the maps and the tree after their
  // rows were deleted; each is logged out and freed later.
  void dropDevices(const QList<DeviceIteminfo*>& devices, const QList<quint64>& groupIds);
  void release(DeviceIteminfo* dev);

  DataBaseWrap* m_db;
  QList<DeviceIteminfo*> m_devices;
  QList<DeviceIteminfo*> m_shown;
  QMap<quint64, DeviceIteminfo*> m_idMap;
  QMap<QString, quint64> m_nameMap;
  int m_nameCounter = 0;
  int m_sortColumn = 2;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  QStringList m_headers;
  QList<DeviceIteminfo*> m_playing;
  QList<quint64> m_deletedIds;
  QList<quint64> m_channelIds;
  QList<quint64> m_groupIds;
  std::shared_ptr<QList<DeviceIteminfo*>> m_loaded = std::make_shared<QList<DeviceIteminfo*>>();
};
