// The blocking statements the view and plan tables share.
#pragma once

#include <QtGlobal>

class DataBaseWrap;
struct QVSqlStatement;

namespace viewsql {

// Runs the statement and waits for it; true when it succeeded.
bool run(DataBaseWrap* db, const QVSqlStatement& statement);
// Runs the insert and waits; on success id becomes the new row id. A row
// stored before keeps its id when the insert fails, so the result is the
// insert's own.
bool insert(DataBaseWrap* db, const QVSqlStatement& statement, qint64& id);

}  // namespace viewsql
