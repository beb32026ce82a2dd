/*
 * Turns linkage rows into SQL on one table and back, each function running its statements in turn
 * on the connection it is given. The unique index built by ensureUniqueRows carries the writes:
 * the default insert replaces by it and writeRows names its columns as conflict target, so it has
 * to exist before either runs. Only addAlarmConfig passes rows on to the map in memory; the other
 * functions leave that to their callers.
 */
#include "alarm/config/QVChannelAlarmConfigTable.h"

#include <QSqlQuery>

#include "alarm/config/qvChannelAlarm.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvChannelData.h"

namespace {

const char* const kSelectAll =
    "SELECT ID,ChannelID,TriggerCapture,TriggerRecord,TriggerPopup,TriggerSound,AlarmType,IntelligentBit "
    "FROM TChannelAlarmConfig ORDER BY ID";
// A replaced row is deleted and inserted anew, so it may get another ID; addAlarmConfig therefore
// reads the key back.
const char* const kInsertDefault =
    "INSERT OR REPLACE INTO TChannelAlarmConfig(ChannelID,TriggerCapture,TriggerRecord,TriggerPopup,TriggerSound,"
    "AlarmType,IntelligentBit) VALUES(?,0,0,0,0,?,0)";
// Updating in place keeps the row's ID. The conflict target needs a unique index on exactly these
// two columns, otherwise the statement fails.
const char* const kWriteRow =
    "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture,TriggerRecord,TriggerPopup,TriggerSound,AlarmType,"
    "IntelligentBit) VALUES(?,?,?,?,?,?,?) ON CONFLICT(ChannelID,AlarmType) DO UPDATE SET "
    "TriggerCapture=excluded.TriggerCapture,TriggerRecord=excluded.TriggerRecord,TriggerPopup=excluded.TriggerPopup,"
    "TriggerSound=excluded.TriggerSound,IntelligentBit=excluded.IntelligentBit";
const char* const kDelete = "DELETE FROM TChannelAlarmConfig WHERE ID = ?";
// Older databases may hold several rows of a channel and type, under a
// plain index.
const char* const kDropDuplicates =
    "DELETE FROM TChannelAlarmConfig WHERE ID NOT IN (SELECT MAX(ID) FROM TChannelAlarmConfig GROUP BY ChannelID, "
    "AlarmType)";
const char* const kDropPlainIndex = "DROP INDEX IF EXISTS TChannelAlarmConfig_Channel";
const char* const kUniqueIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS TChannelAlarmConfig_Unique ON TChannelAlarmConfig(ChannelID, AlarmType)";

QString text(const char* sql) { return QString::fromLatin1(sql); }

}  // namespace

bool QVChannelAlarmConfigTable::addAlarmConfig(qvDataBase* db, const QList<qvChannelData*>& channels) {
  if (!db) return false;
  bool ok = true;
  QVector<QVChannelAlarmConfig> written;
  for (const qvChannelData* channel : channels) {
    for (int alarmType : kDefaultAlarmTypes) {
      QVChannelAlarmConfig row(channel->m_ID, static_cast<ALARM_TYPE>(alarmType));
      if (!db->execSql(QVSqlStatement(text(kInsertDefault), {sqlId(row.ChannelID), alarmType}))) {
        ok = false;
        // A failed insert has no row to hand over, but the remaining types and channels still get
        // theirs.
        continue;
      }
      // Read before the next insert, whose key would take its place.
      row.ID = db->query().lastInsertId().toULongLong();
      written << row;
    }
  }
  if (!written.isEmpty()) qvChannelAlarm::handOver(written);
  return ok;
}

bool QVChannelAlarmConfigTable::ensureUniqueRows(qvDataBase& db) {
  // The order matters: the unique index cannot be built while duplicates remain, and a failed step
  // stops those after it. Of rows 3 and 9 with the same channel and type, 9 stays.
  return db.execSql(text(kDropDuplicates)) && db.execSql(text(kDropPlainIndex)) && db.execSql(text(kUniqueIndex));
}

bool QVChannelAlarmConfigTable::readAll(qvDataBase& db, QVector<QVChannelAlarmConfig>& rows) {
  if (!db.execSql(text(kSelectAll))) return false;
  QSqlQuery& query = db.query();
  while (query.next()) {
    // The value indexes follow the column order of kSelectAll, not the order of the fields. The
    // modified mark stays false, so a row just loaded is not written by the next save.
    QVChannelAlarmConfig row;
    row.ID = query.value(0).toULongLong();
    row.ChannelID = query.value(1).toULongLong();
    row.TriggerCapture = query.value(2).toLongLong() != 0;
    row.TriggerRecord = query.value(3).toLongLong() != 0;
    row.TriggerPopup = query.value(4).toLongLong() != 0;
    row.TriggerSound = query.value(5).toLongLong() != 0;
    row.AlarmType = static_cast<ALARM_TYPE>(query.value(6).toInt());
    row.IntelligentBit = query.value(7).toInt();
    rows << row;
  }
  return true;
}

bool QVChannelAlarmConfigTable::writeRows(qvDataBase& db, const QVector<QVChannelAlarmConfig>& rows) {
  bool ok = true;
  for (const QVChannelAlarmConfig& row : rows) {
    // The statement stands left of the && so that it runs even after an earlier failure; with ok
    // first, the remaining rows would be skipped.
    ok = db.execSql(QVSqlStatement(text(kWriteRow), {sqlId(row.ChannelID), sqlFlag(row.TriggerCapture),
                                                     sqlFlag(row.TriggerRecord), sqlFlag(row.TriggerPopup),
                                                     sqlFlag(row.TriggerSound), static_cast<int>(row.AlarmType),
                                                     row.IntelligentBit})) &&
         ok;
  }
  return ok;
}

bool QVChannelAlarmConfigTable::delChannelAlarmConfig(qvDataBase* db, quint64 id) {
  return db && db->execSql(QVSqlStatement(text(kDelete), {sqlId(id)}));
}

QStringList QVChannelAlarmConfigTable::sqlTexts() {
  return sqlTextList({kSelectAll, kInsertDefault, kWriteRow, kDelete, kDropDuplicates, kDropPlainIndex, kUniqueIndex});
}
