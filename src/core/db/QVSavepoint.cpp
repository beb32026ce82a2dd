/*
 * Brackets the writes of a database handle in a named savepoint, which the destructor undoes
 * unless commit() has released it.
 */
#include "core/db/QVSavepoint.h"

namespace {
const char kSavepoint[] = "SAVEPOINT qv_unit";
const char kRelease[] = "RELEASE qv_unit";
const char kRollbackTo[] = "ROLLBACK TO qv_unit";
}  // namespace

QVSavepoint::QVSavepoint(qvDataBase& db) : m_db(db) {
  m_open = m_db.isOpen() && m_db.execSql(QString::fromLatin1(kSavepoint));
}

QVSavepoint::~QVSavepoint() {
  if (!m_open) return;
  // ROLLBACK TO undoes the rows but leaves the savepoint open; RELEASE then removes it.
  m_db.execSql(QString::fromLatin1(kRollbackTo));
  m_db.execSql(QString::fromLatin1(kRelease));
}

bool QVSavepoint::commit() {
  if (!m_open) return false;
  if (!m_db.execSql(QString::fromLatin1(kRelease))) return false;
  m_open = false;
  return true;
}

QStringList QVSavepoint::sqlTexts() { return sqlTextList({kSavepoint, kRelease, kRollbackTo}); }
