// The per-channel alarm linkage over a database made from the shipped
// default.db, checked with the sqlite3 command line: the five rows of each
// new channel (and again for a channel ID met anew), which reach the map on
// the interface thread only; the start-up load of an older database with
// duplicate rows (one row per channel and type kept, as the load takes it,
// and kept so by a unique index) and non-zero triggers read as on; saves of
// the modified rows (also a row the table lost) with their notices; a
// failed load and a failed save.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "alarm/AlarmTestTexts.h"
#include "alarm/config/QVChannelAlarmConfigTable.h"
#include "alarm/config/qvChannelAlarm.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

class ChannelAlarmConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows a former test handed over arrive before they are forgotten.
    QCoreApplication::processEvents();
    qvChannelAlarm::clearAlarmChs();
    // The channels the rows belong to (the table refers to them).
    ASSERT_EQ(sqlite3(db.path(), "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES "
                                 "(11, 'a', 1, 1, 0), (12, 'b', 1, 1, 1), (13, 'c', 1, 1, 2), (14, 'd', 1, 1, 3)")
                  .exitCode,
              0);
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    qvChannelAlarm::clearAlarmChs();
  }

  // The default rows of the channels, written in a database job.
  bool addRows(const QList<quint64>& ids) {
    std::vector<std::unique_ptr<qvChannelData>> owned;
    QList<qvChannelData*> channels;
    for (quint64 id : ids) {
      owned.push_back(std::make_unique<qvChannelData>());
      owned.back()->m_ID = id;
      channels << owned.back().get();
    }
    bool ok = false;
    db.wrap()->sendSqlexec([&](QSqlQuery*, bool running) {
      qvDataBase connection;
      ok = running && QVChannelAlarmConfigTable::addAlarmConfig(&connection, channels);
    });
    return ok;
  }
  QString rowsText() {
    return sqlite3Value(db.path(), "SELECT group_concat(r, ' ') FROM (SELECT ChannelID || ':' || AlarmType || ':' || "
                                   "TriggerCapture || TriggerRecord || TriggerPopup || TriggerSound || ':' || "
                                   "IntelligentBit AS r FROM TChannelAlarmConfig ORDER BY ID)");
  }
  bool load(qvChannelAlarm& alarms, bool& ok, int& count) {
    QSignalSpy loaded(&alarms, &qvChannelAlarm::alarmConfigLoaded);
    alarms.readAlarmConfig();
    if (!waitUntil([&] { return loaded.count() == 1; })) return false;
    ok = loaded.at(0).at(0).toBool();
    count = loaded.at(0).at(1).toInt();
    return true;
  }

  TestDatabase db;
  ScopedService<QVNoticeApi, NoticeRecorder> notices;
};

TEST_F(ChannelAlarmConfigTest, NewChannelsGetTheirRowsWhichReachTheMapOnTheInterfaceThread) {
  ASSERT_TRUE(addRows({11, 12, 13, 14}));
  EXPECT_EQ(rowsText(),
            "11:0:0000:0 11:1:0000:0 11:2:0000:0 11:8:0000:0 11:4:0000:0 "
            "12:0:0000:0 12:1:0000:0 12:2:0000:0 12:8:0000:0 12:4:0000:0 "
            "13:0:0000:0 13:1:0000:0 13:2:0000:0 13:8:0000:0 13:4:0000:0 "
            "14:0:0000:0 14:1:0000:0 14:2:0000:0 14:8:0000:0 14:4:0000:0");
  // Written on the database thread, taken into the map on this one.
  EXPECT_EQ(qvChannelAlarm::rowCount(), 0);
  ASSERT_TRUE(waitUntil([] { return qvChannelAlarm::rowCount() == 20; }));
  const QVChannelAlarmConfig* row = qvChannelAlarm::row(13, ALARM_PIR);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ID, sqlite3Value(db.path(), "SELECT ID FROM TChannelAlarmConfig WHERE ChannelID = 13 AND "
                                             "AlarmType = 8").toULongLong());
  EXPECT_FALSE(row->TriggerCapture || row->TriggerRecord || row->TriggerPopup || row->TriggerSound || row->m_modified);

  // A channel ID met again starts afresh: one row per type, every trigger off.
  ASSERT_EQ(sqlite3(db.path(), "UPDATE TChannelAlarmConfig SET TriggerSound = 1 WHERE ChannelID = 12").exitCode, 0);
  ASSERT_TRUE(addRows({12}));
  EXPECT_EQ(sqlite3Value(db.path(), "SELECT count(*) || ',' || sum(TriggerSound) FROM TChannelAlarmConfig WHERE "
                                    "ChannelID = 12"),
            "5,0");
  EXPECT_FALSE(addRows({99})) << "a channel that does not exist";
}

TEST_F(ChannelAlarmConfigTest, LoadOfAnOlderDatabaseKeepsOneRowPerChannelAndType) {
  // As an older version left it: a plain index and duplicate rows.
  ASSERT_EQ(sqlite3(db.path(),
                    "DROP INDEX TChannelAlarmConfig_Unique; "
                    "CREATE INDEX TChannelAlarmConfig_Channel ON TChannelAlarmConfig(ChannelID, AlarmType); "
                    "INSERT INTO TChannelAlarmConfig(ID, ChannelID, TriggerCapture, TriggerRecord, TriggerPopup, "
                    "TriggerSound, AlarmType, IntelligentBit) VALUES "
                    "(1, 11, 1, 0, 0, 0, 0, 0), (2, 11, 0, 5, 0, 1, 0, 0), (3, 12, 0, 0, 7, 0, 4, 63)")
                .exitCode,
            0);
  qvChannelAlarm alarms(db.wrap());
  bool ok = false;
  int count = 0;
  ASSERT_TRUE(load(alarms, ok, count));
  EXPECT_TRUE(ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(qvChannelAlarm::rowCount(), 2);
  const QVChannelAlarmConfig* motion = qvChannelAlarm::row(11, ALARM_MOTION);
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->ID, 2u) << "the newest row of the pair";
  EXPECT_FALSE(motion->TriggerCapture);
  EXPECT_TRUE(motion->TriggerRecord) << "5 reads as on";
  EXPECT_TRUE(motion->TriggerSound);
  const QVChannelAlarmConfig* intelligent = qvChannelAlarm::row(12, ALARM_INTELLIGENT);
  ASSERT_NE(intelligent, nullptr);
  EXPECT_TRUE(intelligent->TriggerPopup);
  EXPECT_EQ(intelligent->IntelligentBit, 63);
  EXPECT_TRUE(intelligent->coversKind(ALARM_INTEL_CROSS));

  EXPECT_EQ(sqlite3Value(db.path(), "SELECT group_concat(ID) FROM TChannelAlarmConfig"), "2,3");
  EXPECT_EQ(sqlite3Value(db.path(), "SELECT \"unique\" FROM pragma_index_list('TChannelAlarmConfig') WHERE name = "
                                    "'TChannelAlarmConfig_Unique'"),
            "1");
  EXPECT_NE(sqlite3(db.path(), "INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType) VALUES(11, 0)").exitCode, 0)
      << "a second row of a channel and type is refused";
}

TEST_F(ChannelAlarmConfigTest, SavesWriteTheModifiedRowsAndSayHowItWent) {
  ASSERT_EQ(sqlite3(db.path(), "INSERT INTO TChannelAlarmConfig(ChannelID, TriggerCapture, TriggerRecord, "
                               "TriggerPopup, TriggerSound, AlarmType, IntelligentBit) VALUES "
                               "(11, 0, 5, 0, 0, 0, 0), (12, 0, 0, 0, 0, 1, 0), (13, 0, 0, 0, 0, 4, 0)")
                .exitCode,
            0);
  qvChannelAlarm alarms(db.wrap());
  bool ok = false;
  int count = 0;
  ASSERT_TRUE(load(alarms, ok, count));
  QSignalSpy stopWait(&alarms, &qvChannelAlarm::StopWaitreq);

  // Nothing modified: no statement, and the save succeeded.
  alarms.saveAlarmConfig();
  ASSERT_TRUE(waitUntil([&] { return stopWait.count() == 1; }));
  EXPECT_EQ(notices->texts, QStringList({textOf(720)}));
  EXPECT_EQ(rowsText(), "11:0:0500:0 12:1:0000:0 13:4:0000:0") << "5 stays until its row is saved";

  QVChannelAlarmConfig* motion = qvChannelAlarm::row(11, ALARM_MOTION);
  motion->TriggerCapture = true;
  motion->m_modified = true;
  QVChannelAlarmConfig* intelligent = qvChannelAlarm::row(13, ALARM_INTELLIGENT);
  intelligent->IntelligentBit = 34;
  intelligent->TriggerSound = true;
  intelligent->m_modified = true;
  alarms.saveAlarmConfig();
  ASSERT_TRUE(waitUntil([&] { return stopWait.count() == 2; }));
  EXPECT_EQ(rowsText(), "11:0:1100:0 12:1:0000:0 13:4:0001:34");

  // A second save writes the modified rows again, also one the table lost.
  ASSERT_EQ(sqlite3(db.path(), "UPDATE TChannelAlarmConfig SET TriggerCapture = 0 WHERE ChannelID = 11; DELETE FROM "
                               "TChannelAlarmConfig WHERE ChannelID = 13")
                .exitCode,
            0);
  alarms.saveAlarmConfig();
  ASSERT_TRUE(waitUntil([&] { return stopWait.count() == 3; }));
  EXPECT_EQ(rowsText(), "11:0:1100:0 12:1:0000:0 13:4:0001:34");
  EXPECT_EQ(notices->texts, QStringList({textOf(720), textOf(720), textOf(720)}));

  // Once the database is gone the save fails, and says so.
  db.stop();
  alarms.saveAlarmConfig();
  ASSERT_TRUE(waitUntil([&] { return stopWait.count() == 4; }));
  EXPECT_EQ(notices->texts.last(), textOf(721));
}

TEST_F(ChannelAlarmConfigTest, AFailedLoadLoadsNothing) {
  ASSERT_EQ(sqlite3(db.path(), "DROP TABLE TChannelAlarmConfig").exitCode, 0);
  qvChannelAlarm alarms(db.wrap());
  bool ok = true;
  int count = -1;
  ASSERT_TRUE(load(alarms, ok, count));
  EXPECT_FALSE(ok);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(qvChannelAlarm::rowCount(), 0);
}

}  // namespace
}  // namespace qvtest
