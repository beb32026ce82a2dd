/*
 * Turns each account change into a body that runInTransaction runs on the database thread, where
 * the account row and its channel rights go through one qvDataBase. A body that returns false or a
 * failed commit undoes both.
 */
#include "user/accounts/QVAccountWriter.h"

#include <QSqlQuery>
#include <functional>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/accounts/UserLog.h"

namespace {

// Runs body in one transaction on the database thread and waits; a failed
// body is rolled back.
bool runInTransaction(DataBaseWrap* wrap, const std::function<bool(qvDataBase&)>& body) {
  if (!wrap) return false;
  bool stored = false;
  // stored and body are captured by reference, which holds only because the call waits for the
  // callback.
  wrap->sendSqlexec([&stored, &body](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase db;
    if (!db.beginTransaction()) return;
    // stored turns true only after the commit, so a failed endTransaction ends in the rollback
    // too.
    if (body(db) && db.endTransaction()) {
      stored = true;
      return;
    }
    db.rollbackTransaction();
  });
  if (!stored) qCWarning(lcUser) << "account change not stored (rolled back)";
  return stored;
}

}  // namespace

QVAccountWriter::QVAccountWriter(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVAccountWriter::addAccount(QVUser& user, const QVChannelRights& rights) {
  qint64 id = 0;
  const bool ok = runInTransaction(m_db, [&user, &rights, &id](qvDataBase& db) {
    // The insert works on a copy, so the caller's record never carries the ID of a row that was
    // rolled back.
    QVUser row(user);
    if (!QVUserTable::addUser(&row, db)) return false;
    id = row.ID;
    return QVChannelRightTable::writeRights(rights, id, db);
  });
  user.ID = ok ? id : 0;
  return ok;
}

bool QVAccountWriter::modifyAccount(const QVUser& user, const QVChannelRights& rights) {
  return runInTransaction(m_db, [&user, &rights](qvDataBase& db) {
    return QVUserTable::modifyUser(user, db) && QVChannelRightTable::writeRights(rights, user.ID, db);
  });
}

bool QVAccountWriter::deleteAccounts(const QList<qint64>& ids) {
  return runInTransaction(m_db, [&ids](qvDataBase& db) {
    // The first failure ends the loop, and the rollback restores the accounts deleted before it.
    for (qint64 id : ids)
      if (!QVChannelRightTable::deleteUserRights(id, db) || !QVUserTable::deleteUser(id, db)) return false;
    return true;
  });
}
