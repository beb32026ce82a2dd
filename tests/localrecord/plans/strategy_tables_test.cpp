// The strategy and plan tables over a database made from the shipped
// default.db, read back with sqlite3: names that would change an unbound
// statement stored as typed, a new strategy's defaults, random plans through
// the table and back, a stored day that cannot be read, the deletion of a
// strategy with its channels' plans, and the plan rows of one save stored
// in one transaction (all or nothing, at most one row per channel), the
// flags of a stop and the start-up load with its event.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <random>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "events/EventTypes.h"
#include "localrecord/plans/QVLocalRecordScheduleTable.h"
#include "localrecord/plans/QVLocalRecordStrategyTable.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// Drives the strategy table and the plan table over one shared database and checks the rows with
// the separate sqlite3 shell, so a mistake made alike in writing and reading still shows. Adding
// or modifying a strategy and changing plan flags return their result directly. Loads, deletions
// and plan saves report later, so the tests wait with drain, a signal or a recorded event before
// they look. Plan rows need an existing channel, hence the four that SetUp creates, while the
// strategy they name need not exist.
class StrategyTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Plans name group channels (their rows go with their channel).
    ASSERT_EQ(sqlite3(db.path(), QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID) VALUES(10, 'A', 1), "
                                                "(11, 'B', 1), (12, 'C', 1), (13, 'D', 1);"))
                  .exitCode,
              0);
  }
  QString value(const QString& sql) const { return sqlite3Value(db.path(), sql); }
  QStringList rows(const QString& sql) const { return sqlite3(db.path(), sql).rows(); }
  bool run(const QString& sql) const { return sqlite3(db.path(), sql).exitCode == 0; }
  QList<QVLocalRecordStrategy> load() {
    // The list is shared with the callback, so it lives as long as either side needs it. The done
    // flag tells an empty table from a callback that never ran.
    auto loaded = std::make_shared<QList<QVLocalRecordStrategy>>();
    bool done = false;
    strategies.getAllStrategys([loaded, &done](const QList<QVLocalRecordStrategy>& read) { *loaded = read; done = true; });
    EXPECT_TRUE(drain(db.wrap()));
    EXPECT_TRUE(done);
    return *loaded;
  }
  // Saves plan rows and waits for the end of the job; its result.
  bool save(const QList<quint64>& leaving, const QList<QVChannelRecordPlan>& holding) {
    // The spy is connected before the save starts, so the end signal cannot be missed however
    // quickly the job finishes. The signal's second argument is the success of the save.
    QSignalSpy ended(&plans, &QVLocalRecordScheduleTable::dbSaveNotify);
    plans.saveLocalRecordSchedule(leaving, holding);
    if (!waitUntil([&] { return ended.count() == 1; })) return false;
    EXPECT_EQ(ended.first().at(0).toInt(), 0);
    return ended.first().at(1).toBool();
  }
  QStringList planRows() const {
    // Sorted by channel so that whole lists can be compared; sqlite3 separates columns with a bar
    // and shows flags as 0 or 1, as in "10|4|1|0".
    return rows(QStringLiteral("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule ORDER BY ChannelID"));
  }

  TestDatabase db;
  QVLocalRecordStrategyTable strategies{nullptr, db.wrap()};
  QVLocalRecordScheduleTable plans{nullptr, db.wrap()};
};

TEST_F(StrategyTablesTest, NamesAreStoredAsTypedWithTheDefaultsOfANewStrategy) {
  QList<quint64> ids;
  for (const QString& name : hostileNames()) {
    SCOPED_TRACE(name.toStdString());
    QVLocalRecordStrategy strategy;
    strategy.Name = name;
    ASSERT_TRUE(strategies.addRecordStrategy(strategy));
    // addRecordStrategy writes the ID of the new row into the strategy it was given; later calls
    // find the row by it.
    ASSERT_NE(strategy.ID, 0u);
    EXPECT_EQ(value(QStringLiteral("SELECT Name FROM TLocalRecordStrategy WHERE ID = %1").arg(strategy.ID)), name);
    ids << strategy.ID;
  }
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TUser")), QStringLiteral("0")) << "the table is still there";
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TLocalRecordStrategy")), QString::number(ids.size()));
  const QString zeros = QStringLiteral("0,").repeated(48);
  // SQL yields 1 for the chain of comparisons only if all seven days hold 48 zeros, which is the
  // last 1 in "1|0|0|30|1". The first arg call fills every %1 at once, the second fills %2.
  EXPECT_EQ(rows(QStringLiteral("SELECT LocalRecordStreamType, RecordType, TemplateType, switchFileTime, "
                                "SundayPlan = '%1' AND MondayPlan = '%1' AND TuesdayPlan = '%1' AND WednesdayPlan = '%1' "
                                "AND ThursdayPlan = '%1' AND FridayPlan = '%1' AND SaturdayPlan = '%1' "
                                "FROM TLocalRecordStrategy WHERE ID = %2")
                     .arg(zeros)
                     .arg(ids.first())),
            QStringList{QStringLiteral("1|0|0|30|1")});
  const QList<QVLocalRecordStrategy> loaded = load();
  ASSERT_EQ(loaded.size(), ids.size());
  for (int i = 0; i < loaded.size(); ++i) {
    // The load gives the strategies in the order they were added.
    EXPECT_EQ(loaded.at(i).ID, ids.at(i));
    EXPECT_EQ(loaded.at(i).Name, hostileNames().at(i));
  }
}

TEST_F(StrategyTablesTest, RandomPlansComeBackFromTheTable) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> cell(0, 3);
  QList<QVLocalRecordStrategy> written;
  for (int n = 0; n < 6; ++n) {
    QVLocalRecordStrategy strategy;
    strategy.Name = QStringLiteral("P'%1").arg(n);
    // The row is added first with an empty plan, because modifyRecordStrategy needs its ID; the
    // random plan and the other fields then reach the table through the update alone.
    ASSERT_TRUE(strategies.addRecordStrategy(strategy));
    for (quint8& c : strategy.plan) c = quint8(cell(random));
    strategy.LocalRecordStreamType = n % 2;
    strategy.RecordType = n % 3 == 0 ? 1 : 0;
    strategy.TemplateType = n;
    // Gives 5, 16, 27, 38, 49 and 60, a different value for each strategy, so that rows mixed up
    // on the way back are noticed. The 16 read from the table below is that of n = 1.
    strategy.switchFileTime = 5 + 11 * n;
    ASSERT_TRUE(strategies.modifyRecordStrategy(strategy));
    written << strategy;
  }
  const QList<QVLocalRecordStrategy> loaded = load();
  ASSERT_EQ(loaded.size(), written.size());
  for (int n = 0; n < written.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(loaded.at(n).ID, written.at(n).ID);
    EXPECT_EQ(loaded.at(n).Name, written.at(n).Name);
    EXPECT_EQ(loaded.at(n).LocalRecordStreamType, written.at(n).LocalRecordStreamType);
    EXPECT_EQ(loaded.at(n).RecordType, written.at(n).RecordType);
    EXPECT_EQ(loaded.at(n).TemplateType, written.at(n).TemplateType);
    EXPECT_EQ(loaded.at(n).switchFileTime, written.at(n).switchFileTime);
    EXPECT_EQ(loaded.at(n).plan, written.at(n).plan);
  }
  EXPECT_EQ(value(QStringLiteral("SELECT switchFileTime FROM TLocalRecordStrategy WHERE ID = %1").arg(written.at(1).ID)),
            QStringLiteral("16"));

  QVLocalRecordStrategy gone = written.first();
  gone.ID = 999;
  // An update that matches no row counts as a failure, even though the statement itself runs
  // without an error.
  EXPECT_FALSE(strategies.modifyRecordStrategy(gone)) << "no row of that ID";
}

TEST_F(StrategyTablesTest, AStoredDayThatCannotBeReadIsLoggedAndReadAsUnmarked) {
  QVLocalRecordStrategy strategy;
  strategy.Name = QStringLiteral("Night");
  ASSERT_TRUE(strategies.addRecordStrategy(strategy));
  for (quint8& c : strategy.plan) c = 1;
  ASSERT_TRUE(strategies.modifyRecordStrategy(strategy));
  // Monday gets too few entries. In Thursday's text replace changes each group of four ones, 12
  // groups in 48 entries, so the count stays right while half-hours 3, 7, 11 and so on become
  // unreadable; only the first of them is reported.
  ASSERT_TRUE(run(QStringLiteral("UPDATE TLocalRecordStrategy SET MondayPlan = '1,1,1,', "
                                 "ThursdayPlan = replace(ThursdayPlan, '1,1,1,1,', '1,1,0x1,1,') WHERE ID = %1")
                      .arg(strategy.ID)));
  // The capture starts after the writes, so the counts below cover the load only.
  QtLogCapture log;
  const QList<QVLocalRecordStrategy> loaded = load();
  ASSERT_EQ(loaded.size(), 1);
  for (int slot = 0; slot < 336; ++slot) {
    const int day = slot / 48;
    // Only the two damaged days, slots 48-95 and 192-239, lose their marks; the other five are
    // kept.
    EXPECT_EQ(loaded.first().plan[size_t(slot)], day == 1 || day == 4 ? 0 : 1) << slot;
  }
  const QString id = QString::number(strategy.ID);
  EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Monday: 3 half-hours instead of 48")), 1) << log.lines().join('\n').toStdString();
  EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("Thursday: half-hour 3 is \"0x1\"")), 1);
  // One warning for each unreadable day, both naming the strategy. The blank after the ID keeps 1
  // from also matching 10.
  EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("strategy %1 ").arg(id)), 2);
}

TEST_F(StrategyTablesTest, ADeletedStrategyTakesItsChannelsPlansWithIt) {
  QVLocalRecordStrategy first, second;
  ASSERT_TRUE(strategies.addRecordStrategy(first));
  ASSERT_TRUE(strategies.addRecordStrategy(second));
  // Two channels hold the first strategy and one the second, so the deletion must pick rows by
  // strategy. save returns only once the rows are stored, so the deletion finds them.
  ASSERT_TRUE(save({}, {{10, int(first.ID), true, true}, {11, int(first.ID), false, false},
                        {12, int(second.ID), true, false}}));
  strategies.delRecordStrategy(first.ID);
  // delRecordStrategy is followed by no signal here, so drain waits until its work on both tables
  // is done.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(value(QStringLiteral("SELECT group_concat(ID) FROM TLocalRecordStrategy")), QString::number(second.ID));
  EXPECT_EQ(planRows(), QStringList{QStringLiteral("12|%1|1|0").arg(second.ID)});
}

TEST_F(StrategyTablesTest, ASaveOfPlanRowsIsWholeOrNothing) {
  // Even a save with nothing to do must send its end signal, or the wait in save would run out.
  ASSERT_TRUE(save({}, {}));
  EXPECT_TRUE(planRows().isEmpty()) << "nothing to store is a success";

  ASSERT_TRUE(save({}, {{10, 4, true, false}, {11, 4, false, true}}));
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|4|1|0"), QStringLiteral("11|4|0|1")}));
  // Channel 10 moves to strategy 6 (its old row goes), 11 leaves, 12 joins.
  ASSERT_TRUE(save({10, 11}, {{10, 6, true, false}, {12, 6, false, false}}));
  // Channel 11 was listed as leaving and not as holding, so its row is gone; channel 10 was in
  // both lists and has its new strategy.
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|6|1|0"), QStringLiteral("12|6|0|0")}));
  // A channel given again keeps one row, even where it was not said to leave.
  ASSERT_TRUE(save({}, {{12, 6, true, true}}));
  // Channel 10 is in neither list and keeps its row untouched.
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|6|1|0"), QStringLiteral("12|6|1|1")}));

  // The insert of channel 13 fails: neither the deletes nor the inserts
  // before it stay.
  ASSERT_TRUE(run(QStringLiteral("CREATE TRIGGER refuse13 BEFORE INSERT ON TLocalRecordSchedule WHEN NEW.ChannelID = 13 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
  // The job would delete channel 10's row, add 11 and move 12 to strategy 8 before 13 is refused.
  // The rows afterwards are those from before the call: 10 is back, 11 is absent and 12 still has
  // strategy 6.
  EXPECT_FALSE(save({10}, {{11, 8, true, true}, {12, 8, false, false}, {13, 8, false, false}}));
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|6|1|0"), QStringLiteral("12|6|1|1")}));
  // A row for a channel that does not exist is refused too.
  EXPECT_FALSE(save({}, {{77, 8, false, false}}));
  EXPECT_EQ(planRows().size(), 2);
}

TEST_F(StrategyTablesTest, TheFlagsOfAStopAndTheStartUpLoad) {
  ASSERT_TRUE(save({}, {{10, 4, false, false}, {11, 4, true, true}, {12, 5, true, false}}));
  // Both flags of channels 10 and 11 are turned over, while channel 12 is not in the list and must
  // keep its own.
  EXPECT_TRUE(plans.modifyLocalRecordSchedule({{10, 4, true, true}, {11, 4, false, false}}));
  EXPECT_EQ(planRows(),
            (QStringList{QStringLiteral("10|4|1|1"), QStringLiteral("11|4|0|0"), QStringLiteral("12|5|1|0")}));
  // Picks the rows by strategy, so channel 12 with strategy 5 is left out; a strategy without
  // channels gives an empty list.
  const QList<QVChannelRecordPlan> ofFour = plans.getLocalRecordSchedules(4);
  ASSERT_EQ(ofFour.size(), 2);
  EXPECT_EQ(ofFour.at(0).channelId, 10u);
  EXPECT_TRUE(ofFour.at(0).isChecked);
  EXPECT_TRUE(ofFour.at(0).isStart);
  EXPECT_EQ(ofFour.at(1).channelId, 11u);
  EXPECT_TRUE(plans.getLocalRecordSchedules(9).isEmpty());

  // The load: the rows first, then the event, with the query's success.
  DbEventRecorder receiver;
  QList<QVChannelRecordPlan> taken;
  // Starts at -1 so that an event that arrived before any rows (0) differs from a handler that
  // never ran.
  int takenWhenTheEventCame = -1;
  receiver.onEvent = [&](const DbEvent&) { takenWhenTheEventCame = taken.size(); };
  plans.getAllLocalRecordSchedules([&taken](const QList<QVChannelRecordPlan>& read) { taken = read; }, &receiver);
  ASSERT_TRUE(receiver.waitFor(1));
  EXPECT_EQ(receiver.events.front().type, EVT_RECORD_PLANS_LOADED);
  EXPECT_EQ(receiver.events.front().op, 3);
  EXPECT_TRUE(receiver.events.front().ok);
  EXPECT_EQ(takenWhenTheEventCame, 3);
  EXPECT_EQ(taken.at(2).strategyId, 5);
  EXPECT_TRUE(taken.at(2).isChecked);
  EXPECT_FALSE(taken.at(2).isStart);

  // A failing query still ends with the event (not ok) and no rows.
  ASSERT_TRUE(run(QStringLiteral("ALTER TABLE TLocalRecordSchedule RENAME TO TLocalRecordScheduleGone;")));
  // A fresh recorder is needed because the first one already holds an event, and front() would
  // return that one.
  DbEventRecorder failed;
  bool called = false;
  // The flag becomes true only if the callback ran and was given an empty list, so one check
  // covers both.
  plans.getAllLocalRecordSchedules([&called](const QList<QVChannelRecordPlan>& read) { called = read.isEmpty(); }, &failed);
  ASSERT_TRUE(failed.waitFor(1));
  EXPECT_FALSE(failed.events.front().ok);
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace qvtest
