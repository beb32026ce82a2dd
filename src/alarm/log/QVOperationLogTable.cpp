/*
 * Writes operator actions to TOperationLog and turns stored rows back into QVOperationLog records.
 * An entry goes through operationInsertOf to the log batch or, for a log search, to the database
 * with a wait for the result. The page search and the backup chunk both hand the same SELECT and
 * the same readOperationRow to QVLogSearch, which calls the reader on the database thread. The
 * reader composes the type and action texts from the stored codes, so these texts follow the code
 * and language in use at reading time.
 */
#include "alarm/log/QVOperationLogTable.h"

#include <QSqlQuery>

#include "alarm/log/QVLogScope.h"
#include "alarm/log/QVLogSearch.h"
#include "alarm/log/QVLogTime.h"
#include "alarm/log/QVOperationLog.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVSessionState.h"

namespace {

// Eleven placeholders bound by position: operationInsertOf has to list its values in exactly this
// column order.
const char kOperationInsert[] =
    "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, UserName, "
    "GroupName, ChannelName, DeviceName) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// readOperationRow fetches these columns by position, so a column added or moved here shifts the
// numbers there. Column 0, the row ID, is not copied into the record.
const char kOperationSelect[] =
    "SELECT l.ID, l.UserID, l.GroupID, l.GroupChannelID, l.HappenTime, l.LogType, l.Content, l.Comment, l.UserName, "
    "l.GroupName, l.ChannelName, l.DeviceName FROM TOperationLog l WHERE ";

QVLogBaseClass* readOperationRow(const QSqlQuery& row) {
  // Created without a parent, so whoever ends up with the record must free it; for a page search
  // that is the QlogEvent until its records are taken.
  auto* record = new QVOperationLog();
  record->m_userID = row.value(1).toLongLong();
  record->m_groupID = row.value(2).toLongLong();
  record->m_groupChannelID = row.value(3).toLongLong();
  // The time turns from stored UTC into local text here, so a record read back must not be
  // inserted again as it is.
  record->m_happenTime = qvLogTime::shown(row.value(4).toString());
  record->m_logType = static_cast<qint8>(row.value(5).toInt());
  record->m_content = row.value(6).toUInt();
  record->m_comment = row.value(7).toString();
  record->m_typeText = QVOperationLogTable::getOperationType(record->m_logType);
  record->m_userName = row.value(8).toString();
  record->m_groupName = row.value(9).toString();
  record->m_channelName = row.value(10).toString();
  record->m_deviceName = row.value(11).toString();
  // For user "admin" and device "Cam1" with type 1 (kDevice) and manner 1 (kDelete), this gives
  // "admin: ", then text 691, then "Cam1". An unknown type or manner leaves just "admin: ".
  record->m_contentText = record->m_userName + QStringLiteral(": ") +
                          QVOperationLogTable::getOperationString(record->m_logType, static_cast<int>(record->m_content),
                                                                  record->m_deviceName);
  return record;
}

QVSqlStatement operationInsertOf(const QVOperationLog& r) {
  // m_happenTime is bound as it stands, so it must already be UTC text as qvLogTime::stored makes
  // it. Content is bound as decimal text, which toUInt in the reader turns back into the number.
  return QVSqlStatement(QString::fromLatin1(kOperationInsert),
                        {r.m_userID, r.m_groupID, r.m_groupChannelID, r.m_happenTime, static_cast<int>(r.m_logType),
                         QString::number(r.m_content), r.m_comment, r.m_userName, r.m_groupName, r.m_channelName,
                         r.m_deviceName});
}

}  // namespace

QVOperationLogTable::QVOperationLogTable(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVOperationLogTable::addOperationLog(const QVOperationLog& record) {
  if (QVSessionState::loginType() != QVSessionState::kAccountLogin || !m_db) return false;
  // Entries other than a log search only join the batch, so true means queued here, and a write
  // that fails later does not reach the caller.
  if (record.m_logType != QVOperationLog::kLogSearch) {
    m_db->postlogSqlexec({operationInsertOf(record)});
    return true;
  }
  bool stored = false;
  // The callback sets a local by reference, so it has to run before this function returns; a
  // queued call in its place would write to a dead variable. If the statement fails, the result
  // stays false.
  m_db->sendSqlexec(operationInsertOf(record), [&stored](QSqlQuery*, bool ok) { stored = ok; });
  return stored;
}

void QVOperationLogTable::getOperationLogs(const QVLogScope& scope, int offset, int limit, QObject* receiver) {
  QVLogSearch::run(m_db, QString::fromLatin1(kOperationSelect), QStringLiteral("TOperationLog"), scope, offset, limit,
                   readOperationRow, receiver);
}

void QVOperationLogTable::readLogChunk(const QVLogScope& scope, const QVLogSearch::Cursor& after, int limit,
                      QVLogSearch::ChunkDone done) {
  QVLogSearch::runChunk(m_db, QString::fromLatin1(kOperationSelect), scope, after, limit, readOperationRow, std::move(done));
}

// Runs for each row read, on the database thread. kAllTypes (13) falls to the default and gives an
// empty text, as it is a search choice and not a stored code.
QString QVOperationLogTable::getOperationType(int subType) {
  switch (subType) {
    case QVOperationLog::kDevice: return coreText(919);
    case QVOperationLog::kGroup: return coreText(738);
    case QVOperationLog::kGroupChannel: return coreText(739);
    case QVOperationLog::kDeviceParameters: return coreText(740);
    case QVOperationLog::kLiveView: return coreText(741);
    case QVOperationLog::kPtzControl: return coreText(689);
    case QVOperationLog::kCameraParameters: return coreText(742);
    case QVOperationLog::kRemotePlayback: return coreText(216);
    case QVOperationLog::kLocalPlayback: return coreText(743);
    case QVOperationLog::kLogSearch: return coreText(744);
    case QVOperationLog::kLogBackup: return coreText(745);
    case QVOperationLog::kUserAccount: return coreText(654);
    default: return QString();
  }
}

// Picks the text by sub-type first and then, where the action matters, by manner; a manner that
// does not fit its sub-type gives an empty text. Live view (5) with kStop (4) gives text 697, with
// kPerform (5) nothing. Device parameters, camera parameters, log search and log backup ignore the
// manner.
QString QVOperationLogTable::getOperationString(int subType, int manner, const QString& deviceName) {
  switch (subType) {
    case QVOperationLog::kDevice:
      switch (manner) {
        case QVOperationLog::kAdd: return coreText(690) + deviceName;
        case QVOperationLog::kDelete: return coreText(691) + deviceName;
        case QVOperationLog::kModify: return coreText(692) + deviceName;
        default: return QString();
      }
    case QVOperationLog::kGroup:
      switch (manner) {
        case QVOperationLog::kAdd: return QStringLiteral("Add group");
        case QVOperationLog::kDelete: return QStringLiteral("Delete group");
        case QVOperationLog::kModify: return QStringLiteral("Modify group");
        default: return QString();
      }
    case QVOperationLog::kGroupChannel:
      switch (manner) {
        case QVOperationLog::kAdd: return coreText(699);
        case QVOperationLog::kDelete: return coreText(700);
        case QVOperationLog::kModify: return coreText(701);
        default: return QString();
      }
    case QVOperationLog::kDeviceParameters: return coreText(707) + deviceName;
    case QVOperationLog::kLiveView:
      if (manner == QVOperationLog::kStart) return coreText(696);
      return manner == QVOperationLog::kStop ? coreText(697) : QString();
    case QVOperationLog::kPtzControl: return manner == QVOperationLog::kPerform ? coreText(698) : QString();
    case QVOperationLog::kCameraParameters: return coreText(702);
    case QVOperationLog::kRemotePlayback:
      if (manner == QVOperationLog::kStart) return coreText(703);
      return manner == QVOperationLog::kStop ? coreText(704) : QString();
    case QVOperationLog::kLocalPlayback:
      if (manner == QVOperationLog::kStart) return coreText(705);
      return manner == QVOperationLog::kStop ? coreText(706) : QString();
    case QVOperationLog::kLogSearch: return coreText(708);
    case QVOperationLog::kLogBackup: return coreText(709);
    case QVOperationLog::kUserAccount:
      switch (manner) {
        case QVOperationLog::kAdd: return coreText(710);
        case QVOperationLog::kDelete: return coreText(711);
        case QVOperationLog::kModify: return coreText(712);
        default: return QString();
      }
    default: return QString();
  }
}

QStringList QVOperationLogTable::sqlTexts() {
  // No search runs here: the objects and the current times only serve to build a scope whose
  // statements can be listed. They are declared before the scope, so they outlive it.
  QVUser sub;
  sub.Type = 1;
  qvGroupData group;
  qvChannelData channel;
  const QVLogScope widest(nullptr, &sub, &group, &channel, QVOperationLog::kDevice, QDateTime::currentDateTime(),
                          QDateTime::currentDateTime(), true);
  return QStringList{QString::fromLatin1(kOperationInsert)} +
         QVLogSearch::sqlTexts(QString::fromLatin1(kOperationSelect), QStringLiteral("TOperationLog"), widest);
}
