/*
 * Queues login, logoff, lock and unlock entries for TSystemLog and reads them back as QVSystemLog
 * records. Page search and backup chunk share one SELECT and one row reader, which QVLogSearch
 * calls on the database thread. The row stores just the user's ID, so the name comes from TUser at
 * reading time and a rename also changes how older entries show.
 */
#include "alarm/log/QVSystemLogTable.h"

#include <QSqlQuery>

#include "alarm/log/QVLogScope.h"
#include "alarm/log/QVLogSearch.h"
#include "alarm/log/QVLogTime.h"
#include "alarm/log/QVSystemLog.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVTextSource.h"
#include "settings/QVSessionState.h"

namespace {

const char kSystemInsert[] = "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?)";
// The LEFT JOIN keeps entries whose user no longer exists; an inner join would drop them from the
// log. Their name is NULL, which reads as an empty string, so the action text then starts with ":
// ". readSystemRow depends on this column order.
const char kSystemSelect[] =
    "SELECT l.ID, l.UserID, l.HappenTime, l.LogType, l.Content, l.Comment, u.Name FROM TSystemLog l "
    "LEFT JOIN TUser u ON u.ID = l.UserID WHERE ";

QVLogBaseClass* readSystemRow(const QSqlQuery& row) {
  auto* record = new QVSystemLog();
  record->m_userID = row.value(1).toLongLong();
  // Stored UTC becomes local text, whereas addSystemLog binds m_happenTime unchanged and so needs
  // UTC text.
  record->m_happenTime = qvLogTime::shown(row.value(2).toString());
  record->m_logType = static_cast<qint8>(row.value(3).toInt());
  record->m_content = row.value(4).toUInt();
  record->m_typeText = QVSystemLogTable::getSystemLogType(record->m_logType);
  record->m_comment = row.value(5).toString();
  record->m_userName = row.value(6).toString();
  record->m_contentText = record->m_userName + QStringLiteral(": ") + QVSystemLogTable::getSystemLogString(record->m_logType);
  return record;
}

}  // namespace

QVSystemLogTable::QVSystemLogTable(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void QVSystemLogTable::addSystemLog(const QVSystemLog& r) {
  // The entry is dropped without a sign to the caller, as the function returns nothing.
  if (QVSessionState::loginType() != QVSessionState::kAccountLogin || !m_db) return;
  m_db->postlogSqlexec({QVSqlStatement(QString::fromLatin1(kSystemInsert),
                                       {r.m_userID, r.m_happenTime, static_cast<int>(r.m_logType),
                                        QString::number(r.m_content), r.m_comment})});
}

void QVSystemLogTable::getSystemLogs(const QVLogScope& scope, int offset, int limit, QObject* receiver) {
  QVLogSearch::run(m_db, QString::fromLatin1(kSystemSelect), QStringLiteral("TSystemLog"), scope, offset, limit,
                   readSystemRow, receiver);
}

void QVSystemLogTable::readLogChunk(const QVLogScope& scope, const QVLogSearch::Cursor& after, int limit,
                      QVLogSearch::ChunkDone done) {
  QVLogSearch::runChunk(m_db, QString::fromLatin1(kSystemSelect), scope, after, limit, readSystemRow, std::move(done));
}

// Code 1 and unknown codes share the default. Code 9, for example, shows text 713 as its type,
// while getSystemLogString gives it an empty action text.
QString QVSystemLogTable::getSystemLogType(int subType) {
  switch (subType) {
    case QVSystemLog::kLogoff: return coreText(714);
    case QVSystemLog::kLock: return coreText(715);
    case QVSystemLog::kUnlock: return coreText(935);
    default: return coreText(713);
  }
}

QString QVSystemLogTable::getSystemLogString(int subType) {
  switch (subType) {
    case QVSystemLog::kLogin: return coreText(973);
    case QVSystemLog::kLogoff: return coreText(716);
    case QVSystemLog::kLock: return coreText(715);
    case QVSystemLog::kUnlock: return coreText(935);
    default: return QString();
  }
}

QStringList QVSystemLogTable::sqlTexts() {
  // Builds a scope just to list the statements; group and channel stay null because this table's
  // entries have neither.
  QVUser sub;
  sub.Type = 1;
  const QVLogScope widest(nullptr, &sub, nullptr, nullptr, QVSystemLog::kLogin, QDateTime::currentDateTime(),
                          QDateTime::currentDateTime(), false);
  return QStringList{QString::fromLatin1(kSystemInsert)} +
         QVLogSearch::sqlTexts(QString::fromLatin1(kSystemSelect), QStringLiteral("TSystemLog"), widest);
}
