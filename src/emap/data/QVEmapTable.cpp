/*
 * Reads and writes map rows by jobs on the database thread. The waiting calls let the callback
 * fill locals of the caller and copy the result out afterwards. The posted calls return first, so
 * what they need is captured by value or shared with the job, and the loads go through one common
 * routine that ends in an event on every path. A delete groups its statements in a savepoint, so
 * that it succeeds or fails as a whole.
 */
#include "emap/data/QVEmapTable.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "emap/data/QVEmapRows.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace {

const char kMapInsertForPath[] = "INSERT INTO TEmap(Name, Path) VALUES(?, ?)";
const char kMapInsert[] =
    "INSERT INTO TEmap(Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height) VALUES(?, ?, ?, ?, ?, ?, ?)";
const char kMapUpdate[] =
    "UPDATE TEmap SET Name = ?, Path = ?, ZoomRate = ?, CoordinateX = ?, CoordinateY = ?, Width = ?, Height = ? "
    "WHERE ID = ?";
// A map's own objects go with it (the cascade of the schema does the same
// where the file has it), and so do the regions elsewhere that would open
// a map no longer there.
const char kMapDeleteObjectsOn[] = "DELETE FROM TEmapObject WHERE EmapID = ?";
// The type test keeps this to hot regions; those on other maps are not reached by the delete by
// EmapID above.
const char kMapDeleteRegionsTo[] = "DELETE FROM TEmapObject WHERE Type = 1 AND LinkMapID = ?";
const char kMapDelete[] = "DELETE FROM TEmap WHERE ID = ?";
const char kMapSelectAll[] = "SELECT ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap ORDER BY ID";
// The NULL test matters: NOT IN against a list holding a NULL is never true in SQL, so one region
// without a target would empty the result. With maps 1 to 4 and a region on map 1 that opens map
// 3, asking for map 1 gives 2 and 4.
const char kMapSelectLinkable[] =
    "SELECT ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap "
    "WHERE ID <> ? AND ID NOT IN (SELECT LinkMapID FROM TEmapObject WHERE EmapID = ? AND Type = 1 "
    "AND LinkMapID IS NOT NULL) ORDER BY ID";

// The insert of all fields and the update share this order; updateOf adds the ID last, for the
// WHERE clause.
QVariantList allFields(const QVEmap& map) {
  return {map.Name, map.Path, map.ZoomRate, map.CoordinateX, map.CoordinateY, map.Width, map.Height};
}

}  // namespace

QVEmapTable::QVEmapTable(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVEmapTable::addEmapForPath(QVEmap* map) {
  if (!map || !m_db) return false;
  bool stored = false;
  quint64 id = 0;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kMapInsertForPath), {map->Name, map->Path}),
                    [&](QSqlQuery* query, bool ok) {
                      stored = ok && query;
                      if (stored) id = query->lastInsertId().toULongLong();
                    });
  if (stored) map->ID = id;
  return stored;
}

void QVEmapTable::addEmap(std::shared_ptr<QVEmap> map, QObject* receiver) {
  if (!map || !m_db) {
    qvPostDataBaseEvent(EVT_EMAPS_RESULT, kOpAdded, false, receiver);
    return;
  }
  // The values are taken now, on the caller's thread, so later changes to the record do not alter
  // what is inserted. The job writes only the ID back, so read it once the event has come.
  const QVSqlStatement insert(QString::fromLatin1(kMapInsert), allFields(*map));
  m_db->postSqlexec(insert, [map, receiver](QSqlQuery* query, bool ok) {
    const bool stored = ok && query;
    if (stored) map->ID = query->lastInsertId().toULongLong();
    qvPostDataBaseEvent(EVT_EMAPS_RESULT, kOpAdded, stored, receiver);
  });
}

QVSqlStatement QVEmapTable::updateOf(const QVEmap& map) {
  QVariantList values = allFields(map);
  values << sqlId(map.ID);
  return QVSqlStatement(QString::fromLatin1(kMapUpdate), values);
}

bool QVEmapTable::modifyEmap(const QVEmap& map) {
  if (!m_db) return false;
  bool stored = false;
  m_db->sendSqlexec(updateOf(map), [&stored](QSqlQuery* query, bool ok) { stored = ok && query; });
  return stored;
}

void QVEmapTable::deleteEmap(quint64 mapId) {
  if (!m_db) return;
  m_db->postSqlexec([mapId](QSqlQuery*, bool accepted) {
    if (!accepted) return;  // the database thread has stopped
    qvDataBase db;
    QVSavepoint unit(db);
    bool done = unit.isOpen();
    // Rows that refer to the map go before the map's own row. The first failure ends the loop, and
    // the commit is then not reached.
    for (const char* sql : {kMapDeleteObjectsOn, kMapDeleteRegionsTo, kMapDelete}) {
      if (!done) break;
      done = db.execSql(QVSqlStatement(QString::fromLatin1(sql), {sqlId(mapId)}));
    }
    done = done && unit.commit();
    if (!done) qCWarning(lcDatabase) << "e-map" << mapId << "not deleted; its rows are kept";
  });
}

void QVEmapTable::getEmaps(std::shared_ptr<QVEmapList> out, QObject* receiver) {
  postRead(kMapSelectAll, {}, std::move(out), receiver);
}

void QVEmapTable::getLinkedEmaps(quint64 mapId, std::shared_ptr<QVEmapList> out, QObject* receiver) {
  // The ID is bound twice: once to leave out the map itself, once to find the regions lying on it.
  postRead(kMapSelectLinkable, {sqlId(mapId), sqlId(mapId)}, std::move(out), receiver);
}

void QVEmapTable::postRead(const char* sql, QVariantList values, std::shared_ptr<QVEmapList> out,
                           QObject* receiver) {
  if (!m_db || !out) {
    qvPostDataBaseEvent(EVT_EMAPS_RESULT, kOpRead, false, receiver);
    return;
  }
  // Remembered for readMaps, which hands each record to this thread; in the callback the current
  // thread is the database thread.
  QThread* asking = QThread::currentThread();
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(sql), std::move(values)),
                    [out = std::move(out), receiver, asking](QSqlQuery* query, bool ok) {
                      const bool read = ok && query;
                      if (read) QVEmapRows::readMaps(*query, asking, *out);
                      qvPostDataBaseEvent(EVT_EMAPS_RESULT, kOpRead, read, receiver);
                    });
}

QStringList QVEmapTable::sqlTexts() {
  return sqlTextList(
      {kMapInsertForPath, kMapInsert, kMapUpdate, kMapDeleteObjectsOn, kMapDeleteRegionsTo, kMapDelete, kMapSelectAll, kMapSelectLinkable});
}
