/*
 * Turns the database wrapper's callbacks into plain return values. The callbacks write to local
 * variables by reference, which holds because sendSqlexec waits for them.
 */
#include "previewextras/views/ViewsSql.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"

namespace viewsql {

bool run(DataBaseWrap* db, const QVSqlStatement& statement) {
  if (!db) return false;
  bool done = false;
  db->sendSqlexec(statement, [&done](QSqlQuery* query, bool ok) { done = ok && query; });
  return done;
}

bool insert(DataBaseWrap* db, const QVSqlStatement& statement, qint64& id) {
  if (!db) return false;
  bool stored = false;
  db->sendSqlexec(statement, [&id, &stored](QSqlQuery* query, bool ok) {
    if (!ok || !query) return;
    id = query->lastInsertId().toLongLong();
    stored = true;
  });
  // A statement that ran but gave no positive row id counts as not stored.
  return stored && id > 0;
}

}  // namespace viewsql
