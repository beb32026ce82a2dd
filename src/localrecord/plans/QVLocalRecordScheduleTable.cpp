/*
 * Reads and writes the rows that tie channels to local-record strategies. The work runs as jobs of
 * the database wrapper: the sendSqlexec calls wait, so their callbacks fill locals of the caller,
 * while the postSqlexec jobs run later and carry copies. rowOf turns a channel into a plain row,
 * which saveLocalRecordSchedule stores by replacing rows and modifyLocalRecordSchedule by changing
 * flags in place. Results come back as a return value, as the signal dbSaveNotify or as a posted
 * event.
 */
#include "localrecord/plans/QVLocalRecordScheduleTable.h"

#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "localrecord/plans/LocalRecordLog.h"

namespace {

const char kSelectOfStrategy[] =
    "SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule WHERE StrategyID = ? ORDER BY ChannelID";
const char kSelectAll[] = "SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule ORDER BY ChannelID";
const char kDeleteOfChannel[] = "DELETE FROM TLocalRecordSchedule WHERE ChannelID = ?";
const char kInsertPlan[] = "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, IsChecked, IsStart) VALUES(?, ?, ?, ?)";
const char kUpdateFlags[] = "UPDATE TLocalRecordSchedule SET IsChecked = ?, IsStart = ? WHERE ChannelID = ?";

constexpr int kPlansLoaded = 3;

// The positions 0 to 3 follow the column order of both SELECT texts, so a change there must be
// made here too. A query without rows gives an empty list.
QList<QVChannelRecordPlan> readRows(QSqlQuery& query) {
  QList<QVChannelRecordPlan> plans;
  while (query.next()) {
    QVChannelRecordPlan plan;
    plan.channelId = query.value(0).toULongLong();
    plan.strategyId = int(query.value(1).toLongLong());
    plan.isChecked = query.value(2).toInt() != 0;
    plan.isStart = query.value(3).toInt() != 0;
    plans << plan;
  }
  return plans;
}

}  // namespace

QVLocalRecordScheduleTable::QVLocalRecordScheduleTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QVChannelRecordPlan QVLocalRecordScheduleTable::rowOf(const qvChannelData& channel) {
  QVChannelRecordPlan plan;
  plan.channelId = channel.m_ID;
  plan.strategyId = channel.m_localRecordStrategyID;
  // A partly checked channel counts as not ticked, because only Qt::Checked is compared.
  plan.isChecked = channel.m_localRecordPlanCheck == Qt::Checked;
  plan.isStart = channel.m_localRecordEnabled;
  return plan;
}

QList<QVChannelRecordPlan> QVLocalRecordScheduleTable::getLocalRecordSchedules(quint64 strategyId) {
  QList<QVChannelRecordPlan> plans;
  if (!m_db) return plans;
  // The callback may write to the local list by reference because sendSqlexec returns after it has
  // run.
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectOfStrategy), {sqlId(strategyId)}),
                    [&plans](QSqlQuery* query, bool ok) {
                      if (ok && query) plans = readRows(*query);
                    });
  return plans;
}

void QVLocalRecordScheduleTable::getAllLocalRecordSchedules(const Take& take, QObject* receiver) {
  // Without a database the receiver still gets its event, marked as failed, after take has
  // received an empty list, so a caller that waits for the event is not left waiting.
  if (!m_db) {
    take({});
    qvPostDataBaseEvent(EVT_RECORD_PLANS_LOADED, kPlansLoaded, false, receiver);
    return;
  }
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kSelectAll)), [take, receiver](QSqlQuery* query, bool ok) {
    const bool read = ok && query;
    // take runs before the event is posted, so the receiver finds the rows already handed over.
    take(read ? readRows(*query) : QList<QVChannelRecordPlan>());
    qvPostDataBaseEvent(EVT_RECORD_PLANS_LOADED, kPlansLoaded, read, receiver);
  });
}

void QVLocalRecordScheduleTable::saveLocalRecordSchedule(const QList<quint64>& leaving,
                                                         const QList<QVChannelRecordPlan>& holding) {
  if (!m_db) {
    emit dbSaveNotify(0, false);
    return;
  }
  // A channel keeps at most one row: the rows of the holding channels go too
  // before theirs are written again.
  QSet<quint64> gone(leaving.begin(), leaving.end());
  // The set merges a channel named in both lists: leaving 5 and 6 with holding 6 gives two
  // deletions and one insertion.
  for (const QVChannelRecordPlan& plan : holding) gone.insert(plan.channelId);
  QPointer<QVLocalRecordScheduleTable> self(this);
  m_db->postSqlexec([self, gone, holding](QSqlQuery*, bool accepted) {
    bool stored = false;
    if (accepted) {
      qvDataBase db;
      QVSavepoint unit(db);
      stored = unit.isOpen();
      for (quint64 id : gone) {
        // stored carries the first failure through both loops: no further statement runs and the
        // commit is skipped.
        if (!stored) break;
        stored = db.execSql(QVSqlStatement(QString::fromLatin1(kDeleteOfChannel), {sqlId(id)}));
      }
      for (const QVChannelRecordPlan& plan : holding) {
        if (!stored) break;
        stored = db.execSql(QVSqlStatement(
            QString::fromLatin1(kInsertPlan),
            {sqlId(plan.channelId), plan.strategyId, sqlFlag(plan.isChecked), sqlFlag(plan.isStart)}));
      }
      stored = stored && unit.commit();
    }
    if (!stored) qCWarning(lcLocalRecord) << "the channel plans were not stored:" << holding.size() << "holding," << gone.size() << "rows replaced";
    if (self) emit self->dbSaveNotify(0, stored);
  });
}

// Only the two flags change; the strategy of a row stays as it is. An empty list still opens and
// commits the unit, and gives true when both succeed.
bool QVLocalRecordScheduleTable::modifyLocalRecordSchedule(const QList<QVChannelRecordPlan>& plans) {
  if (!m_db) return false;
  bool stored = false;
  m_db->sendSqlexec([&](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    QVSavepoint unit(db);
    stored = unit.isOpen();
    for (const QVChannelRecordPlan& plan : plans) {
      if (!stored) break;
      // The channel ID is bound last, because its placeholder stands in the WHERE clause after the
      // two flags.
      stored = db.execSql(QVSqlStatement(QString::fromLatin1(kUpdateFlags),
                                         {sqlFlag(plan.isChecked), sqlFlag(plan.isStart), sqlId(plan.channelId)}));
    }
    stored = stored && unit.commit();
  });
  return stored;
}

QStringList QVLocalRecordScheduleTable::sqlTexts() {
  return sqlTextList({kSelectOfStrategy, kSelectAll, kDeleteOfChannel, kInsertPlan, kUpdateFlags});
}
