// The rows behind a device, written by the subsystems' own tables as they
// register them with the service registry: a batch add stores the group,
// the channels, five default alarm rows per channel (types 0, 1, 2, 8, 4,
// triggers off) and full rights per account; a delete removes them. Blocking and queued forms of the channel and rights tables.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "alarm/config/QVChannelAlarmConfigTable.h"
#include "app/QVAppStartup.h"
#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordHash.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvgroupChTable.h"
#include "device/models/qvgroupTable.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "user/rights/QVChannelRightTable.h"

namespace qvtest {
namespace {

// Gives each test a fresh database with the application's services installed and three accounts in
// it. The rights tests rely on that number: one row per account and channel, so three for each new
// channel.
class DeviceRowLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services come first, since installing them registers the tables whose rows the tests
    // count.
    installAppServices(db.wrap());
    QVUserTable users(nullptr, db.wrap());
    for (const char* name : {"admin", "viewer", "guard"}) {
      QVUser user;
      user.Name = QLatin1String(name);
      user.Password = qvPasswordHash::make(QStringLiteral("pw"), 1000);
      ASSERT_TRUE(users.addUser(&user));
    }
  }
  void TearDown() override { removeAppServices(); }

  int count(const QString& sql) { return sqlite3Value(db.path(), sql).toInt(); }

  // Channels owned by the test.
  QList<qvChannelData*> makeChannels(int n, quint64 groupId = 0, quint64 deviceId = 0) {
    // The pointers in the list stay valid until owned is cleared or the fixture ends: when the
    // vector grows it moves the unique_ptrs, not the nodes. Names count from ch1 and m_no from 0,
    // and a further call adds to owned without touching the earlier nodes.
    QList<qvChannelData*> list;
    for (int i = 0; i < n; ++i) {
      owned.push_back(std::make_unique<qvChannelData>());
      qvChannelData* channel = owned.back().get();
      channel->setTreeItemName(QStringLiteral("ch%1").arg(i + 1));
      channel->m_no = quint64(i);
      channel->m_groupID = groupId;
      channel->m_deviceID = deviceId;
      list << channel;
    }
    return list;
  }

  // Declared before the other members, so it is destroyed after them.
  TestDatabase db;
  DbEventRecorder events;
  std::vector<std::unique_ptr<qvChannelData>> owned;
};

// Follows one device through its whole life: the add fills in the IDs of the device, the group and
// the channels, the counts look the rows up by these IDs, and the delete is given the same ones.
TEST_F(DeviceRowLinksTest, BatchAddWritesEveryRowAndDeleteRemovesThem) {
  DeviceIteminfo device;
  device.m_name = QStringLiteral("NVR");
  device.m_address = QStringLiteral("127.0.0.1");
  device.m_user = QStringLiteral("admin");
  device.m_password = QStringLiteral("pw");
  qvGroupData group;
  group.setTreeItemName(QStringLiteral("NVR"));
  group.m_parentID = 1;
  const QList<qvChannelData*> channels = makeChannels(4);
  QMap<unsigned int, qvDeviceInfos> batch;
  // The batch holds plain pointers to the test's own objects. They have to live until the add has
  // reported back, because the new IDs are written into them.
  batch.insert(1, qvDeviceInfos{&device, &group, channels});
  QVEquipmentTable table(nullptr, db.wrap());
  table.addDevices(batch, &events);
  // The result arrives as an event, so the wait must come before any ID is read or row counted.
  ASSERT_TRUE(events.waitFor(1));
  ASSERT_TRUE(events.events.back().ok);

  ASSERT_GT(group.m_ID, 0u);
  // 1 is the parent set above, the shipped top group.
  EXPECT_EQ(count(QStringLiteral("SELECT parentID FROM TGroup WHERE ID = %1").arg(group.m_ID)), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE GroupID = %1 AND DeviceID = %2")
                      .arg(group.m_ID)
                      .arg(device.m_ID)),
            4);
  for (const qvChannelData* channel : channels) {
    SCOPED_TRACE(channel->m_ID);
    const SqliteResult alarms = sqlite3(
        db.path(), QStringLiteral("SELECT AlarmType, TriggerCapture + TriggerRecord + TriggerPopup + TriggerSound "
                                  "FROM TChannelAlarmConfig WHERE ChannelID = %1 ORDER BY ID")
                       .arg(channel->m_ID));
    // Each entry is the alarm type and the sum of its four trigger columns, so "8|0" is type 8
    // with every trigger off. Ordering by ID gives the order of insertion, which is why 8 stands
    // before 4.
    EXPECT_EQ(alarms.rows(), (QStringList{"0|0", "1|0", "2|0", "8|0", "4|0"}));
    // With each of the eight rights stored as 0 or 1, only a row that has them all adds up to 8.
    // Three such rows are expected, one for each account made in SetUp.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TChannelRight WHERE GroupChannelID = %1 AND LiveView + "
                                   "PTZControl + Capture + Record + Playback + DownloadRecord + RemoteRecord + "
                                   "LocalPlayBack = 8")
                        .arg(channel->m_ID)),
              3);
  }

  QList<unsigned long long> groupIds{group.m_ID};
  QList<unsigned long long> channelIds;
  for (const qvChannelData* channel : channels) channelIds << channel->m_ID;
  table.deleteDevice(device.m_ID, groupIds, channelIds, &events);
  // The recorder still holds the event of the add, so the delete's event is the second one.
  ASSERT_TRUE(events.waitFor(2));
  EXPECT_TRUE(events.events.back().ok);
  for (const char* tableName : {"TDevice", "TGroup", "TGroupChannel", "TChannelAlarmConfig", "TChannelRight"}) {
    // The shipped top group (ID 1) stays.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE ID <> 1").arg(QLatin1String(tableName))), 0)
        << tableName;
  }
}

TEST_F(DeviceRowLinksTest, AddChannelStoresAllOrNone) {
  qvgroupChTable table(nullptr, db.wrap());
  const QList<qvChannelData*> channels = makeChannels(3, 9, 4);
  ASSERT_TRUE(table.addChannel(channels));
  for (const qvChannelData* channel : channels) EXPECT_GT(channel->m_ID, 0u);
  EXPECT_EQ(count("SELECT count(*) FROM TGroupChannel WHERE GroupID = 9 AND DeviceID = 4"), 3);

  // The file refuses the third insert: the whole list fails.
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TGroupChannel WHEN NEW.Name = "
                                              "'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END;"))
                .exitCode,
            0);
  // Only the third name sets off the trigger, so two inserts have already gone through when the
  // list fails.
  const QList<qvChannelData*> more = makeChannels(3, 9, 4);
  more[2]->setTreeItemName(QStringLiteral("bad"));
  EXPECT_FALSE(table.addChannel(more));
  // The count of 3 is that of the first list: the two inserts before the refused one were taken
  // back. The nodes' IDs stay 0 as well, so none of them names a row that doesn't exist.
  for (const qvChannelData* channel : more) EXPECT_EQ(channel->m_ID, 0u);
  EXPECT_EQ(count("SELECT count(*) FROM TGroupChannel"), 3);

  // With the thread stopped, the blocking call has to come back with false and not wait for an
  // answer.
  db.stop();
  EXPECT_FALSE(table.addChannel(makeChannels(1, 9, 4))) << "no database thread";
}

TEST_F(DeviceRowLinksTest, RightsForNewChannelsQueuedWithoutAConnection) {
  const QList<qvChannelData*> channels = makeChannels(2, 9, 4);
  ASSERT_TRUE(qvgroupChTable(nullptr, db.wrap()).addChannel(channels));
  // The IDs are copied into the query text now, because the nodes are destroyed before the rows
  // are counted.
  const QString ids = QStringLiteral("(%1, %2)").arg(channels[0]->m_ID).arg(channels[1]->m_ID);
  ASSERT_TRUE(QVChannelRightTable::InsertForAddChannels(channels, nullptr, db.wrap()));
  owned.clear();  // the queued work keeps no pointer to the nodes
  // The insert is only queued when the call returns; the count is meaningful once the queue has
  // been worked off. Two channels for three accounts make 6 rows.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(count("SELECT count(*) FROM TChannelRight WHERE GroupChannelID IN " + ids), 6);
}

// These calls are handed the connection they work on. Without one they must report failure through
// their result, so that a caller can give up its whole unit of work.
TEST_F(DeviceRowLinksTest, TablesRefuseANullConnection) {
  qvGroupData group;
  const QList<qvChannelData*> channels = makeChannels(1);
  EXPECT_FALSE(qvgroupTable::addGroup(group, nullptr));
  EXPECT_FALSE(qvgroupTable::delGroups({1}, nullptr));
  EXPECT_FALSE(qvgroupChTable::addChannels(1, 1, nullptr, channels));
  // The cast fixes the argument's type as a connection, so that overload resolution has just one
  // candidate to take.
  EXPECT_FALSE(qvgroupChTable::delChannels({1}, static_cast<qvDataBase*>(nullptr)));
  EXPECT_FALSE(QVChannelAlarmConfigTable::addAlarmConfig(nullptr, channels));
}

}  // namespace
}  // namespace qvtest
