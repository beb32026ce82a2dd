#include "core/device/QVDeviceChannelRows.h"

#include <QSet>
#include <QSqlQuery>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "core/db/qvSavepoint.h"
#include "core/device/DeviceRowTables.h"
#include "core/tree/qvTreeNodes.h"

namespace {
constexpr const char* kChannelsOfDevice = "SELECT ID, NO FROM TGroupChannel WHERE DeviceID = ?";
}  // namespace

QStringList QVDeviceChannelRows::sqlTexts() { return sqlTextList({kChannelsOfDevice}); }

QVDeviceChannelRows::Result QVDeviceChannelRows::applyChannelCount(DataBaseWrap* db, quint64 deviceId,
                                                                  quint64 groupId, quint32 count,
                                                                  const QList<qvChannelData*>& candidates) {
  Result result;
  const DeviceRowTables tables = DeviceRowTables::registered();
  if (tables.complete() && db == nullptr) db = DataBaseWrap::getDbWrap();
  if (db == nullptr || !tables.complete()) {
    qCWarning(lcDatabase) << "device" << deviceId << "channels not changed: no database or channel tables";
    return result;
  }
  db->sendSqlexec([&](QSqlQuery*, bool accepted) {
    qvDataBase connection;
    if (!accepted || !connection.isOpen()) return;
    QList<quint64> removed;
    QSet<quint64> kept;
    QList<qvChannelData*> added;
    bool ok = false;
    {
      qvSavepoint unit(connection);
      ok = unit.isOpen() && connection.execSql(qvSqlStatement(QString::fromLatin1(kChannelsOfDevice), {sqlId(deviceId)}));
      if (ok) {
        QSqlQuery& rows = connection.query();
        while (rows.next()) {
          const quint64 id = rows.value(0).toULongLong();
          const quint64 no = rows.value(1).toULongLong();
          if (no >= count)
            removed << id;
          else
            kept << no;
        }
      }
      if (ok && !removed.isEmpty()) ok = tables.groups->delChannels(connection, removed);
      for (qvChannelData* channel : candidates)
        if (channel->m_no < count && !kept.contains(channel->m_no)) added << channel;
      if (ok && !added.isEmpty()) {
        ok = tables.groups->addChannels(deviceId, groupId, connection, added) &&
             tables.rights->insertChannelRights(connection, added) && tables.alarms->addAlarmConfig(connection, added);
      }
      if (ok) ok = unit.commit();
    }
    if (!ok) {
      for (qvChannelData* channel : added) channel->m_ID = 0;
      qCWarning(lcDatabase) << "device" << deviceId << "channel count" << count << "not stored: rolled back";
      return;
    }
    result.ok = true;
    result.removedIds = removed;
  });
  return result;
}
