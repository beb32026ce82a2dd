/*
 * Stores, changes, deletes and loads device rows, together with the group and channel rows that
 * belong to them. Public calls build a statement or capture their arguments, then hand a job to
 * the database thread through m_db; most answer with an event to the receiver, while a few wait
 * and return the outcome. Jobs that touch several tables open their own qvDataBase and work inside
 * a transaction, with a savepoint for each device added. Objects passed by reference to the queued
 * adds and the load must stay alive until the event arrives.
 */
#include "core/device/QVEquipmentTable.h"

#include <QSqlQuery>
#include <QThread>

#include "core/CoreLog.h"
#include "core/crypto/PasswordCipher.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/db/QVSavepoint.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/DeviceRowTables.h"
#include "core/tree/qvTreeNodes.h"
#include "events/CustomEvents.h"

namespace {

// The placeholders are filled by position from the list that getAddStr builds, so a column added
// here needs its value at the same place there. The same holds for the update texts and getModStr.
const char kInsertWithP2p[] =
    "INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, IsVirtualDevice, FactoryType, "
    "encode, AgreementType, EquipmentType, LoginType, P2PID, GroupID, SupportFaceOP) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kInsertDevice[] =
    "INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, IsVirtualDevice, FactoryType, "
    "encode, AgreementType, EquipmentType, LoginType, GroupID, SupportFaceOP) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kUpdateWithP2p[] =
    "UPDATE TDevice SET Name = ?, Address = ?, DeviceID = ?, IDType = ?, Port = ?, User = ?, Password = ?, "
    "ChannelNum = ?, IsVirtualDevice = ?, FactoryType = ?, encode = ?, AgreementType = ?, EquipmentType = ?, "
    "LoginType = ?, P2PID = ?, SupportFaceOP = ? WHERE ID = ?";
const char kUpdateDevice[] =
    "UPDATE TDevice SET Name = ?, Address = ?, DeviceID = ?, IDType = ?, Port = ?, User = ?, Password = ?, "
    "ChannelNum = ?, IsVirtualDevice = ?, FactoryType = ?, encode = ?, AgreementType = ?, EquipmentType = ?, "
    "LoginType = ?, SupportFaceOP = ? WHERE ID = ?";
const char kDelete[] = "DELETE FROM TDevice WHERE ID = ?";
const char kChannelIdsOfDevice[] = "SELECT ID FROM TGroupChannel WHERE DeviceID = ?";
const char kChannelsOfGroup[] = "SELECT ID FROM TGroupChannel WHERE GroupID = ?";
// deviceFromRow reads these columns by index, so inserting one in the middle shifts each index
// after it. The order by ID gives the loaded list the order of the rows.
const char kSelectAll[] =
    "SELECT ID, Address, DeviceID, IDType, Port, User, Password, ChannelNum, Name, IsVirtualDevice, FactoryType, "
    "encode, AgreementType, EquipmentType, LoginType, P2PID, GroupID, SupportFaceOP FROM TDevice ORDER BY ID";

// The stored forms of the device's user name and password, or false when
// either cannot be stored (nothing is logged of the values).
bool storedCredentials(const DeviceIteminfo& device, QString* user, QString* password) {
  if (MEncryptChecked(device.m_user, user) && MEncryptChecked(device.m_password, password)) return true;
  qCWarning(lcDatabase) << "device" << device.m_ID
                        << "refused: its user name or password is longer than 32 bytes or not Latin-1";
  return false;
}

void notify(int op, bool ok, QObject* receiver) { qvPostDataBaseEvent(EVT_DEVICE_TABLE_RESULT, op, ok, receiver); }

// Takes back the ids handed out during an insert that did not last, so that no object in memory
// points to a row that was rolled back.
void clearIds(DeviceIteminfo& device, qvGroupData& group, const QList<qvChannelData*>& channels) {
  device.m_ID = 0;
  device.m_groupID = 0;
  group.m_ID = 0;
  for (qvChannelData* channel : channels) channel->m_ID = 0;
}

// One device with its group, its channels and their alarm linkage and
// rights: stored whole or not at all (then with zero ids).
bool insertDeviceUnit(qvDataBase& db, const DeviceRowTables& tables, DeviceIteminfo& device, qvGroupData& group,
                      const QList<qvChannelData*>& channels) {
  bool ok = false;
  {
    // The savepoint lies within the job's transaction: when one device of a batch fails, its own
    // rows are undone and the devices stored before it remain.
    QVSavepoint unit(db);
    if (unit.isOpen() && tables.groups->addGroup(db, group)) {
      // The order of inserts follows the ids: the group's new id goes into the device row, and the
      // device's new id then goes into the channel rows.
      device.m_groupID = group.m_ID;
      ok = QVEquipmentTable::addDevice(device, &db);
      if (ok && !channels.isEmpty()) {
        ok = tables.groups->addChannels(device.m_ID, device.m_groupID, db, channels) &&
             tables.alarms->addAlarmConfig(db, channels) && tables.rights->insertChannelRights(db, channels);
      }
    }
    // The commit belongs inside the block, while unit still exists; the ids are cleared only after
    // the savepoint has ended.
    if (ok) ok = unit.commit();
  }
  if (!ok) clearIds(device, group, channels);
  return ok;
}

// Ends a job's transaction; a commit that fails is rolled back, so nothing
// of the job stays and the job reports failure.
bool finishTransaction(qvDataBase& db, bool began) {
  // With no transaction begun there is nothing to end here, and the outcome of the savepoint's own
  // commit stands.
  if (!began) return true;
  if (db.endTransaction()) return true;
  db.rollbackTransaction();
  return false;
}

bool deleteDeviceRow(qvDataBase& db, unsigned long long deviceId) {
  return db.execSql(QVSqlStatement(QString::fromLatin1(kDelete), {sqlId(deviceId)}));
}

// Runs on the database thread, so the device is made without its status model and connections;
// CreateConnection makes those later on the main thread. The new object has no parent and belongs
// to the caller.
DeviceIteminfo* deviceFromRow(const QSqlQuery& q) {
  auto* device = new DeviceIteminfo();
  device->m_ID = q.value(0).toULongLong();
  device->m_address = q.value(1).toString();
  device->m_idType = q.value(3).toInt();
  device->m_port = static_cast<quint16>(q.value(4).toUInt());
  device->m_user = MDecrypt(q.value(5).toString());
  device->m_password = MDecrypt(q.value(6).toString());
  device->m_channelNum = q.value(7).toUInt();
  device->m_name = q.value(8).toString();
  device->m_isVirtual = q.value(9).toBool();
  device->m_factoryType = q.value(10).toInt();
  device->m_encode = q.value(11).toInt() != 0;
  device->m_agreementType = q.value(12).toString();
  device->m_equipmentType = q.value(13).toString();
  device->m_loginType = q.value(14).toInt();
  device->m_p2pID = q.value(15).toString();
  device->m_groupID = static_cast<quint64>(q.value(16).toLongLong());
  device->m_supportFaceOP = q.value(17).toBool();
  // This flag has no column of its own and is derived from the stored identifier on each load.
  device->m_hasP2pId = !device->m_p2pID.isEmpty();
  return device;
}

}  // namespace

QVEquipmentTable::QVEquipmentTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QString QVEquipmentTable::MEncrypt(const QString& text) { return ::MEncrypt(text); }

QString QVEquipmentTable::MDecrypt(const QString& storedForm) { return ::MDecrypt(storedForm); }

// An empty statement is the sign that the credentials cannot be stored; callers test sql.isEmpty()
// before they run it.
QVSqlStatement QVEquipmentTable::getAddStr(const DeviceIteminfo& d) {
  QString user, password;
  if (!storedCredentials(d, &user, &password)) return QVSqlStatement();
  const bool p2p = !d.m_p2pID.isEmpty();
  QVariantList values{d.m_name,          d.m_address,         d.m_idType,        int(d.m_port),
                      user,              password,            d.m_channelNum,    sqlFlag(d.m_isVirtual),
                      d.m_factoryType,   sqlFlag(d.m_encode), d.m_agreementType, d.m_equipmentType,
                      d.m_loginType};
  // The identifier stands between the login type and the group id, as in kInsertWithP2p: 16 values
  // with it, 15 without, and the text chosen below must match.
  if (p2p) values << d.m_p2pID;
  values << sqlId(d.m_groupID) << sqlFlag(d.m_supportFaceOP);
  return QVSqlStatement(QString::fromLatin1(p2p ? kInsertWithP2p : kInsertDevice), values);
}

QVSqlStatement QVEquipmentTable::getModStr(const DeviceIteminfo& d) {
  QString user, password;
  if (!storedCredentials(d, &user, &password)) return QVSqlStatement();
  const bool p2p = !d.m_p2pID.isEmpty();
  QVariantList values{d.m_name,         d.m_address,         d.m_deviceID,      d.m_idType,
                      int(d.m_port),    user,                password,          d.m_channelNum,
                      sqlFlag(d.m_isVirtual), d.m_factoryType, sqlFlag(d.m_encode), d.m_agreementType,
                      d.m_equipmentType, d.m_loginType};
  if (p2p) values << d.m_p2pID;
  // The row id comes last because it fills the WHERE placeholder.
  values << sqlFlag(d.m_supportFaceOP) << sqlId(d.m_ID);
  return QVSqlStatement(QString::fromLatin1(p2p ? kUpdateWithP2p : kUpdateDevice), values);
}

// Opens no transaction itself, so a caller that stores more than this row must provide one, as
// insertDeviceUnit does. The device gets its id only after the insert has succeeded.
bool QVEquipmentTable::addDevice(DeviceIteminfo& device, qvDataBase* db) {
  if (!db || !db->isOpen()) return false;
  const QVSqlStatement insert = getAddStr(device);
  if (insert.sql.isEmpty() || !db->execSql(insert)) return false;
  device.m_ID = db->query().lastInsertId().toULongLong();
  return true;
}

void QVEquipmentTable::addDevice(DeviceIteminfo& device, qvGroupData& group, QObject* receiver) {
  if (!m_db) return notify(OpAdd, false, receiver);
  device.m_db = m_db;  // its channel rows live beside it
  // The job holds references, not copies: it writes the new ids straight into the caller's device
  // and group.
  m_db->postSqlexec([&device, &group, receiver](QSqlQuery*, bool accepted) {
    bool ok = false;
    const DeviceRowTables tables = DeviceRowTables::registered();
    qvDataBase db;
    if (accepted && tables.complete() && db.isOpen()) {
      const bool began = db.beginTransaction();
      ok = insertDeviceUnit(db, tables, device, group, {});
      // finishTransaction stands first in the condition so that it also runs after a failed
      // insert; with ok in front, the transaction would stay open. If the commit fails after a
      // good insert, the ids already set must be cleared.
      if (!finishTransaction(db, began) && ok) {
        clearIds(device, group, {});
        ok = false;
      }
    }
    if (accepted && !tables.complete())
      qCWarning(lcDatabase) << "no group, channel, alarm linkage and rights tables registered: device not added";
    notify(OpAdd, ok, receiver);
  });
}

void QVEquipmentTable::addDevices(QMap<unsigned int, qvDeviceInfos>& devices, QObject* receiver) {
  if (!m_db) return notify(OpBatchAdd, false, receiver);
  for (qvDeviceInfos& entry : devices)
    if (entry.device) entry.device->m_db = m_db;  // their channel rows live beside them
  m_db->postSqlexec([&devices, receiver](QSqlQuery*, bool accepted) {
    const DeviceRowTables tables = DeviceRowTables::registered();
    qvDataBase db;
    // An empty map needs no row tables and reports success, since there is nothing to insert.
    if (!accepted || !db.isOpen() || (!tables.complete() && !devices.isEmpty())) {
      if (accepted && !tables.complete())
        qCWarning(lcDatabase) << "no group, channel, alarm linkage and rights tables registered: devices not added";
      return notify(OpBatchAdd, false, receiver);
    }
    const bool began = db.beginTransaction();
    bool ok = true;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
      qvDeviceInfos& entry = it.value();
      if (!entry.device || !entry.group) {
        // An entry without device or group is skipped but turns the overall result false. Of three
        // entries with the second incomplete, the first and third are still stored and the event
        // reports failure.
        ok = false;
        continue;
      }
      // The insert stands left of && so that it runs even when an earlier entry has failed.
      ok = insertDeviceUnit(db, tables, *entry.device, *entry.group, entry.channels) && ok;
    }
    if (!finishTransaction(db, began)) {
      // A failed commit undoes the whole batch, including devices whose savepoint had succeeded,
      // so the ids of all complete entries are cleared.
      for (qvDeviceInfos& entry : devices) {
        if (entry.device && entry.group) clearIds(*entry.device, *entry.group, entry.channels);
      }
      ok = false;
    }
    notify(OpBatchAdd, ok, receiver);
  });
}

bool QVEquipmentTable::modifyDevice(DeviceIteminfo& device) {
  const QVSqlStatement update = getModStr(device);
  if (update.sql.isEmpty() || !m_db) return false;
  bool ok = false;
  // The handler writes to a local variable by reference, so this relies on sendSqlexec running it
  // before it returns.
  m_db->sendSqlexec(update, [&ok](QSqlQuery* query, bool success) { ok = query && success; });
  return ok;
}

void QVEquipmentTable::modifyDevice(DeviceIteminfo& device, QObject* receiver) {
  // The statement is built on the calling thread before queueing, so the job does not touch the
  // device and later edits do not reach it.
  const QVSqlStatement update = getModStr(device);
  if (update.sql.isEmpty() || !m_db) return notify(OpModify, false, receiver);
  m_db->postSqlexec(update, [receiver](QSqlQuery* query, bool ok) { notify(OpModify, query && ok, receiver); });
}

void QVEquipmentTable::deleteDevice(unsigned long long deviceId, QList<unsigned long long>& groupIds,
                                    QList<unsigned long long>& channelIds, QObject* receiver) {
  QList<unsigned long long> devices{deviceId};
  deleteDevices(groupIds, devices, channelIds, receiver);
}

namespace {

// The delete of devices with their group channels (and, with them, the rows
// that hang off the channels) and groups, in one transaction: all of it or,
// when BEGIN or any statement fails, nothing.
bool deleteDeviceRows(const QList<unsigned long long>& groupIds, const QList<unsigned long long>& deviceIds,
                      const QList<unsigned long long>& channelIds) {
  const std::shared_ptr<QVGroupRowsApi> groups = DeviceRowTables::registered().groups;
  qvDataBase db;
  if (!db.isOpen() || !groups) {
    if (!groups) qCWarning(lcDatabase) << "no group and channel tables registered: devices not deleted";
    return false;
  }
  // Unlike the adds, which go on without a transaction of their own, a delete stops here, because
  // it has no savepoint to undo a partial result.
  if (!db.beginTransaction()) return false;
  // Log rows still waiting for the batch tick are written first, inside
  // this transaction.
  if (qvDataBase* connection = qvDataBase::registered()) connection->execSqls();
  // The devices' and the groups' channels as the file holds them, also
  // those the caller did not know of.
  QList<unsigned long long> channels = channelIds;
  bool ok = true;
  // Adds the channel ids found for each key and stops at the first failed query; ok is shared with
  // the steps below, so a failure here also skips the deletes.
  auto collect = [&](const char* sql, const QList<unsigned long long>& keys) {
    for (unsigned long long key : keys) {
      if (!ok) return;
      ok = db.execSql(QVSqlStatement(QString::fromLatin1(sql), {sqlId(key)}));
      while (ok && db.query().next()) {
        const unsigned long long id = db.query().value(0).toULongLong();
        // The same channel can turn up by device and by group: if device 7 owns group 3 with
        // channels 21 and 22, the first pass adds both and the second finds them present.
        if (!channels.contains(id)) channels << id;
      }
    }
  };
  collect(kChannelIdsOfDevice, deviceIds);
  collect(kChannelsOfGroup, groupIds);
  // Channels go first, then groups, then devices, so the rows that refer to others are removed
  // before the rows they refer to.
  if (ok && !channels.isEmpty()) ok = groups->delChannels(db, channels);
  if (ok && !groupIds.isEmpty()) ok = groups->delGroups(db, groupIds);
  for (unsigned long long id : deviceIds) {
    if (!ok) break;
    ok = deleteDeviceRow(db, id);
  }
  if (!ok) {
    db.rollbackTransaction();
    qCWarning(lcDatabase) << "delete of" << deviceIds.size() << "devices failed: rolled back";
    return false;
  }
  return finishTransaction(db, true);
}

}  // namespace

void QVEquipmentTable::deleteDevices(QList<unsigned long long>& groupIds, QList<unsigned long long>& deviceIds,
                                     QList<unsigned long long>& channelIds, QObject* receiver) {
  if (!m_db) return notify(OpDelete, false, receiver);
  // The ids are copied: the job needs nothing of the caller's lists. The
  // event follows the commit.
  m_db->postSqlexec([groupIds, deviceIds, channelIds, receiver](QSqlQuery*, bool accepted) {
    notify(OpDelete, accepted && deleteDeviceRows(groupIds, deviceIds, channelIds), receiver);
  });
}

// Waits for the job and returns its outcome instead of posting an event, which is why the lists
// can be captured by reference.
bool QVEquipmentTable::deleteDevicesNow(const QList<unsigned long long>& groupIds,
                                        const QList<unsigned long long>& deviceIds,
                                        const QList<unsigned long long>& channelIds) {
  if (!m_db) return false;
  bool ok = false;
  m_db->sendSqlexec([&](QSqlQuery*, bool accepted) { ok = accepted && deleteDeviceRows(groupIds, deviceIds, channelIds); });
  return ok;
}

void QVEquipmentTable::getDevices(QList<DeviceIteminfo*>& out, QObject* receiver) {
  if (!m_db) return notify(OpLoad, false, receiver);
  // The target thread is fixed here, on the caller's side; inside the job, currentThread() would
  // be the database thread.
  QThread* owner = receiver ? receiver->thread() : QThread::currentThread();
  DataBaseWrap* rows = m_db;
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kSelectAll)), [&out, receiver, owner, rows](QSqlQuery* query, bool ok) {
    ok = ok && query;
    if (ok) {
      while (query->next()) {
        DeviceIteminfo* device = deviceFromRow(*query);
        device->m_db = rows;  // its channel rows live beside it
        // Qt lets an object be moved only from the thread it lives in, so the database thread,
        // which made the device, must do this before handing it over.
        device->moveToThread(owner);
        out.append(device);
      }
    }
    notify(OpLoad, ok, receiver);
  });
}

// Lists each SQL text defined above; a new statement has to be added here as well.
QStringList QVEquipmentTable::sqlTexts() {
  return sqlTextList({kInsertWithP2p, kInsertDevice, kUpdateWithP2p, kUpdateDevice, kDelete, kChannelIdsOfDevice,
                      kChannelsOfGroup, kSelectAll});
}
