/*
 * Reads and writes accounts in TUser through two routes. The member operations hand a statement to
 * run, which passes it to the database thread and waits; OnUserTableOPResult then stores the
 * outcome in this object's members, from which the calling method takes its answer. Those members
 * are shared by the calls, so one object serves one call at a time. The static overloads instead
 * execute directly on the connection given to them and touch no members. Both routes build their
 * values with the same helpers, and both refuse to add or modify an account whose password is not
 * a hash.
 */
#include "core/accounts/QVUserTable.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "core/CoreLog.h"
#include "core/accounts/QVUser.h"
#include "core/crypto/PasswordHash.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"

namespace {

// The 15 placeholders are filled by position from insertValues; a column added here needs its
// value at the same place there.
const char kInsertUser[] =
    "INSERT INTO TUser(Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, "
    "LocalRecScheOP, AlarmConfig, GetReportOP, AutoLogin, PwdLength, LastLoginPwd) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// ID comes last because it belongs to the WHERE clause; updateValues follows this order. Type is
// not among the columns, so an update cannot turn a sub-user into a super user.
const char kUpdateUser[] =
    "UPDATE TUser SET Password = ?, LoginTimes = ?, LastLoginTime = ?, DeviceOP = ?, GroupOP = ?, LogOP = ?, "
    "EmapOP = ?, LocalRecScheOP = ?, AlarmConfig = ?, GetReportOP = ?, AutoLogin = ?, RememberPwd = ?, "
    "PwdLength = ?, LastLoginPwd = ?, Name = ? WHERE ID = ?";
const char kUpdateAutoLogin[] = "UPDATE TUser SET AutoLogin = ? WHERE ID = ?";
const char kDeleteById[] = "DELETE FROM TUser WHERE ID = ?";
const char kDeleteByName[] = "DELETE FROM TUser WHERE Name = ?";
// Every SELECT of accounts reads the same columns in this order (userFromRow).
const char kSelectUsers[] =
    "SELECT ID, Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, LocalRecScheOP, "
    "AlarmConfig, GetReportOP, AutoLogin, RememberPwd, PwdLength, LastLoginPwd FROM TUser";
const QString kSubUsers = QLatin1String(kSelectUsers) + QLatin1String(" WHERE Type = 1 ORDER BY ID");
const QString kAllUsers = QLatin1String(kSelectUsers) + QLatin1String(" WHERE Type = 0 OR Type = 1 ORDER BY ID");
const QString kByName = QLatin1String(kSelectUsers) + QLatin1String(" WHERE Name = ? ORDER BY ID");
const QString kSuperUser = QLatin1String(kSelectUsers) + QLatin1String(" WHERE Type = 0 ORDER BY ID");
// The stored time text runs from year to second with fixed widths, so sorting it as text also
// sorts it by time.
const char kRecentNames[] = "SELECT Name FROM TUser ORDER BY LastLoginTime DESC";

// Reads by column position, so the indexes must match kSelectUsers: 0 is ID, 16 is LastLoginPwd.
// The record is allocated without a parent and the caller must delete it.
QVUser* userFromRow(const QSqlQuery& q) {
  auto* user = new QVUser();
  user->ID = q.value(0).toLongLong();
  user->Name = q.value(1).toString();
  user->Password = q.value(2).toString();
  user->Type = static_cast<qint8>(q.value(3).toInt());
  user->LoginTimes = q.value(4).toLongLong();
  user->LastLoginTime = q.value(5).toString();
  user->DeviceOP = q.value(6).toInt() != 0;
  user->GroupOP = q.value(7).toInt() != 0;
  user->LogOP = q.value(8).toInt() != 0;
  user->EmapOP = q.value(9).toInt() != 0;
  user->LocalRecScheOP = q.value(10).toInt() != 0;
  user->AlarmConfig = q.value(11).toInt() != 0;
  user->GetReportOP = q.value(12).toInt() != 0;
  user->AutoLogin = q.value(13).toBool();
  user->RememberPwd = q.value(14).toBool();
  user->PwdLength = q.value(15).toInt();
  user->LastLoginPwd = q.value(16).toString();
  return user;
}

// Hashes only: an account carrying a password in any other form is refused
// rather than written.
bool storable(const QVUser& user) {
  if (!qvPasswordHash::isHash(user.Password)) return false;
  // An empty LastLoginPwd is accepted because an account that has never logged in has none yet.
  return user.LastLoginPwd.isEmpty() || qvPasswordHash::isHash(user.LastLoginPwd);
}

QVariantList insertValues(const QVUser& user) {
  return {user.Name,          user.Password,          int(user.Type),          user.LoginTimes,
          user.LastLoginTime, sqlFlag(user.DeviceOP), sqlFlag(user.GroupOP),   sqlFlag(user.LogOP),
          sqlFlag(user.EmapOP), sqlFlag(user.LocalRecScheOP), sqlFlag(user.AlarmConfig), sqlFlag(user.GetReportOP),
          sqlFlag(user.AutoLogin), user.PwdLength, user.LastLoginPwd};
}

QVariantList updateValues(const QVUser& user) {
  return {user.Password,          user.LoginTimes,         user.LastLoginTime,       sqlFlag(user.DeviceOP),
          sqlFlag(user.GroupOP),  sqlFlag(user.LogOP),     sqlFlag(user.EmapOP),     sqlFlag(user.LocalRecScheOP),
          sqlFlag(user.AlarmConfig), sqlFlag(user.GetReportOP), sqlFlag(user.AutoLogin), sqlFlag(user.RememberPwd),
          user.PwdLength,         user.LastLoginPwd,       user.Name,                user.ID};
}

}  // namespace

QVUserTable::QVUserTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QVUserTable::~QVUserTable() = default;

// Runs on the database thread. The records are created there, and Qt lets an object be moved only
// from the thread it currently lives in, so the move has to happen here and not in the waiting
// caller.
bool QVUserTable::readUsers(QSqlQuery* query, bool ok, QList<QVUser*>* users) {
  users->clear();
  if (!ok || !query) return false;
  while (query->next()) {
    QVUser* user = userFromRow(*query);
    user->moveToThread(m_callerThread);  // they belong to the caller's thread
    users->append(user);
  }
  return true;
}

// Called on the database thread while the caller waits in run. The query is usable only during
// this call, so whatever the caller needs is copied into members here.
void QVUserTable::OnUserTableOPResult(QSqlQuery* query, bool ok, DBOperation op) {
  switch (op) {
    case OpInsert:
      m_result = ok && query;
      m_lastInsertId = m_result ? query->lastInsertId().toLongLong() : 0;
      break;
    case OpUpdate:
      m_result = ok && query;
      break;
    case OpList:
      m_result = readUsers(query, ok, &m_usersRead);
      break;
    case OpSingle:
      // Finding no row counts as failure here, unlike OpList, where an empty list is a valid
      // answer.
      m_result = readUsers(query, ok, &m_matches) && !m_matches.isEmpty();
      break;
    case OpNames:
      m_result = ok && query;
      m_namesRead.clear();
      if (!m_result) break;
      while (query->next()) m_namesRead.append(query->value(0).toString());
      break;
    case OpUnused:
      break;
  }
}

// The result is cleared first so that a missing database or a callback that never ran reads as
// failure, not as the previous call's success. The callback may capture this because sendSqlexec
// returns after it has run; m_callerThread must be set before, as readUsers needs it.
bool QVUserTable::run(const QString& sql, const QVariantList& values, DBOperation op) {
  m_result = false;
  m_callerThread = QThread::currentThread();
  if (!m_db) return false;
  m_db->sendSqlexec(QVSqlStatement(sql, values),
                    [this, op](QSqlQuery* query, bool ok) { OnUserTableOPResult(query, ok, op); });
  return m_result;
}

bool QVUserTable::addUser(QVUser* user) {
  if (!user) return false;
  if (!storable(*user)) {
    qCWarning(lcDatabase) << "account refused: its password is not a password hash";
    user->ID = 0;
    return false;
  }
  // Cleared so that a failed insert leaves the account with ID 0 rather than the id of an earlier
  // insert.
  m_lastInsertId = 0;
  run(QString::fromLatin1(kInsertUser), insertValues(*user), OpInsert);
  user->ID = m_lastInsertId;
  return m_result;
}

bool QVUserTable::modifyUser(const QVUser& user) {
  if (!storable(user)) {
    qCWarning(lcDatabase) << "account change refused: its password is not a password hash";
    m_result = false;
    return false;
  }
  return run(QString::fromLatin1(kUpdateUser), updateValues(user), OpUpdate);
}

bool QVUserTable::addUser(QVUser* user, qvDataBase& db) {
  if (!user) return false;
  user->ID = 0;
  if (!storable(*user)) {
    qCWarning(lcDatabase) << "account refused: its password is not a password hash";
    return false;
  }
  if (!db.execSql(QVSqlStatement(QString::fromLatin1(kInsertUser), insertValues(*user)))) return false;
  // Read from the same connection straight after the insert, before another statement can replace
  // the query's state.
  user->ID = db.query().lastInsertId().toLongLong();
  return user->ID > 0;
}

bool QVUserTable::modifyUser(const QVUser& user, qvDataBase& db) {
  if (!storable(user)) {
    qCWarning(lcDatabase) << "account change refused: its password is not a password hash";
    return false;
  }
  // An update that matched no row is a failure: the account is gone.
  return db.execSql(QVSqlStatement(QString::fromLatin1(kUpdateUser), updateValues(user))) &&
         db.query().numRowsAffected() == 1;
}

bool QVUserTable::deleteUser(qint64 id, qvDataBase& db) {
  return db.execSql(QVSqlStatement(QString::fromLatin1(kDeleteById), {id}));
}

// Writes the flag alone, so it needs no hash check and leaves the other columns untouched even if
// the record in memory is outdated.
bool QVUserTable::modifyUserAutoLogin(const QVUser& user) {
  return run(QString::fromLatin1(kUpdateAutoLogin), {sqlFlag(user.AutoLogin), user.ID}, OpUpdate);
}

bool QVUserTable::deleteUser(qint64 id) {
  if (!m_db) return false;
  // Posted with an empty callback: nothing waits for the deletion or learns its outcome, and
  // result() keeps the value of the previous operation.
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteById), {id}), sqlCallback());
  return true;
}

bool QVUserTable::deleteUser(const QString& name) {
  if (!m_db) return false;
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteByName), {name}), sqlCallback());
  return true;
}

QList<QVUser*> QVUserTable::list(const QString& sql) {
  m_usersRead.clear();
  return run(sql, {}, OpList) ? m_usersRead : QList<QVUser*>();
}

QList<QVUser*> QVUserTable::getSubUsers() { return list(kSubUsers); }

QList<QVUser*> QVUserTable::getAllUsers() { return list(kAllUsers); }

QStringList QVUserTable::getRecentUserNames() {
  m_namesRead.clear();
  return run(QString::fromLatin1(kRecentNames), {}, OpNames) ? m_namesRead : QStringList();
}

int QVUserTable::allUserCount() { return getRecentUserNames().size(); }

// Takes the first match, which is the lowest ID because the statements sort by it, and deletes the
// rest. With IDs 3 and 8 matching, the account with ID 3 is returned and 8 is freed.
QVUser* QVUserTable::single(const QString& sql, const QVariantList& values) {
  m_userRead = nullptr;
  if (!run(sql, values, OpSingle)) return nullptr;
  m_userRead = m_matches.takeFirst();
  qDeleteAll(m_matches);
  m_matches.clear();
  return m_userRead;
}

QVUser* QVUserTable::getUser(const QString& name, const QString& password) {
  m_userRead = nullptr;
  if (!run(kByName, {name}, OpSingle)) {
    // An unknown name costs about as much time as a wrong password, so the response time does not
    // tell whether the name exists.
    qvPasswordHash::burnVerificationTime();
    return nullptr;
  }
  // Names need not be unique: the account is the one whose hash matches.
  for (int i = 0; i < m_matches.size(); ++i) {
    if (m_matches[i]->checkPassword(password)) {
      // Taken out of the list so that the cleanup below frees the other candidates but not the
      // record handed to the caller.
      m_userRead = m_matches.takeAt(i);
      break;
    }
  }
  qDeleteAll(m_matches);
  m_matches.clear();
  // run reported success for finding the name; the result must also reflect that a password
  // matched.
  m_result = m_userRead != nullptr;
  return m_userRead;
}

QVUser* QVUserTable::getUser(const QString& name) { return single(kByName, {name}); }

QVUser* QVUserTable::getSuperUser() { return single(kSuperUser, {}); }

// The argument is ignored. This is the same record already handed out, not a new copy, so it
// brings no second ownership.
QVUser* QVUserTable::getUser(qint64) { return m_userRead; }

bool QVUserTable::checkPwd(const QVUser* user) {
  // Without the check for an empty Password, an account with both fields empty would compare as
  // equal and pass. The comparison takes the same time wherever the texts differ.
  return user && !user->Password.isEmpty() && qvPasswordHash::constantTimeEquals(user->LastLoginPwd, user->Password);
}

QStringList QVUserTable::sqlTexts() {
  return sqlTextList({kInsertUser, kUpdateUser, kUpdateAutoLogin, kDeleteById, kDeleteByName, kRecentNames}) +
         QStringList{kSubUsers, kAllUsers, kByName, kSuperUser};
}
