// The device table: statements with bound values, enciphered credentials,
// all-or-nothing adds with groups, channels, alarm linkage and rights, real
// delete outcomes, the load, and the result events. The file is checked with
// the sqlite3 command line.
#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordCipher.h"
#include "core/crypto/PasswordHash.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "events/EventTypes.h"

namespace qvtest {
namespace {

// One device with its group and channels, owned together.
struct DeviceFixture {
  std::unique_ptr<DeviceIteminfo> device = std::make_unique<DeviceIteminfo>();
  std::unique_ptr<qvGroupData> group = std::make_unique<qvGroupData>();
  std::vector<std::unique_ptr<qvChannelData>> channels;

  // The object IDs are not set here; the tests rely on them being 0 until an add succeeds. The
  // group takes the device's name, so its row can be found by that name. For example, ("b", 3)
  // gives device and group "b", password "pw-b" and channels "b-ch1" to "b-ch3".
  DeviceFixture(const QString& name, int channelCount) {
    device->m_name = name;
    device->m_address = QStringLiteral("127.0.0.1");
    device->m_port = 34567;
    device->m_user = QStringLiteral("admin");
    device->m_password = QStringLiteral("pw-") + name;
    device->m_channelNum = quint32(channelCount);
    device->m_equipmentType = QStringLiteral("NVR");
    device->m_agreementType = QStringLiteral("private");
    group->setTreeItemName(name);
    for (int i = 0; i < channelCount; ++i) {
      channels.push_back(std::make_unique<qvChannelData>());
      channels.back()->setTreeItemName(QStringLiteral("%1-ch%2").arg(name).arg(i + 1));
      // Channel numbers count from 0 while the names count from 1, so "b-ch3" has m_no 2.
      channels.back()->m_no = quint64(i);
      channels.back()->m_streamType = 1;
    }
  }
  // The pointers are borrowed and keep creation order, so the highest numbered channel comes last.
  QList<qvChannelData*> channelList() const {
    QList<qvChannelData*> list;
    for (const auto& c : channels) list << c.get();
    return list;
  }
  // Hands out raw pointers to objects the fixture still owns. An add writes the new IDs back into
  // them, so the fixture must stay alive until the result event has arrived.
  qvDeviceInfos infos() const { return qvDeviceInfos{device.get(), group.get(), channelList()}; }
};

// Each test queues an operation on the table through await(), looks at the recorded event, and
// then reads the database file with value() or count(). Those two go round the table class and its
// connection, so they see only what has been committed.
class EquipmentTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The row tables are installed outside this object and would outlast it, which is why TearDown
    // takes them out again. The test keeps its own pointer to the same object, so it can still
    // switch on a failure after this call.
    setRowTables(links);
    // Two accounts, so every channel gets two rights rows.
    QVUserTable users(nullptr, db.wrap());
    for (const char* name : {"admin", "viewer"}) {
      QVUser user;
      user.Name = QLatin1String(name);
      user.Password = qvPasswordHash::make(QStringLiteral("pw"), 1000);
      ASSERT_TRUE(users.addUser(&user));
    }
  }
  void TearDown() override { setRowTables(nullptr); }

  QString value(const QString& sql) { return sqlite3Value(db.path(), sql); }
  int count(const QString& sql) { return value(sql).toInt(); }

  // Runs a queued operation and returns its event.
  DbEvent await(const std::function<void()>& start) {
    // The count is taken before the start, so an event that arrives while start() is still running
    // is not missed. With 2 events recorded so far, the wait is for the third. Returning the last
    // event is right only if one operation is under way and it answers once.
    const size_t before = events.events.size();
    start();
    if (!events.waitFor(before + 1)) {
      // A fatal assertion cannot be used in a function that returns a value, so a missing event is
      // recorded as a failure and the caller gets a default event.
      ADD_FAILURE() << "no event";
      return DbEvent{};
    }
    return events.events.back();
  }

  // The order of these members matters: table is built from db.wrap(), so db has to come first,
  // and destruction in reverse order ends the recorder and the table before the database.
  std::shared_ptr<TestRowTables> links = std::make_shared<TestRowTables>();
  TestDatabase db;
  QVEquipmentTable table{nullptr, db.wrap()};
  DbEventRecorder events;
};

TEST_F(EquipmentTableTest, AddOneDeviceWithItsGroup) {
  DeviceFixture dev(QStringLiteral("front door"), 0);
  const DbEvent e = await([&] { table.addDevice(*dev.device, *dev.group, &events); });
  EXPECT_EQ(e.type, int(EVT_DEVICE_TABLE_RESULT));
  EXPECT_EQ(e.op, 0);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.context, &events);
  // Fatal checks, because the SQL below is put together from these IDs.
  ASSERT_GT(dev.device->m_ID, 0u);
  ASSERT_GT(dev.group->m_ID, 0u);
  // The fixture never sets m_groupID, so this value can only come from the add, which links the
  // device to the group it has just created.
  EXPECT_EQ(dev.device->m_groupID, dev.group->m_ID);

  const QString row = QStringLiteral(" FROM TDevice WHERE ID = %1").arg(dev.device->m_ID);
  EXPECT_EQ(value("SELECT Name" + row), QStringLiteral("front door"));
  EXPECT_EQ(value("SELECT GroupID" + row).toULongLong(), dev.group->m_ID);
  EXPECT_EQ(value("SELECT Port" + row), QStringLiteral("34567"));
  // Credentials in the stored form, which reads back as the password.
  EXPECT_EQ(value("SELECT User" + row), QStringLiteral("V5dsi+hZt9uvnoiYZA8CPjY+9L9WRAG9tluqLIWabH8="));
  const QString storedPassword = value("SELECT Password" + row);
  // The plain password has 13 characters, so the length already shows that it was not stored as
  // typed. Deciphering it on the next line shows that it is still the same password.
  EXPECT_EQ(storedPassword.size(), 44);
  EXPECT_EQ(MDecrypt(storedPassword), QStringLiteral("pw-front door"));
  // No P2P identifier: the column keeps its default.
  EXPECT_EQ(value("SELECT P2PID" + row), QString());
  // The path is the group's own ID between slashes, so a group with ID 5 has "/5/".
  EXPECT_EQ(value(QStringLiteral("SELECT Path FROM TGroup WHERE ID = %1").arg(dev.group->m_ID)),
            QStringLiteral("/%1/").arg(dev.group->m_ID));
}

// Two passwords are tried, one of 33 characters and one with letters outside ASCII. Each must fail
// in the statement builder, the queued add and the direct update.
TEST_F(EquipmentTableTest, CredentialsTheFormatCannotHoldAreRefusedNotStoredEmpty) {
  for (const QString& password : {QString(33, 'p'), QString::fromUtf8("caf\xC3\xA9\xE2\x82\xAC")}) {
    SCOPED_TRACE(password.toStdString());
    DeviceFixture dev(QStringLiteral("cam"), 0);
    dev.device->m_password = password;
    // An empty SQL text is how the statement builder reports that it could not encipher a value.
    EXPECT_TRUE(QVEquipmentTable::getAddStr(*dev.device).sql.isEmpty());
    const DbEvent e = await([&] { table.addDevice(*dev.device, *dev.group, &events); });
    EXPECT_FALSE(e.ok);
    // The IDs must still be 0 after the refusal, or a caller would take the device for a stored
    // one.
    EXPECT_EQ(dev.device->m_ID, 0u);
    EXPECT_EQ(dev.group->m_ID, 0u);
    EXPECT_FALSE(table.modifyDevice(*dev.device));
  }
  // Nothing at all was written, not even the group (the top group is shipped).
  EXPECT_EQ(count("SELECT count(*) FROM TDevice"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM TGroup WHERE ID <> 1"), 0);
  // An empty password is a password too (devices may have none).
  DeviceFixture open(QStringLiteral("open"), 0);
  open.device->m_password.clear();
  EXPECT_TRUE(await([&] { table.addDevice(*open.device, *open.group, &events); }).ok);
}

TEST_F(EquipmentTableTest, BatchAddIsAllOrNothingPerDevice) {
  DeviceFixture a(QStringLiteral("a"), 2), b(QStringLiteral("b"), 3), c(QStringLiteral("c"), 1), d(QStringLiteral("d"), 0);
  // The failure is set on the last channel of b, so there are rows of the same entry to undo.
  links->failOnChannelName = QStringLiteral("b-ch3");  // after b-ch1 and b-ch2 were written
  QMap<unsigned int, qvDeviceInfos> batch;
  // A QMap runs through its keys in ascending order. The failing b has key 2, so c and d show that
  // the batch goes on after a failure, and a shows that earlier work is kept.
  batch.insert(1, a.infos());
  batch.insert(2, b.infos());
  batch.insert(3, c.infos());
  batch.insert(4, d.infos());
  const DbEvent e = await([&] { table.addDevices(batch, &events); });
  EXPECT_EQ(e.op, 4);
  EXPECT_FALSE(e.ok);  // one entry failed

  // The failed entry left nothing behind and has no ids.
  EXPECT_EQ(b.device->m_ID, 0u);
  EXPECT_EQ(b.group->m_ID, 0u);
  // The first two channels had been written before the failure, so this also checks that no ID of
  // an undone row is left in the objects.
  for (const auto& ch : b.channels) EXPECT_EQ(ch->m_ID, 0u);
  EXPECT_EQ(count("SELECT count(*) FROM TDevice WHERE Name = 'b'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM TGroup WHERE Name = 'b'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM TGroupChannel WHERE Name LIKE 'b-%'"), 0);

  // The others are whole: device, group, channels, 5 alarm rows per
  // channel, one rights row per account and channel.
  for (DeviceFixture* dev : {&a, &c, &d}) {
    SCOPED_TRACE(dev->device->m_name.toStdString());
    ASSERT_GT(dev->device->m_ID, 0u);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TDevice WHERE ID = %1 AND GroupID = %2")
                        .arg(dev->device->m_ID)
                        .arg(dev->group->m_ID)),
              1);
    // The expected number is 2 for a, 1 for c and 0 for d, so d covers a device without channel
    // rows.
    const int channels = int(dev->channels.size());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = %1 AND GroupID = %2")
                        .arg(dev->device->m_ID)
                        .arg(dev->group->m_ID)),
              channels);
    for (const auto& ch : dev->channels) {
      EXPECT_GT(ch->m_ID, 0u);
      EXPECT_EQ(ch->m_deviceID, dev->device->m_ID);
      EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TChannelAlarmConfig WHERE ChannelID = %1").arg(ch->m_ID)), 5);
      EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TChannelRight WHERE GroupChannelID = %1").arg(ch->m_ID)), 2);
    }
  }
  EXPECT_EQ(value("PRAGMA integrity_check"), QStringLiteral("ok"));
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("PRAGMA foreign_key_check")).out, QString());

  // An empty batch succeeds and writes nothing.
  QMap<unsigned int, qvDeviceInfos> empty;
  const DbEvent none = await([&] { table.addDevices(empty, &events); });
  EXPECT_EQ(none.op, 4);
  EXPECT_TRUE(none.ok);
}

TEST_F(EquipmentTableTest, ModifyKeepsGroupAndAStoredP2pIdentifier) {
  DeviceFixture dev(QStringLiteral("cam"), 0);
  dev.device->m_p2pID = QStringLiteral("P2P-123");
  ASSERT_TRUE(await([&] { table.addDevice(*dev.device, *dev.group, &events); }).ok);
  const QString row = QStringLiteral(" FROM TDevice WHERE ID = %1").arg(dev.device->m_ID);
  EXPECT_EQ(value("SELECT P2PID" + row), QStringLiteral("P2P-123"));

  // An empty identifier in the object means "leave the column alone" for an update, so the stored
  // P2P-123 has to survive the change below.
  dev.device->m_p2pID.clear();
  dev.device->m_name = QStringLiteral("renamed");
  dev.device->m_deviceID = QStringLiteral("SN-1");
  dev.device->m_groupID = 999;  // an update never moves the device
  dev.device->m_password = QStringLiteral("new password");
  // This overload returns the outcome itself, so the row can be read straight away. The overload
  // with a receiver, used further down, reports through an event.
  EXPECT_TRUE(table.modifyDevice(*dev.device));
  EXPECT_EQ(value("SELECT Name" + row), QStringLiteral("renamed"));
  EXPECT_EQ(value("SELECT DeviceID" + row), QStringLiteral("SN-1"));
  EXPECT_EQ(value("SELECT P2PID" + row), QStringLiteral("P2P-123"));
  EXPECT_EQ(value("SELECT GroupID" + row).toULongLong(), dev.group->m_ID);
  EXPECT_EQ(MDecrypt(value("SELECT Password" + row)), QStringLiteral("new password"));

  // The fixture stored 0 channels, so a 16 in the row can only come from the queued update.
  dev.device->m_channelNum = 16;
  const DbEvent e = await([&] { table.modifyDevice(*dev.device, &events); });
  EXPECT_EQ(e.op, 1);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(value("SELECT ChannelNum" + row), QStringLiteral("16"));
}

TEST_F(EquipmentTableTest, DeleteReportsAfterEveryRowIsGone) {
  DeviceFixture dev(QStringLiteral("gone"), 2), kept(QStringLiteral("kept"), 1);
  QMap<unsigned int, qvDeviceInfos> batch;
  batch.insert(1, dev.infos());
  batch.insert(2, kept.infos());
  ASSERT_TRUE(await([&] { table.addDevices(batch, &events); }).ok);
  // A log row waiting for the tick is written by the delete's transaction.
  db.wrap()->postlogSqlexec({QVSqlStatement(
      QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(1, ?, 3, '3', ?)"),
      {QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("before delete")})});

  // Checked at the moment the receiver gets the result.
  int deviceRowsAtEvent = -1, channelRowsAtEvent = -1, logRowsAtEvent = -1;
  // The rows are counted while the event is being delivered. Counting after await() returns would
  // also pass if the rows went shortly after the result was reported. The counters start at -1, so
  // a callback that never ran cannot look like 0 rows.
  events.onEvent = [&](const DbEvent&) {
    deviceRowsAtEvent = count(QStringLiteral("SELECT count(*) FROM TDevice WHERE ID = %1").arg(dev.device->m_ID));
    channelRowsAtEvent = count(QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = %1").arg(dev.device->m_ID));
    logRowsAtEvent = count(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = 'before delete'"));
  };
  QList<unsigned long long> groups{dev.group->m_ID};
  QList<unsigned long long> channels;
  for (const auto& ch : dev.channels) channels << ch->m_ID;
  const DbEvent e = await([&] { table.deleteDevice(dev.device->m_ID, groups, channels, &events); });
  // The callback refers to local variables of this test, while the recorder outlives them; later
  // events must not overwrite the counts either.
  events.onEvent = nullptr;
  EXPECT_EQ(e.op, 2);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(deviceRowsAtEvent, 0);
  EXPECT_EQ(channelRowsAtEvent, 0);
  EXPECT_EQ(logRowsAtEvent, 1);
  // The channels' alarm and rights rows went with them.
  EXPECT_EQ(count("SELECT count(*) FROM TChannelAlarmConfig"), 5);
  // The three channels had 6 rights rows and 15 alarm rows. With the two channels of "gone"
  // deleted, the one kept channel leaves 2 and 5.
  EXPECT_EQ(count("SELECT count(*) FROM TChannelRight"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM TDevice"), 1);

  // Several devices; a failing delete is reported and nothing goes.
  struct FailingDelete : TestRowTables {
    // Only the group step fails; the other steps are inherited and work as before.
    bool delGroups(qvDataBase&, const QList<quint64>&) override { return false; }
  };
  setRowTables(std::make_shared<FailingDelete>());
  QList<unsigned long long> keptGroups{kept.group->m_ID}, keptDevices{kept.device->m_ID}, keptChannels;
  const DbEvent multi = await([&] { table.deleteDevices(keptGroups, keptDevices, keptChannels, &events); });
  EXPECT_EQ(multi.op, 2);
  EXPECT_FALSE(multi.ok);
  EXPECT_EQ(count("SELECT count(*) FROM TDevice"), 1) << "the failed delete was rolled back";
}

TEST_F(EquipmentTableTest, LoadRoundTripsHostileValuesIntoObjectsOfTheReceiversThread) {
  // The values hold quotes that would end an SQL literal, place markers that QString::arg would
  // replace, a second statement, and a letter outside ASCII. They come back unchanged only if they
  // are bound and never pasted into the SQL text.
  const QStringList hostile = {QStringLiteral("x' OR '1'='1' --"), QStringLiteral("%1 %2"),
                               QStringLiteral("cam'); DELETE FROM TDevice; --"), QString::fromUtf8("caf\xC3\xA9")};
  std::vector<std::unique_ptr<DeviceFixture>> devices;
  for (int i = 0; i < hostile.size(); ++i) {
    devices.push_back(std::make_unique<DeviceFixture>(hostile[i], 0));
    DeviceIteminfo& d = *devices.back()->device;
    d.m_address = hostile[i];
    d.m_user = hostile[i];
    d.m_password = QStringLiteral("%1'\"") + QString::number(i);
    // The fields vary with the index so that mixed up columns show. Identifiers are set for 1 and
    // 3, login types run from 0 to 3 and factory types from 3 to 0. Of the flags, m_isVirtual is
    // true only for 1, m_encode is false only for 2 and m_supportFaceOP is true only for 3.
    d.m_p2pID = i % 2 ? hostile[i] : QString();
    d.m_loginType = i;
    d.m_factoryType = 3 - i;
    d.m_isVirtual = i == 1;
    d.m_encode = i != 2;
    d.m_supportFaceOP = i == 3;
    // The devices are added one at a time, each after the previous result, so their IDs rise with
    // the index. The comparison by position below depends on that.
    ASSERT_TRUE(await([&] { table.addDevice(d, *devices.back()->group, &events); }).ok);
  }
  // The names as the sqlite3 shell reads them.
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("SELECT Name FROM TDevice ORDER BY ID")).rows(), hostile);

  // The load fills this list by reference, so the list has to live until the event arrives.
  QList<DeviceIteminfo*> loaded;
  const DbEvent e = await([&] { table.getDevices(loaded, &events); });
  EXPECT_EQ(e.op, 3);
  EXPECT_TRUE(e.ok);
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(loaded.size(), hostile.size());
  for (int i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(i);
    const DeviceIteminfo& want = *devices[size_t(i)]->device;
    const DeviceIteminfo& got = *loaded[i];
    // A QObject belongs to the thread that created it unless it is moved, so the load must not
    // hand over objects still tied to the database thread.
    EXPECT_EQ(got.thread(), QThread::currentThread());
    EXPECT_EQ(got.m_ID, want.m_ID);
    EXPECT_EQ(got.m_name, want.m_name);
    EXPECT_EQ(got.m_address, want.m_address);
    EXPECT_EQ(got.m_user, want.m_user);
    EXPECT_EQ(got.m_password, want.m_password);
    EXPECT_EQ(got.m_p2pID, want.m_p2pID);
    // The test never sets this flag on its own objects; the load derives it from whether an
    // identifier is stored, so it is true for 1 and 3.
    EXPECT_EQ(got.m_hasP2pId, !want.m_p2pID.isEmpty());
    EXPECT_EQ(got.m_port, want.m_port);
    EXPECT_EQ(got.m_channelNum, want.m_channelNum);
    EXPECT_EQ(got.m_loginType, want.m_loginType);
    EXPECT_EQ(got.m_factoryType, want.m_factoryType);
    EXPECT_EQ(got.m_isVirtual, want.m_isVirtual);
    EXPECT_EQ(got.m_encode, want.m_encode);
    EXPECT_EQ(got.m_supportFaceOP, want.m_supportFaceOP);
    EXPECT_EQ(got.m_groupID, want.m_groupID);
    EXPECT_EQ(got.m_equipmentType, want.m_equipmentType);
    EXPECT_EQ(got.m_agreementType, want.m_agreementType);
  }
  // The loaded objects belong to the caller.
  qDeleteAll(loaded);
}

TEST_F(EquipmentTableTest, EveryOperationAnswersWhenItCannotRun) {
  // No group and channel tables installed.
  setRowTables(nullptr);
  DeviceFixture dev(QStringLiteral("cam"), 1);
  EXPECT_FALSE(await([&] { table.addDevice(*dev.device, *dev.group, &events); }).ok);

  // A database that cannot be opened.
  setRowTables(links);
  TempDir dir;
  // Declared after the directory, so the wrapper is destroyed before the directory is.
  DataBaseWrap missing(QString::fromStdString(dir.file("missing.db")));
  QVEquipmentTable nowhere(nullptr, &missing);
  QMap<unsigned int, qvDeviceInfos> batch;
  batch.insert(1, dev.infos());
  QList<DeviceIteminfo*> loaded;
  QList<unsigned long long> ids{1};
  // Each pair is the operation code the event must carry and the call that starts it. A receiver
  // tells results apart by this code, so it has to be right on failure too. The calls capture by
  // reference and run inside this loop, while everything they use is still alive.
  for (const auto& [op, start] : std::vector<std::pair<int, std::function<void()>>>{
           {0, [&] { nowhere.addDevice(*dev.device, *dev.group, &events); }},
           {4, [&] { nowhere.addDevices(batch, &events); }},
           {1, [&] { nowhere.modifyDevice(*dev.device, &events); }},
           {2, [&] { nowhere.deleteDevice(1, ids, ids, &events); }},
           {3, [&] { nowhere.getDevices(loaded, &events); }}}) {
    SCOPED_TRACE(op);
    const DbEvent e = await(start);
    EXPECT_EQ(e.op, op);
    EXPECT_FALSE(e.ok);
  }
  EXPECT_FALSE(nowhere.modifyDevice(*dev.device));
  // A failed load leaves the caller's list empty, so there is nothing to delete here.
  EXPECT_TRUE(loaded.isEmpty());
  // A stopped database thread answers at once as well.
  missing.stopSqlnoWait();
  // If no event came after the stop, await() would report that as a failure of its own.
  EXPECT_FALSE(await([&] { nowhere.addDevice(*dev.device, *dev.group, &events); }).ok);
}

}  // namespace
}  // namespace qvtest
