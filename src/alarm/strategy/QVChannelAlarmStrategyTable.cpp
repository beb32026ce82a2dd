/*
 * Reads, clears and fills the list of channels given to strategies. Both reads share one helper
 * that turns a result into rows, and the two writes hand back the success flag of their callback.
 * A null database gives an empty list or false.
 */
#include "alarm/strategy/QVChannelAlarmStrategyTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"

namespace {

// Both selects name the same two columns in the same order, since the shared reader takes them by
// position. Sorting by rowid gives the rows a fixed order.
const char kChannelStrategySelect[] =
    "SELECT ChannelID, StrategyID FROM TChannelAlarmStrategy WHERE StrategyID = ? ORDER BY rowid";
const char kChannelStrategySelectAll[] = "SELECT ChannelID, StrategyID FROM TChannelAlarmStrategy ORDER BY rowid";
const char kChannelStrategyDeleteAll[] = "DELETE FROM TChannelAlarmStrategy";
const char kChannelStrategyInsert[] = "INSERT INTO TChannelAlarmStrategy(ChannelID, StrategyID) VALUES(?, ?)";

// The callback fills the local list by reference, so it must have finished before the return. An
// empty result can mean no rows, a failed query or no database.
QList<QVChannelAlarmStrategyRow> channelStrategyRows(DataBaseWrap* db, const QVSqlStatement& statement) {
  QList<QVChannelAlarmStrategyRow> out;
  if (!db) return out;
  db->sendSqlexec(statement, [&out](QSqlQuery* query, bool ok) {
    if (!ok || !query) return;
    while (query->next()) out << QVChannelAlarmStrategyRow{query->value(0).toULongLong(), query->value(1).toULongLong()};
  });
  return out;
}

}  // namespace

QVChannelAlarmStrategyTable::QVChannelAlarmStrategyTable(DataBaseWrap* db)
    : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QList<QVChannelAlarmStrategyRow> QVChannelAlarmStrategyTable::getChannelAlarmStrategys(quint64 strategyId) const {
  return channelStrategyRows(m_db, QVSqlStatement(QString::fromLatin1(kChannelStrategySelect), {sqlId(strategyId)}));
}

QList<QVChannelAlarmStrategyRow> QVChannelAlarmStrategyTable::getAllChannelAlarmStrategys() const {
  return channelStrategyRows(m_db, QVSqlStatement(QString::fromLatin1(kChannelStrategySelectAll)));
}

bool QVChannelAlarmStrategyTable::delAllChannelAlarmStrategys() const {
  bool ok = false;
  if (m_db)
    m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kChannelStrategyDeleteAll)),
                      [&ok](QSqlQuery*, bool done) { ok = done; });
  return ok;
}

// A plain insert that replaces nothing by itself. To write a changed set of assignments, the old
// rows have to be deleted first.
bool QVChannelAlarmStrategyTable::saveChannelAlarmStrategy(quint64 channelId, quint64 strategyId) const {
  bool ok = false;
  if (m_db)
    m_db->sendSqlexec(
        QVSqlStatement(QString::fromLatin1(kChannelStrategyInsert), {sqlId(channelId), sqlId(strategyId)}),
        [&ok](QSqlQuery*, bool done) { ok = done; });
  return ok;
}

QStringList QVChannelAlarmStrategyTable::sqlTexts() {
  return sqlTextList(
      {kChannelStrategySelect, kChannelStrategySelectAll, kChannelStrategyDeleteAll, kChannelStrategyInsert});
}
