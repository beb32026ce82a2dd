// The holder of the strategies and the start-up snapshot of the plans over
// a real database: both lists complete when event 1045 arrives, a new
// strategy with its defaults, the notices of an insert that fails and of a
// position out of range, a change kept in memory only once it was stored,
// and a deletion that takes the strategy out of the list and the table.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "events/EventTypes.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// Runs the strategy holder over a real database and a recorder that takes the place of the notice
// service. Each test loads the two strategies and two channel plans of SetUp through init, acts on
// the holder, and compares its list in memory with what sqlite3 reads from the tables. Failing
// writes are forced with a trigger. The holder takes a list position for getLocalRecordStrategy
// and delRecordStratrgy, but an ID for searching and saving.
class StrategyHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString sunday = QStringLiteral("1,1,") + QStringLiteral("0,").repeated(46);
    // The IDs 3 and 5 differ from the positions 0 and 1, so confusing the two shows up. The plans
    // name the strategies crosswise: channel 10 holds 5 and channel 11 holds 3.
    ASSERT_EQ(sqlite3(db.path(), QStringLiteral(
                                     "INSERT INTO TGroupChannel(ID, Name, GroupID) VALUES(10, 'A', 1), (11, 'B', 1);"
                                     "INSERT INTO TLocalRecordStrategy(ID, Name, SundayPlan) VALUES(3, 'Day', '%1'),"
                                     " (5, 'Night', '');"
                                     "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, IsChecked, IsStart) "
                                     "VALUES(10, 5, 1, 1), (11, 3, 0, 0);")
                                     .arg(sunday))
                  .exitCode,
              0);
  }
  // Loads as the start-up does; the sizes of both lists when the event came.
  void init(int& strategies, int& plans) {
    DbEventRecorder receiver;
    receiver.onEvent = [&](const DbEvent& event) {
      EXPECT_EQ(event.type, EVT_RECORD_PLANS_LOADED);
      // The sizes are taken inside the event handler, not after the wait, because only this shows
      // that both lists were filled before the event.
      strategies = holder.count();
      plans = holder.planList().size();
    };
    holder.init(&receiver);
    // A failed ASSERT here leaves init only; the calling test goes on with the values it passed
    // in.
    ASSERT_TRUE(receiver.waitFor(1));
  }
  // The word is used both in the trigger's name and as its event, so it must be INSERT, UPDATE or
  // DELETE. The trigger stays for the rest of the test, so calls that should succeed come before
  // it.
  bool refuse(const char* what) const {
    return sqlite3(db.path(), QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON TLocalRecordStrategy "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                                  .arg(QLatin1String(what)))
               .exitCode == 0;
  }

  // Members are built in this order and destroyed in reverse: the holder needs the open database,
  // and goes before the database and the notice recorder do.
  TestDatabase db;
  ScopedService<QVNoticeApi, NoticeRecorder> notices;
  localrecordscheduleModelMng holder{nullptr, db.wrap()};
};

TEST_F(StrategyHolderTest, TheStartUpLoadIsCompleteWhenItsEventArrives) {
  int strategies = -1, plans = -1;
  init(strategies, plans);
  EXPECT_EQ(strategies, 2);
  EXPECT_EQ(plans, 2);
  ASSERT_TRUE(holder.getLocalRecordStrategy(0));
  EXPECT_EQ(holder.getLocalRecordStrategy(0)->Name, QStringLiteral("Day"));
  EXPECT_EQ(holder.getLocalRecordStrategy(0)->plan[1], 1);
  // Valid positions are 0 to count - 1, so with two strategies 2 is already outside.
  EXPECT_FALSE(holder.getLocalRecordStrategy(2));
  EXPECT_FALSE(holder.getLocalRecordStrategy(-1));
  EXPECT_EQ(holder.SearchLocalRecordStrategyById(5)->Name, QStringLiteral("Night"));
  EXPECT_FALSE(holder.SearchLocalRecordStrategyById(4));
  const QList<QVChannelRecordPlan> loaded = holder.planList();
  EXPECT_EQ(loaded.at(0).channelId, 10u);
  EXPECT_EQ(loaded.at(0).strategyId, 5);
  EXPECT_TRUE(loaded.at(0).isChecked && loaded.at(0).isStart);

  // Again: the lists are loaded afresh, not doubled.
  init(strategies, plans);
  EXPECT_EQ(strategies, 2);
  EXPECT_EQ(plans, 2);
}

TEST_F(StrategyHolderTest, ANewStrategyIsStoredWithItsDefaultsOrReported) {
  int strategies = 0, plans = 0;
  init(strategies, plans);
  // The apostrophe would end an SQL string if the name were pasted into the statement.
  const std::optional<QVLocalRecordStrategy> made = holder.addRecordStratrgy(QStringLiteral("Plan'3"));
  ASSERT_TRUE(made);
  EXPECT_GT(made->ID, 5u);
  EXPECT_EQ(made->LocalRecordStreamType, 1);
  EXPECT_EQ(made->RecordType, 0);
  EXPECT_EQ(made->TemplateType, 0);
  EXPECT_EQ(made->switchFileTime, 30);
  EXPECT_EQ(made->plan, QVRecordPlan{});
  EXPECT_EQ(holder.count(), 3);
  EXPECT_EQ(holder.strategies().last().ID, made->ID) << "appended after the loaded ones";
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TLocalRecordStrategy WHERE ID = %1").arg(made->ID)),
            QStringLiteral("Plan'3"));
  EXPECT_TRUE(notices->texts.isEmpty());

  ASSERT_TRUE(refuse("INSERT"));
  EXPECT_FALSE(holder.addRecordStratrgy(QStringLiteral("Plan4")));
  EXPECT_EQ(notices->texts, QStringList{QStringLiteral("T1075")});
  EXPECT_EQ(holder.count(), 3) << "nothing kept";
}

TEST_F(StrategyHolderTest, AChangeTakesEffectOnlyOnceStored) {
  int strategies = 0, plans = 0;
  init(strategies, plans);
  // This is a copy, so editing it leaves the holder's strategy as it was until
  // SaveLocalRecordConfig succeeds.
  QVLocalRecordStrategy night = *holder.SearchLocalRecordStrategyById(5);
  night.plan[100] = 1;
  night.switchFileTime = 15;
  ASSERT_TRUE(holder.SaveLocalRecordConfig(night));
  EXPECT_EQ(holder.SearchLocalRecordStrategyById(5)->plan[100], 1);
  EXPECT_EQ(holder.SearchLocalRecordStrategyById(5)->switchFileTime, 15);

  ASSERT_TRUE(refuse("UPDATE"));
  night.plan[101] = 1;
  EXPECT_FALSE(holder.SaveLocalRecordConfig(night));
  EXPECT_EQ(holder.SearchLocalRecordStrategyById(5)->plan[101], 0) << "memory keeps what the table holds";

  QVLocalRecordStrategy unknown = night;
  unknown.ID = 77;
  // The trigger fires for each row updated and no row has ID 77, so this refusal comes from the
  // unknown ID.
  EXPECT_FALSE(holder.SaveLocalRecordConfig(unknown));
  EXPECT_FALSE(holder.SearchLocalRecordStrategyById(77));
}

TEST_F(StrategyHolderTest, DeletingTakesTheStrategyOutOfListAndTable) {
  int strategies = 0, plans = 0;
  init(strategies, plans);
  for (int bad : {-1, 2}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(holder.delRecordStratrgy(bad));
    // Taking the notice out of the list makes the next round prove its own.
    EXPECT_EQ(notices->texts.takeLast(), QStringLiteral("T113"));
    EXPECT_EQ(holder.count(), 2);
  }
  // Position 1 is Night, the strategy with ID 5.
  EXPECT_TRUE(holder.delRecordStratrgy(1));
  EXPECT_EQ(holder.count(), 1);
  EXPECT_FALSE(holder.SearchLocalRecordStrategyById(5));
  // The table is read only after the queued database work has finished.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT group_concat(ID) FROM TLocalRecordStrategy")),
            QStringLiteral("3"));
  // Channel 10 held strategy 5, so its plan row went too.
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT group_concat(ChannelID) FROM TLocalRecordSchedule")),
            QStringLiteral("11"));
  EXPECT_EQ(holder.planList().size(), 2) << "the start-up snapshot stays";
}

}  // namespace
}  // namespace qvtest
