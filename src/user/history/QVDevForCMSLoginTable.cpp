/*
 * Keeps the remembered device logins in TDevForCMSLogin and translates passwords on the way.
 * Everything written passes through storedPassword and everything read through plainPassword, so
 * callers handle plain text only. Reads and writes go through m_db and wait for the result, except
 * the delete, which is only posted. rewriteClearPasswords uses the same two functions to bring
 * existing rows into the stored form.
 */
#include "user/history/QVDevForCMSLoginTable.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "core/CoreLog.h"
#include "core/crypto/PasswordCipher.h"
#include "core/db/DataBaseWrap.h"
#include "user/history/QVDevForCMSLogin.h"

namespace {
// The placeholders are bound by position: the value lists in addDev and modDev must keep this
// column order, and the update takes the ID last.
const char kInsertDevice[] =
    "INSERT INTO TDevForCMSLogin(IP, Port, User, Password, RemeberPwd, LastLogin) VALUES(?, ?, ?, ?, ?, ?)";
const char kUpdate[] =
    "UPDATE TDevForCMSLogin SET IP = ?, Port = ?, User = ?, Password = ?, RemeberPwd = ?, LastLogin = ? WHERE ID = ?";
const char kClearLast[] = "UPDATE TDevForCMSLogin SET LastLogin = 0";
const char kDeleteDevice[] = "DELETE FROM TDevForCMSLogin WHERE ID = ?";
const char kSelectPasswords[] = "SELECT ID, Password, RemeberPwd FROM TDevForCMSLogin";
const char kUpdatePassword[] = "UPDATE TDevForCMSLogin SET Password = ? WHERE ID = ?";
const char kSelectDevices[] =
    "SELECT ID, IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin ORDER BY ID";
constexpr int kStoredFormLength = 44;
}  // namespace

QVDevForCMSLoginTable::QVDevForCMSLoginTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QString QVDevForCMSLoginTable::storedPassword(const QVDevForCMSLogin& entry) {
  if (!entry.RemeberPwd || entry.Password.isEmpty()) return QString(QLatin1String(""));
  QString stored;
  if (!MEncryptChecked(entry.Password, &stored)) {
    qCWarning(lcDatabase) << "device password not remembered: the stored form cannot hold it";
    return QString(QLatin1String(""));
  }
  return stored;
}

// Tells an enciphered value from a clear one by a round trip. Length and final '=' are only a
// quick filter; the value must also decipher and encipher back to exactly itself. A clear
// "secret1" fails on its length and is returned unchanged, and a clear password that happens to
// have the right shape is returned unchanged if the round trip fails.
QString QVDevForCMSLoginTable::plainPassword(const QString& stored) {
  if (stored.size() == kStoredFormLength && stored.endsWith(QLatin1Char('='))) {
    const QString plain = MDecrypt(stored);
    if (!plain.isEmpty() && MEncrypt(plain) == stored) return plain;
  }
  return stored;
}

// The callback writes to local variables, so sendSqlexec has to finish it before returning; a
// posted call must not be used here. If the callback is not run, done stays false.
bool QVDevForCMSLoginTable::run(const QString& sql, const QVariantList& values, qint64* insertId) {
  bool done = false;
  if (!m_db) return false;
  m_db->sendSqlexec(QVSqlStatement(sql, values), [&done, insertId](QSqlQuery* query, bool ok) {
    done = ok && query;
    if (done && insertId) *insertId = query->lastInsertId().toLongLong();
  });
  return done;
}

bool QVDevForCMSLoginTable::addDev(QVDevForCMSLogin& entry) {
  qint64 id = 0;
  if (run(QString::fromLatin1(kInsertDevice),
          {entry.IP, entry.Port, entry.User, storedPassword(entry), sqlFlag(entry.RemeberPwd),
           sqlFlag(entry.LastLogin)},
          &id))
    entry.ID = id;
  return entry.ID > 0;
}

bool QVDevForCMSLoginTable::modDev(const QVDevForCMSLogin& entry) {
  return run(QString::fromLatin1(kUpdate), {entry.IP, entry.Port, entry.User, storedPassword(entry),
                                            sqlFlag(entry.RemeberPwd), sqlFlag(entry.LastLogin), entry.ID});
}

// Takes the mark from every row, so call it before marking the new last login, not after. addDev
// and modDev do not touch the mark of other rows.
bool QVDevForCMSLoginTable::clearLastLogin() { return run(QString::fromLatin1(kClearLast), {}); }

// Nobody learns whether the delete worked: the callback is empty and there is no return value.
void QVDevForCMSLoginTable::delDev(qint64 id) {
  if (m_db) m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteDevice), {id}), sqlCallback());
}

// Appends to the list without emptying it. The entries have no parent, so the caller has to delete
// them.
bool QVDevForCMSLoginTable::getDevs(QList<QVDevForCMSLogin*>& list) {
  bool done = false;
  if (!m_db) return false;
  QThread* caller = QThread::currentThread();
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectDevices)), [&](QSqlQuery* query, bool ok) {
    done = ok && query;
    if (!done) return;
    while (query->next()) {
      auto* entry = new QVDevForCMSLogin();
      entry->ID = query->value(0).toLongLong();
      entry->IP = query->value(1).toString();
      entry->Port = query->value(2).toInt();
      entry->User = query->value(3).toString();
      entry->RemeberPwd = query->value(5).toInt() != 0;
      entry->LastLogin = query->value(6).toInt() != 0;
      // A password stored without "remember" (older versions kept every one)
      // is not handed out.
      if (entry->RemeberPwd) entry->Password = plainPassword(query->value(4).toString());
      // The callback may run on another thread, and a QObject belongs to the thread that made it.
      // Only that thread can hand it over, so this happens here and not after the call.
      entry->moveToThread(caller);
      list.append(entry);
    }
  });
  return done;
}

// Returns the number of rows changed, or -1 if they could not be read. The rows are collected
// first and updated after the query has finished, not from inside its callback.
int QVDevForCMSLoginTable::rewriteClearPasswords() {
  struct Row {
    qint64 id;
    QString stored;
    bool remember;
  };
  QList<Row> rows;
  bool read = false;
  if (!m_db) return -1;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectPasswords)), [&](QSqlQuery* query, bool ok) {
    read = ok && query;
    if (!read) return;
    while (query->next())
      rows.append({query->value(0).toLongLong(), query->value(1).toString(), query->value(2).toInt() != 0});
  });
  if (!read) return -1;
  int rewritten = 0;
  for (const Row& row : rows) {
    if (row.stored.isEmpty()) continue;
    QVDevForCMSLogin entry;
    entry.RemeberPwd = row.remember;
    entry.Password = plainPassword(row.stored);
    const QString wanted = storedPassword(entry);
    // An enciphered, remembered password comes out of the two steps as it went in and is skipped.
    // A clear one yields its enciphered form, and one not remembered, or not fit for the stored
    // form, an empty text that replaces it.
    if (wanted == row.stored) continue;
    if (run(QString::fromLatin1(kUpdatePassword), {wanted, row.id})) ++rewritten;
  }
  if (rewritten > 0) qCInfo(lcDatabase) << "device-login history:" << rewritten << "password(s) no longer kept in clear";
  return rewritten;
}

// Lists all seven statements of the table; a new one has to be added here as well.
QStringList QVDevForCMSLoginTable::sqlTexts() {
  return sqlTextList(
      {kInsertDevice, kUpdate, kClearLast, kDeleteDevice, kSelectDevices, kSelectPasswords, kUpdatePassword});
}
