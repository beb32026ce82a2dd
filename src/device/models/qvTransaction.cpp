/*
 * Runs a caller's body as one transaction, either directly on an open connection or as a job
 * handed to a database wrapper. Both job forms open their connection inside the job and leave
 * commit or rollback to runTransaction.
 */
#include "device/models/qvTransaction.h"

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"

bool runTransaction(qvDataBase& db, const QVTransactionBody& body) {
  if (!db.isOpen() || !db.beginTransaction()) return false;
  if (!body(db)) {
    db.rollbackTransaction();
    qCWarning(lcDatabase) << "transaction rolled back";
    return false;
  }
  // A failed commit is rolled back too, so the connection does not stay inside the transaction.
  if (db.endTransaction()) return true;
  db.rollbackTransaction();
  return false;
}

// Without a wrapper of its own a caller works on the program's database, as
// the table classes do.
static DataBaseWrap* wrapOrProgramDb(DataBaseWrap* db) { return db ? db : DataBaseWrap::getDbWrap(); }

bool sendTransaction(DataBaseWrap* db, const QVTransactionBody& body) {
  db = wrapOrProgramDb(db);
  if (!db) return false;
  bool ok = false;
  // Capturing ok and body by reference works only because this call blocks until the job has
  // ended.
  db->sendSqlexec([&](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase connection;
    ok = runTransaction(connection, body);
  });
  return ok;
}

void postTransaction(DataBaseWrap* db, const QVTransactionBody& body, const std::function<void(bool)>& done) {
  db = wrapOrProgramDb(db);
  // Without a database, done runs at once on the calling thread, before this function returns.
  if (!db) {
    if (done) done(false);
    return;
  }
  db->postSqlexec([body, done](QSqlQuery*, bool accepted) {
    bool ok = false;
    if (accepted) {
      qvDataBase connection;
      ok = runTransaction(connection, body);
    }
    if (done) done(ok);
  });
}
