// Access to table TDevice: one row per configured device, with the device
// account's user name and password in the stored (enciphered) form. The
// operations whose caller does not wait report to a receiver with a
// QDataBaseEvent of type 1030 (EVT_DEVICE_TABLE_RESULT): op 0 add, 1 modify,
// 2 delete, 3 load, 4 batch add, and whether it succeeded.
//
// Everything passed by reference to a queued operation (devices, groups,
// channels, lists, maps) is used later on the database thread: the caller
// keeps it alive and leaves it alone until the event arrives.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include "core/db/SqlStatement.h"

class DataBaseWrap;
class DeviceIteminfo;
class qvChannelData;
class qvDataBase;
class qvGroupData;

// One entry of a batch add.
struct qvDeviceInfos {
  DeviceIteminfo* device = nullptr;   // receives its row id and group id
  qvGroupData* group = nullptr;       // the device's own group; receives its row id
  QList<qvChannelData*> channels;     // each receives its row id, group id and device id
};

class QVEquipmentTable : public QObject {
  Q_OBJECT

 public:
  enum Operation { OpAdd = 0, OpModify = 1, OpDelete = 2, OpLoad = 3, OpBatchAdd = 4 };

  // db null: the process-wide database (DataBaseWrap::getDbWrap()).
  explicit QVEquipmentTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // The INSERT and UPDATE statements of a device. Empty (no text) when the
  // device's user name or password cannot be stored: over 32 bytes, outside
  // Latin-1 or holding a zero character. The P2P identifier is written only
  // when it is not empty; an update never changes GroupID.
  static QVSqlStatement getAddStr(const DeviceIteminfo& device);
  static QVSqlStatement getModStr(const DeviceIteminfo& device);

  // The stored-password format (PasswordCipher.h).
  static QString MEncrypt(const QString& text);
  static QString MDecrypt(const QString& storedForm);

  // Inside a database job: inserts the device; on success its m_ID is the
  // new row id. False with a null connection.
  static bool addDevice(DeviceIteminfo& device, qvDataBase* db);

  // The device with its group, all or nothing; event op 0.
  void addDevice(DeviceIteminfo& device, qvGroupData& group, QObject* receiver);
  // Each entry (group, device, channels, their alarm linkage and rights) all
  // or nothing; an entry that fails leaves no row and zero ids behind, the
  // others are kept; the event (op 4) says whether every entry was stored.
  void addDevices(QMap<unsigned int, qvDeviceInfos>& devices, QObject* receiver);
  // Blocking: the update's success.
  bool modifyDevice(DeviceIteminfo& device);
  // Queued: event op 1 with the update's success (receiver may be null).
  void modifyDevice(DeviceIteminfo& device, QObject* receiver);
  // Deletes the channels, the groups and the device row in one job, all or
  // nothing; the event (op 2) follows the end of its transaction and says
  // whether the delete was committed.
  void deleteDevice(unsigned long long deviceId, QList<unsigned long long>& groupIds,
                    QList<unsigned long long>& channelIds, QObject* receiver);
  void deleteDevices(QList<unsigned long long>& groupIds, QList<unsigned long long>& deviceIds,
                     QList<unsigned long long>& channelIds, QObject* receiver);
  // Blocking, the same delete as deleteDevices: all of it or nothing; true
  // once committed.
  bool deleteDevicesNow(const QList<unsigned long long>& groupIds, const QList<unsigned long long>& deviceIds,
                        const QList<unsigned long long>& channelIds);
  // Loads every device into new objects appended to out (owned by the
  // caller, living in the receiver's thread); event op 3.
  void getDevices(QList<DeviceIteminfo*>& out, QObject* receiver);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
