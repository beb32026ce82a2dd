/*
 * Writes a map row and its changed objects as one unit. The statements are prepared first by the
 * two table classes, then run in order inside a savepoint in a single job, and the caller waits
 * for the outcome.
 */
#include "emap/data/QVEmapViewSave.h"

#include <QVector>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"

QVEmapViewSave::QVEmapViewSave(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVEmapViewSave::save(const QVEmap& map, const QList<const QVEmapObject*>& changedObjects) {
  if (!m_db) return false;
  // The statements are made here, on the caller's thread, from records the
  // database thread never touches.
  QVector<QVSqlStatement> statements{QVEmapTable::updateOf(map)};
  // Null entries and objects of an unknown kind are left out without failing the save; the map row
  // is written even when no object remains.
  for (const QVEmapObject* object : changedObjects) {
    if (!object) continue;
    QVSqlStatement update = QVEmapObjectTable::updateOf(*object);
    if (!update.sql.isEmpty()) statements << update;
  }
  bool stored = false;
  m_db->sendSqlexec([&](QSqlQuery*, bool accepted) {
    if (!accepted) return;  // the database thread has stopped
    qvDataBase db;
    QVSavepoint unit(db);
    bool done = unit.isOpen();
    // The first failing statement stops the loop, so the commit is tried only when each one has
    // succeeded.
    for (const QVSqlStatement& statement : statements) {
      if (!done) break;
      done = db.execSql(statement);
    }
    stored = done && unit.commit();
  });
  if (!stored) qCWarning(lcDatabase) << "e-map" << map.ID << "view not saved; its rows are kept as they were";
  return stored;
}
