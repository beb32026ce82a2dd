/*
 * Maps QVAlarmConfig values to the columns of TAlarmConfig and back. Reads and single statements
 * go to sendSqlexec with their bound values, while inserts run as a group inside one savepoint on
 * the database thread. Results come back through captured locals, so each method depends on
 * sendSqlexec waiting for its callback.
 */
#include "alarm/strategy/QVAlarmConfigTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"

namespace {

// The reader takes these columns by position, 0 for ID up to 10 for AlarmType. A column added or
// moved here has to be changed there too.
const char kConfigSelectAll[] =
    "SELECT ID, StrategyID, TriggerCapture, TriggerRecord, TriggerRecordTime, TriggerPopup, TriggerPopupTime, "
    "TriggerSound, SoundFilePath, CapturePicCount, AlarmType FROM TAlarmConfig ORDER BY ID";
const char kConfigInsert[] =
    "INSERT INTO TAlarmConfig(StrategyID, TriggerCapture, TriggerRecord, TriggerRecordTime, TriggerPopup, "
    "TriggerPopupTime, TriggerSound, SoundFilePath, CapturePicCount, AlarmType) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kConfigDelete[] = "DELETE FROM TAlarmConfig WHERE StrategyID = ?";
// The row is found by strategy and alarm type, not by its ID, so a row built in memory with ID 0
// can be written as well.
const char kConfigUpdate[] =
    "UPDATE TAlarmConfig SET TriggerCapture = ?, TriggerRecord = ?, TriggerRecordTime = ?, TriggerPopup = ?, "
    "TriggerPopupTime = ?, TriggerSound = ?, SoundFilePath = ?, CapturePicCount = ? "
    "WHERE StrategyID = ? AND AlarmType = ?";

// The values are bound in the order of the column list in kConfigInsert. ID is left out because
// the database assigns it.
QVSqlStatement configInsertOf(const QVAlarmConfig& row) {
  return QVSqlStatement(QString::fromLatin1(kConfigInsert),
                        {sqlId(row.StrategyID), sqlFlag(row.TriggerCapture), sqlFlag(row.TriggerRecord),
                         row.TriggerRecordTime, sqlFlag(row.TriggerPopup), row.TriggerPopupTime,
                         sqlFlag(row.TriggerSound), row.SoundFilePath, row.CapturePicCount, row.AlarmType});
}

}  // namespace

QVAlarmConfigTable::QVAlarmConfigTable(DataBaseWrap* db) : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QList<QVAlarmConfig> QVAlarmConfigTable::getAllStrategys() const {
  QList<QVAlarmConfig> out;
  if (!m_db) return out;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kConfigSelectAll)), [&out](QSqlQuery* query, bool ok) {
    if (!ok || !query) return;
    while (query->next()) {
      QVAlarmConfig row;
      row.ID = query->value(0).toULongLong();
      row.StrategyID = query->value(1).toULongLong();
      row.TriggerCapture = query->value(2).toInt() != 0;
      row.TriggerRecord = query->value(3).toInt() != 0;
      row.TriggerRecordTime = query->value(4).toInt();
      row.TriggerPopup = query->value(5).toInt() != 0;
      row.TriggerPopupTime = query->value(6).toInt();
      row.TriggerSound = query->value(7).toInt() != 0;
      row.SoundFilePath = query->value(8).toString();
      row.CapturePicCount = query->value(9).toInt();
      row.AlarmType = query->value(10).toInt();
      out << row;
    }
  });
  return out;
}

// Goes through the group insert with a list of one, so both ways share the same savepoint and ID
// check. The caller's row is changed only on success.
bool QVAlarmConfigTable::addAlarmStrategy(QVAlarmConfig& row) const {
  QList<QVAlarmConfig> rows{row};
  if (!addAlarmStrategies(rows)) return false;
  row.ID = rows.front().ID;
  return true;
}

bool QVAlarmConfigTable::addAlarmStrategies(QList<QVAlarmConfig>& rows) const {
  if (!m_db) return false;
  QList<quint64> ids;
  m_db->sendSqlexec([&rows, &ids](QSqlQuery*, bool running) {
    if (!running) return;
    qvDataBase connection;
    QVSavepoint unit(connection);
    if (!unit.isOpen()) return;
    // The const view keeps the loop from detaching the list, which belongs to the caller.
    for (const QVAlarmConfig& row : qAsConst(rows)) {
      if (!connection.execSql(configInsertOf(row))) return;
      // The ID has to be read before the next insert runs on the same connection.
      const quint64 id = connection.query().lastInsertId().toULongLong();
      if (id == 0) return;
      ids << id;
    }
    // Clearing the IDs makes the size check below report a failed commit.
    if (!unit.commit()) ids.clear();
  });
  // One ID per row is the sign of success. With four rows and a failure at the third, two IDs are
  // held, 2 differs from 4, and no row is given an ID. An empty list passes with nothing stored.
  if (ids.size() != rows.size()) return false;
  for (int i = 0; i < rows.size(); ++i) rows[i].ID = ids[i];
  return true;
}

bool QVAlarmConfigTable::delAlarmStrategy(quint64 strategyId) const {
  bool ok = false;
  if (m_db)
    m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kConfigDelete), {sqlId(strategyId)}),
                      [&ok](QSqlQuery*, bool done) { ok = done; });
  return ok;
}

bool QVAlarmConfigTable::modifyAlarmStrategy(const QVAlarmConfig& row) const {
  // Stays false when there is no database, as the callback is then not run.
  bool ok = false;
  if (m_db)
    m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kConfigUpdate),
                                     {sqlFlag(row.TriggerCapture), sqlFlag(row.TriggerRecord), row.TriggerRecordTime,
                                      sqlFlag(row.TriggerPopup), row.TriggerPopupTime, sqlFlag(row.TriggerSound),
                                      row.SoundFilePath, row.CapturePicCount, sqlId(row.StrategyID), row.AlarmType}),
                      [&ok](QSqlQuery*, bool done) { ok = done; });
  return ok;
}

QStringList QVAlarmConfigTable::sqlTexts() {
  return sqlTextList({kConfigSelectAll, kConfigInsert, kConfigDelete, kConfigUpdate});
}
