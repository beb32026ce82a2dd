// The alarm strategies over a database made from default.db, read back with
// sqlite3: the first strategy made for an empty table with its four linkage
// rows; names with quotes and SQL text stored exactly; the rows of a
// strategy completed with defaults of the missing types; deletion with its
// rows; the failures and their notices (a strategy not stored, its rows
// stored all or none, no strategy at a position); and a channel's rows
// found through the strategy the tree's channel node was given.
#include <gtest/gtest.h>

#include <QListWidget>

#include "alarm/strategy/QVAlarmConfigModelMng.h"
#include "alarm/strategy/QVChannelAlarmStrategyTable.h"
#include "core/CoreTestSupport.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/ScopedRegistry.h"
#include "core/tree/qvChannelData.h"
#include "device/DeviceDbFixture.h"
#include "device/DeviceModels.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

QString strategyText(int id) { return QStringLiteral("T%1").arg(id); }

class AlarmStrategyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePageTests();
    ASSERT_TRUE(seedDeviceRows(db.path()));
    ASSERT_TRUE(sql("DELETE FROM TChannelAlarmStrategy"));
  }
  bool sql(const QString& text) const { return sqlite3(db.path(), text).exitCode == 0; }
  QString value(const QString& text) const { return sqlite3Value(db.path(), text); }
  // "strategy:type" of every stored linkage row.
  QString rows() const {
    return value("SELECT group_concat(r, ' ') FROM (SELECT StrategyID || ':' || AlarmType AS r FROM TAlarmConfig "
                 "ORDER BY ID)");
  }

  TestDatabase db;
  DeviceModels models{db.wrap()};
  QStringList& notices = models.services.neighbours->notices;
};

TEST_F(AlarmStrategyTest, AFirstStrategyWithItsFourRowsForAnEmptyTable) {
  QVAlarmConfigModelMng model(db.wrap());
  QListWidget list;
  model.changeAlarmConfigStrategysToListWidget(&list);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), value("SELECT Name FROM TAlarmConfigStrategy"));
  EXPECT_EQ(list.item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  EXPECT_EQ(list.item(0)->sizeHint().height(), 25);
  const QString id = value("SELECT ID FROM TAlarmConfigStrategy");
  EXPECT_EQ(rows(), QStringLiteral("%1:0 %1:1 %1:2 %1:8").arg(id));
  EXPECT_EQ(value("SELECT group_concat(TriggerRecordTime || TriggerPopupTime || TriggerCapture, ',') FROM "
                  "TAlarmConfig"),
            QStringLiteral("110,110,110,110"));
  EXPECT_EQ(model.alarmConfigs().size(), 4);

  // A second fill shows the same strategy, no second first one.
  QListWidget again;
  model.changeAlarmConfigStrategysToListWidget(&again);
  EXPECT_EQ(again.count(), 1);
  EXPECT_EQ(value("SELECT count(*) FROM TAlarmConfigStrategy"), QStringLiteral("1"));
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(AlarmStrategyTest, NamesAreStoredAsGivenAndReadBackByANewModel) {
  const QStringList names{QStringLiteral("Night's watch"), QStringLiteral("x'); DROP TABLE TAlarmConfig; --"),
                          QStringLiteral("%1 %2 \"quoted\" Zürich")};
  {
    QVAlarmConfigModelMng model(db.wrap());
    for (const QString& name : names) ASSERT_NE(model.addAlarmConfigStrategy(name), nullptr) << name.toStdString();
  }
  EXPECT_EQ(value("SELECT count(*) FROM TAlarmConfig"), QStringLiteral("12"));
  QVAlarmConfigModelMng reloaded(db.wrap());
  ASSERT_EQ(reloaded.strategyCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reloaded.strategyAt(i).Name, names[i]);
  EXPECT_EQ(reloaded.alarmConfigs().size(), 12);
  EXPECT_EQ(reloaded.SearchAlarmStrategyById(reloaded.strategyAt(1).ID), &reloaded.strategyAt(1));
  EXPECT_EQ(reloaded.SearchAlarmStrategyById(999), nullptr);
}

TEST_F(AlarmStrategyTest, RowsOfAStrategyAreCompletedReadWrittenAndDeletedWithIt) {
  ASSERT_TRUE(sql("INSERT INTO TAlarmConfigStrategy(ID, Name) VALUES(5, 'five'), (6, 'six');"
                  "INSERT INTO TAlarmConfig(StrategyID, AlarmType, TriggerSound, SoundFilePath, TriggerRecordTime) "
                  "VALUES(5, 8, 1, '/s/a.wav', 30), (6, 0, 0, '', 1), (5, 1, 0, '', 1);"
                  "INSERT INTO TChannelAlarmStrategy(ChannelID, StrategyID) VALUES(10, 5), (13, 6)"));
  ASSERT_TRUE(models.load());
  ScopedRegistry registry;
  registry.install<QVGroupTreeLookupApi>(std::shared_ptr<QVGroupTreeLookupApi>(&models.tree, [](auto*) {}));
  QVAlarmConfigModelMng model(db.wrap());

  // Two stored rows, then defaults of the types still missing.
  const QList<QVAlarmConfig> five = model.getAlarmConfig(0);
  ASSERT_EQ(five.size(), 4);
  EXPECT_EQ(five[0].AlarmType, 8);
  EXPECT_TRUE(five[0].TriggerSound);
  EXPECT_EQ(five[0].SoundFilePath, QStringLiteral("/s/a.wav"));
  EXPECT_EQ(five[0].TriggerRecordTime, 30);
  EXPECT_EQ(five[1].AlarmType, 1);
  EXPECT_EQ(five[2].AlarmType, 0);
  EXPECT_EQ(five[2].ID, 0u);
  EXPECT_EQ(five[3].AlarmType, 2);
  EXPECT_EQ(five[3].StrategyID, 5u);
  EXPECT_TRUE(model.getAlarmConfig(2).isEmpty());
  EXPECT_TRUE(model.getAlarmConfig(-1).isEmpty());

  // A channel's rows through the strategy its node was given.
  qvChannelData* d1 = models.tree.getChForID(10);
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->m_alarmStrategyID, 5);
  const QVAlarmConfig* pir = model.getAlarmCoconfig(d1, ALARM_PIR);
  ASSERT_NE(pir, nullptr);
  EXPECT_EQ(pir->SoundFilePath, QStringLiteral("/s/a.wav"));
  EXPECT_EQ(model.getAlarmCoconfig(d1, ALARM_MOTION), nullptr);
  EXPECT_EQ(model.getAlarmCoconfigs(d1).size(), 2);
  EXPECT_EQ(model.getAlarmCoconfigs(nullptr).size(), 0);
  EXPECT_EQ(model.getAlarmCoconfig(models.tree.getChForID(11), ALARM_MOTION), nullptr) << "no strategy";

  // Written over the stored row of its strategy and type.
  QVAlarmConfig changed = five[0];
  changed.TriggerCapture = true;
  changed.CapturePicCount = 3;
  changed.SoundFilePath = QStringLiteral("/s/it's.wav");
  ASSERT_TRUE(model.SaveAlarmConfig(changed));
  EXPECT_EQ(value("SELECT TriggerCapture || '/' || CapturePicCount || '/' || SoundFilePath FROM TAlarmConfig WHERE "
                  "StrategyID = 5 AND AlarmType = 8"),
            QStringLiteral("1/3//s/it's.wav"));
  EXPECT_EQ(model.getAlarmCoconfig(d1, ALARM_PIR)->CapturePicCount, 3);

  // Deleted with its rows; the other strategy stays.
  ASSERT_TRUE(model.delAlarmConfigStrategy(0));
  EXPECT_EQ(model.strategyCount(), 1);
  EXPECT_EQ(value("SELECT group_concat(ID) FROM TAlarmConfigStrategy"), QStringLiteral("6"));
  EXPECT_EQ(rows(), QStringLiteral("6:0"));
  EXPECT_EQ(model.alarmConfigs().size(), 1);
  EXPECT_FALSE(model.delAlarmConfigStrategy(1));
  EXPECT_EQ(notices, QStringList{strategyText(113)});
}

TEST_F(AlarmStrategyTest, FailuresAreNoticedAndLeaveNoHalfStrategy) {
  QVAlarmConfigModelMng model(db.wrap());
  // The rows of a strategy: all or none.
  ASSERT_TRUE(sql("CREATE TRIGGER refuse_pir BEFORE INSERT ON TAlarmConfig WHEN NEW.AlarmType = 8 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const QVAlarmConfigStrategy* added = model.addAlarmConfigStrategy(QStringLiteral("half"));
  ASSERT_NE(added, nullptr) << "the strategy itself was stored";
  EXPECT_EQ(notices, QStringList{strategyText(504)});
  EXPECT_EQ(value("SELECT count(*) FROM TAlarmConfig"), QStringLiteral("0"));
  EXPECT_TRUE(model.alarmConfigs().isEmpty());
  EXPECT_EQ(model.getAlarmConfig(0).size(), 4) << "defaults stand in";

  ASSERT_TRUE(sql("CREATE TRIGGER refuse_name BEFORE INSERT ON TAlarmConfigStrategy "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_EQ(model.addAlarmConfigStrategy(QStringLiteral("none")), nullptr);
  EXPECT_EQ(notices.last(), strategyText(503));
  EXPECT_EQ(model.strategyCount(), 1);

  ASSERT_TRUE(sql("CREATE TRIGGER refuse_delete BEFORE DELETE ON TAlarmConfigStrategy "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_FALSE(model.delAlarmConfigStrategy(0));
  EXPECT_EQ(notices.last(), strategyText(55));
  EXPECT_EQ(model.strategyCount(), 1);
}

TEST_F(AlarmStrategyTest, ChannelsAreGivenToStrategiesAndTakenBack) {
  QVChannelAlarmStrategyTable table(db.wrap());
  EXPECT_TRUE(table.getAllChannelAlarmStrategys().isEmpty());
  for (const auto& pair : {std::make_pair(10, 5), std::make_pair(11, 6), std::make_pair(13, 5)})
    ASSERT_TRUE(table.saveChannelAlarmStrategy(quint64(pair.first), quint64(pair.second)));
  QStringList five;
  for (const QVChannelAlarmStrategyRow& row : table.getChannelAlarmStrategys(5))
    five << QStringLiteral("%1:%2").arg(row.ChannelID).arg(row.StrategyID);
  EXPECT_EQ(five, (QStringList{"10:5", "13:5"}));
  EXPECT_EQ(table.getAllChannelAlarmStrategys().size(), 3);
  EXPECT_EQ(value("SELECT group_concat(ChannelID || ':' || StrategyID, ' ') FROM TChannelAlarmStrategy"),
            QStringLiteral("10:5 11:6 13:5"));
  ASSERT_TRUE(table.delAllChannelAlarmStrategys());
  EXPECT_EQ(value("SELECT count(*) FROM TChannelAlarmStrategy"), QStringLiteral("0"));
  // A channel that does not exist is refused by the table.
  EXPECT_FALSE(table.saveChannelAlarmStrategy(999, 5));
}

}  // namespace
}  // namespace qvtest
