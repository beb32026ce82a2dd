/*
 * Writes default alarm linkage rows by running one parameterised insert for every pairing of
 * channel and default alarm type, on the caller's connection.
 */
#include "alarm/QVChannelAlarmConfigTable.h"

#include "core/db/qvDataBase.h"
#include "core/tree/qvTreeNodes.h"

namespace {
// The first placeholder takes the channel's ID, the second the alarm type.
const char* const kInsertDefault =
    "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture,TriggerRecord,TriggerPopup,TriggerSound,AlarmType,"
    "IntelligentBit) VALUES(?,0,0,0,0,?,0)";
}  // namespace

QVChannelAlarmConfigTable::QVChannelAlarmConfigTable(QObject* parent) : QObject(parent) {}

bool QVChannelAlarmConfigTable::addAlarmConfig(qvDataBase* db, const QList<qvChannelData*>& channels) {
  if (!db) return false;
  bool ok = true;
  for (const qvChannelData* channel : channels) {
    for (int alarmType : kDefaultAlarmTypes) {
      // The insert stands left of && so that it still runs after an earlier failure, while ok
      // stays false.
      ok = db->execSql(QVSqlStatement(QString::fromLatin1(kInsertDefault), {sqlId(channel->m_ID), alarmType})) && ok;
    }
  }
  return ok;
}

QStringList QVChannelAlarmConfigTable::sqlTexts() { return sqlTextList({kInsertDefault}); }
