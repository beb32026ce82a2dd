/*
 * Turns object records into bound statements and runs them on the database thread through
 * DataBaseWrap. One helper picks the statement by kind for inserts and updates alike, so both
 * refuse an unknown type before anything is sent. The waiting calls capture locals by reference,
 * which holds only because they return after their callback has run. The posted load instead
 * shares ownership of its list with the job and reports by event.
 */
#include "emap/data/QVEmapObjectTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "emap/data/QVEmapRows.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace {
const char* const kSelectPicType = "SELECT picType FROM TEmapObject LIMIT 1";
const char* const kAddPicType = "ALTER TABLE TEmapObject ADD COLUMN picType INTEGER NOT NULL DEFAULT 0";

// The column order here must match the order in which writeOf collects the values. LinkMapID is
// not named, so it takes the column's default.
const char kObjectInsertHotSpot[] =
    "INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, Name, ColorName, picType) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?)";
const char kObjectInsertHotRegion[] =
    "INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, LinkMapID, Name, ColorName) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";
const char kObjectUpdateHotSpot[] =
    "UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, ChannelID = ?, Name = ?, "
    "ColorName = ?, picType = ? WHERE ID = ?";
const char kObjectUpdateHotRegion[] =
    "UPDATE TEmapObject SET CoordinateX = ?, CoordinateY = ?, Type = ?, EmapID = ?, LinkMapID = ?, Name = ?, "
    "ColorName = ? WHERE ID = ?";
const char kObjectDelete[] = "DELETE FROM TEmapObject WHERE ID = ?";
// QVEmapRows::readObjects takes these columns by position, so this select and the hot spot select
// below must keep the same order.
const char kObjectSelectOfMap[] =
    "SELECT ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name, ColorName, picType "
    "FROM TEmapObject WHERE EmapID = ? ORDER BY ID";
// Only hot spots carry a channel; hot regions are stored without one.
const char kObjectSelectHotSpots[] =
    "SELECT ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name, ColorName, picType "
    "FROM TEmapObject WHERE ChannelID NOTNULL ORDER BY ID";
const char kObjectSelectMapOfChannel[] = "SELECT EmapID FROM TEmapObject WHERE ChannelID = ? ORDER BY ID";

// The statement that writes the object's kind, with its values; empty for
// an unknown kind.
QVSqlStatement writeOf(const QVEmapObject& object, bool update) {
  // The first four values are common to both kinds; the rest follow the placeholders of the chosen
  // statement. A hot spot update binds nine: two coordinates, type, map, channel, name, colour,
  // icon and, last, the row ID.
  QVariantList values{object.CoordinateX, object.CoordinateY, int(object.Type), sqlId(object.EmapID)};
  const char* sql = nullptr;
  if (object.Type == QVEmapObject::HotSpot) {
    values << sqlId(object.ChannelID) << object.Name << object.ColorName << int(object.picType);
    sql = update ? kObjectUpdateHotSpot : kObjectInsertHotSpot;
  } else if (object.Type == QVEmapObject::HotRegion) {
    values << sqlId(object.LinkMapID) << object.Name << object.ColorName;
    sql = update ? kObjectUpdateHotRegion : kObjectInsertHotRegion;
  } else {
    qCWarning(lcDatabase) << "e-map object of unknown type" << int(object.Type) << "not written";
    return {};
  }
  if (update) values << sqlId(object.ID);
  return QVSqlStatement(QString::fromLatin1(sql), values);
}

}  // namespace

QVEmapObjectTable::QVEmapObjectTable(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVEmapObjectTable::addEmapObject(QVEmapObject* object) {
  if (!object || !m_db) return false;
  const QVSqlStatement insert = writeOf(*object, false);
  if (insert.sql.isEmpty()) return false;
  bool stored = false;
  quint64 id = 0;
  // The new row id is read inside the callback, where the query is at hand. The record is touched
  // only after the wait, on the caller's thread, and keeps its old ID when the insert fails.
  m_db->sendSqlexec(insert, [&](QSqlQuery* query, bool ok) {
    stored = ok && query;
    if (stored) id = query->lastInsertId().toULongLong();
  });
  if (stored) object->ID = id;
  return stored;
}

QVSqlStatement QVEmapObjectTable::updateOf(const QVEmapObject& object) { return writeOf(object, true); }

bool QVEmapObjectTable::modifyEmapObject(const QVEmapObject& object) {
  if (!m_db) return false;
  const QVSqlStatement update = updateOf(object);
  if (update.sql.isEmpty()) return false;
  bool stored = false;
  m_db->sendSqlexec(update, [&stored](QSqlQuery* query, bool ok) { stored = ok && query; });
  return stored;
}

void QVEmapObjectTable::deleteEmapObject(quint64 objectId) {
  if (m_db) m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kObjectDelete), {sqlId(objectId)}), {});
}

bool QVEmapObjectTable::getEmapObjectsByEmapID(quint64 mapId, QVEmapObjectList& out) {
  if (!m_db) return false;
  bool read = false;
  // Taken before the job is sent: inside the callback the current thread would be the database
  // thread, and the records would not be handed to the caller.
  QThread* asking = QThread::currentThread();
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kObjectSelectOfMap), {sqlId(mapId)}),
                    [&](QSqlQuery* query, bool ok) {
                      read = ok && query;
                      if (read) QVEmapRows::readObjects(*query, asking, out);
                    });
  return read;
}

void QVEmapObjectTable::getALlEmapObjects(std::shared_ptr<QVEmapObjectList> out, QObject* receiver) {
  if (!m_db || !out) {
    // The event goes out even when nothing can be read, so a receiver waiting for the end of the
    // load still gets its answer.
    qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, kOpRead, false, receiver);
    return;
  }
  QThread* asking = QThread::currentThread();
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kObjectSelectHotSpots)),
                    [out = std::move(out), receiver, asking](QSqlQuery* query, bool ok) {
                      const bool read = ok && query;
                      if (read) QVEmapRows::readObjects(*query, asking, *out);
                      qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, kOpRead, read, receiver);
                    });
}

quint64 QVEmapObjectTable::getEmapIdFromChannelID(quint64 channelId) {
  if (!m_db) return 0;
  quint64 mapId = 0;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kObjectSelectMapOfChannel), {sqlId(channelId)}),
                    [&mapId](QSqlQuery* query, bool ok) {
                      // Rows come in ID order and each overwrites the one before, so the last
                      // wins: rows 4 and 9 on maps 2 and 7 give 7. A failed read leaves 0, the
                      // same answer as no row.
                      if (!ok || !query) return;
                      while (query->next()) mapId = query->value(0).toULongLong();
                    });
  return mapId;
}

void QVEmapObjectTable::repairEmapObjTable(QSqlQuery* query) {
  if (!query) return;
  // Serves as a probe: the select fails when the column is missing but succeeds on an empty table,
  // so success means there is nothing to add.
  if (query->exec(QString::fromLatin1(kSelectPicType))) return;
  if (!query->exec(QString::fromLatin1(kAddPicType))) {
    qCWarning(lcDatabase) << "e-map object table not repaired:" << query->lastError().text();
    return;
  }
  qCInfo(lcDatabase) << "e-map object table: column picType added";
}

QStringList QVEmapObjectTable::sqlTexts() {
  return sqlTextList({kSelectPicType, kAddPicType, kObjectInsertHotSpot, kObjectInsertHotRegion, kObjectUpdateHotSpot, kObjectUpdateHotRegion,
                      kObjectDelete, kObjectSelectOfMap, kObjectSelectHotSpots, kObjectSelectMapOfChannel});
}
