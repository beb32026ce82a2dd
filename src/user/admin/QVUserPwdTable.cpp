/*
 * Reads and writes the security answers and registers the administrator's account. Each operation
 * hands a callback to the database wrapper, and the callback fills locals of the waiting caller by
 * reference. The registration runs as one callback, so its statements share one transaction.
 */
#include "user/admin/QVUserPwdTable.h"

#include <QSqlQuery>

#include "core/accounts/QVUser.h"
#include "core/crypto/PasswordHash.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "user/accounts/UserLog.h"

namespace {

const char kInsertAnswer[] = "INSERT INTO TUserPwdSecurity(QuestionID, Answer) VALUES(?, ?)";
const char kSelectAnswers[] = "SELECT QuestionID, Answer FROM TUserPwdSecurity ORDER BY ID";
const char kDeleteAnswers[] = "DELETE FROM TUserPwdSecurity";
const char kInsertSuper[] =
    "INSERT INTO TUser(Name, Password, Type, PwdLength, LastLoginPwd) VALUES(?, ?, 0, ?, '')";

// The captured local is valid only because sendSqlexec waits for the callback. A null db counts as
// failure.
bool runBlocking(DataBaseWrap* db, const QVSqlStatement& statement) {
  bool result = false;
  if (db) db->sendSqlexec(statement, [&result](QSqlQuery*, bool ok) { result = ok; });
  return result;
}

}  // namespace

QVUserPwdTable::QVUserPwdTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVUserPwdTable::setSecurityAnswer(const SecurityAnswers& answers) {
  bool all = true;
  // The insert stands before "&& all", so the remaining answers are still tried after one has
  // failed.
  for (const SecurityAnswer& a : answers)
    all = runBlocking(m_db, QVSqlStatement(QString::fromLatin1(kInsertAnswer), {a.questionId, a.answer})) && all;
  return all;
}

SecurityAnswers QVUserPwdTable::getSecurityAnswer() {
  if (m_db) {
    m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectAnswers)), [this](QSqlQuery* query, bool ok) {
      if (!query || !ok) return;
      while (query->next()) m_answers.append(SecurityAnswer{query->value(0).toInt(), query->value(1).toString()});
    });
  }
  // The list is not cleared first, so a second read on the same object holds the rows twice.
  return m_answers;
}

bool QVUserPwdTable::clearData() { return runBlocking(m_db, QVSqlStatement(QString::fromLatin1(kDeleteAnswers))); }

bool QVUserPwdTable::registerSuperUser(QVUser* admin, const SecurityAnswers& answers) {
  // Plain text is refused here, for the password and for each answer, before anything is written.
  if (!admin || !m_db || !qvPasswordHash::isHash(admin->Password)) return false;
  for (const SecurityAnswer& a : answers)
    if (!qvPasswordHash::isHash(a.answer)) return false;
  // Copied so that the callback does not touch the caller's account object.
  const QString name = admin->Name, password = admin->Password;
  const int length = admin->PwdLength;
  bool written = false;
  qint64 id = 0;
  m_db->sendSqlexec([&](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase db;
    if (!db.beginTransaction()) return;
    bool all = db.execSql(QString::fromLatin1(kDeleteAnswers));
    for (const SecurityAnswer& a : answers)
      all = all && db.execSql(QVSqlStatement(QString::fromLatin1(kInsertAnswer), {a.questionId, a.answer}));
    all = all && db.execSql(QVSqlStatement(QString::fromLatin1(kInsertSuper), {name, password, length}));
    // The account's insert must stay the last statement before this, or the id would belong to an
    // answer row.
    if (all) id = db.query().lastInsertId().toLongLong();
    // A failed statement skips the commit, and a failed commit also ends in the rollback.
    if (all && db.endTransaction()) {
      written = true;
    } else {
      db.rollbackTransaction();
    }
  });
  if (!written) {
    qCWarning(lcUser) << "the administrator's registration could not be written";
    return false;
  }
  // The caller's object changes only after the commit has succeeded.
  admin->ID = id;
  admin->Type = 0;
  return true;
}

QStringList QVUserPwdTable::sqlTexts() {
  return sqlTextList({kInsertAnswer, kSelectAnswers, kDeleteAnswers, kInsertSuper});
}
