/*
 * Builds the INSERT of an alarm record, passes collected statements to the database as one batch,
 * and reads rows back for searches and backups. Writing takes two steps: getAddStr only makes a
 * statement, and addAlarmLog posts it. Search and backup share one SELECT and one row reader, so
 * the column order of that SELECT binds both. The type and content texts are not stored but made
 * from the sub-type while a row is read.
 */
#include "alarm/log/QVAlarmLogTable.h"

#include <QSqlQuery>

#include "alarm/log/QVAlarmLog.h"
#include "alarm/log/QVLogScope.h"
#include "alarm/log/QVLogSearch.h"
#include "alarm/log/QVLogTime.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVSessionState.h"

namespace {

// The four INSERTs name one more place column from level to level, with 5, 6, 7 and 8
// placeholders. getAddStr has to bind its values in exactly this column order.
const char kAlarmInsertUser[] = "INSERT INTO TAlarmLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?)";
const char kAlarmInsertGroup[] =
    "INSERT INTO TAlarmLog(UserID, GroupID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?, ?)";
const char kAlarmInsertDevice[] =
    "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, HappenTime, LogType, Content, Comment) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";
const char kAlarmInsertChannel[] =
    "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, Content, Comment) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?)";
// The LEFT JOINs keep a log row whose user, group or channel no longer exists; its name is then
// null and reads as an empty string. The text ends in WHERE, so a condition has to follow it.
const char kAlarmSelect[] =
    "SELECT l.ID, l.UserID, l.GroupID, l.GroupChannelID, l.HappenTime, l.LogType, l.Content, l.Comment, u.Name, "
    "g.Name, c.Name FROM TAlarmLog l LEFT JOIN TUser u ON u.ID = l.UserID LEFT JOIN TGroup g ON g.ID = l.GroupID "
    "LEFT JOIN TGroupChannel c ON c.ID = l.GroupChannelID WHERE ";

// Reads by position in kAlarmSelect, where 0 is the row's ID (not read here) and 10 the channel's
// name; moving a column there means changing the numbers here. The record has no parent, so
// whoever receives it owns it.
QVLogBaseClass* readAlarmRow(const QSqlQuery& row) {
  auto* record = new QVAlarmLog();
  record->m_userID = row.value(1).toLongLong();
  record->m_groupID = row.value(2).toULongLong();
  record->m_groupChannelID = row.value(3).toULongLong();
  record->m_happenTime = qvLogTime::shown(row.value(4).toString());
  record->m_logType = static_cast<qint8>(row.value(5).toInt());
  record->m_content = row.value(6).toUInt();
  record->m_comment = row.value(7).toString();
  record->m_userName = row.value(8).toString();
  record->m_groupName = row.value(9).toString();
  record->m_channelName = row.value(10).toString();
  // Both texts derive from m_logType, which therefore has to be read first.
  record->m_typeText = QVAlarmLogTable::getAlarmType(record->m_logType);
  record->m_contentText = QVAlarmLogTable::getAlarmString(record->m_logType);
  return record;
}

}  // namespace

QVAlarmLogTable::QVAlarmLogTable(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QVSqlStatement QVAlarmLogTable::getAddStr(const QVAlarmLog& r) {
  // Widened from an 8-bit integer to int, so that the variant holds a number and not a character
  // type.
  const QVariant type(static_cast<int>(r.m_logType));
  const QVariant content(static_cast<qlonglong>(r.m_content));
  const QString time = r.m_happenTime;
  // The texts are made once and shared by every row (a storm's rows wait in
  // the log batch by the thousand).
  static const QString kUserInsert = QString::fromLatin1(kAlarmInsertUser);
  static const QString kGroupInsert = QString::fromLatin1(kAlarmInsertGroup);
  static const QString kDeviceInsert = QString::fromLatin1(kAlarmInsertDevice);
  static const QString kChannelInsert = QString::fromLatin1(kAlarmInsertChannel);
  switch (r.m_logLevel) {
    case QVLogBaseClass::kUserOnly:
      return QVSqlStatement(kUserInsert, {r.m_userID, time, type, content, r.m_comment});
    case QVLogBaseClass::kGroup:
      return QVSqlStatement(kGroupInsert, {r.m_userID, sqlId(r.m_groupID), time, type, content, r.m_comment});
    case QVLogBaseClass::kGroupDevice:
      return QVSqlStatement(kDeviceInsert, {r.m_userID, sqlId(r.m_groupID), sqlId(r.m_groupDeviceID), time, type,
                                            content, r.m_comment});
    case QVLogBaseClass::kGroupChannel:
      return QVSqlStatement(kChannelInsert,
                            {r.m_userID, sqlId(r.m_groupID), sqlId(r.m_groupDeviceID), sqlId(r.m_groupChannelID),
                             time, type, content, r.m_comment});
    // An unknown level gives a statement without SQL, which addAlarmLog leaves out of its batch.
    default:
      return QVSqlStatement();
  }
}

// True means that the rows were handed over, not that they are written. Statements without SQL are
// skipped silently and do not change the result.
bool QVAlarmLogTable::addAlarmLog(const QVector<QVSqlStatement>& rows) {
  if (QVSessionState::loginType() != QVSessionState::kAccountLogin || !m_db) return false;
  QVector<QVSqlStatement> written;
  written.reserve(rows.size());
  for (const QVSqlStatement& row : rows)
    if (!row.sql.isEmpty()) written.append(row);
  m_db->postlogSqlexec(written);
  return true;
}

void QVAlarmLogTable::getAlarmLogs(const QVLogScope& scope, int offset, int limit, QObject* receiver) {
  QVLogSearch::run(m_db, QString::fromLatin1(kAlarmSelect), QStringLiteral("TAlarmLog"), scope, offset, limit,
                   readAlarmRow, receiver);
}

void QVAlarmLogTable::readLogChunk(const QVLogScope& scope, const QVLogSearch::Cursor& after, int limit,
                      QVLogSearch::ChunkDone done) {
  QVLogSearch::runChunk(m_db, QString::fromLatin1(kAlarmSelect), scope, after, limit, readAlarmRow, std::move(done));
}

// Sub-types without a case, kDevice259 and kAllTypes among them, give an empty text, and
// getAlarmString then does so as well.
QString QVAlarmLogTable::getAlarmType(int subType) {
  switch (subType) {
    case QVAlarmLog::kVideoLoss: return coreText(730);
    case QVAlarmLog::kMotion: return coreText(731);
    case QVAlarmLog::kVideoAbnormal: return coreText(732);
    case QVAlarmLog::kAlarmInput: return coreText(733);
    case QVAlarmLog::kSound: return coreText(257);
    case QVAlarmLog::kIntelArea: return coreText(186);
    case QVAlarmLog::kIntelLine: return coreText(120);
    case QVAlarmLog::kIntelObject: return coreText(250);
    case QVAlarmLog::kPir: return coreText(734);
    case QVAlarmLog::kIntel248: return coreText(179);
    case QVAlarmLog::kIntel249: return coreText(83);
    case QVAlarmLog::kIntelCross: return QStringLiteral("CC alarm");
    default: return QString();
  }
}

// The sub-types listed here have a content text apart from their type text: motion shows 731 as
// its type and 685 as its content, while PIR shows 734 for both.
QString QVAlarmLogTable::getAlarmString(int subType) {
  switch (subType) {
    case QVAlarmLog::kVideoLoss: return coreText(684);
    case QVAlarmLog::kMotion: return coreText(685);
    case QVAlarmLog::kVideoAbnormal: return coreText(686);
    case QVAlarmLog::kAlarmInput: return coreText(687);
    case QVAlarmLog::kIntelCross: return coreText(688);
    default: return getAlarmType(subType);  // the others show their type again
  }
}

QStringList QVAlarmLogTable::sqlTexts() {
  QVUser sub;
  sub.Type = 1;
  qvGroupData group;
  qvChannelData channel;
  // The local objects serve only to fill the scope's filters, so that the listed search texts
  // include the optional conditions as well.
  const QVLogScope widest(nullptr, &sub, &group, &channel, QVAlarmLog::kMotion, QDateTime::currentDateTime(),
                          QDateTime::currentDateTime(), true);
  return sqlTextList({kAlarmInsertUser, kAlarmInsertGroup, kAlarmInsertDevice, kAlarmInsertChannel}) +
         QVLogSearch::sqlTexts(QString::fromLatin1(kAlarmSelect), QStringLiteral("TAlarmLog"), widest);
}
