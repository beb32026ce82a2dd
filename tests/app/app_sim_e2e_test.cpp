// The main road of the application's core against a simulated device, with
// the start-up wiring of the application: a new database, a device stored in
// the device table (its password enciphered), the registry's start-up up to
// one event 1039, the device logging in with its stored password, its
// channels in the group tree with their states, a pushed alarm reaching the
// alarm distributor, the device coming back with eight channels instead of
// four (four channel rows more, checked with sqlite3), and a logout that
// leaves nothing running; a device added through the device list logs in
// and its delete leaves none of its rows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlQuery>
#include <memory>
#include <mutex>
#include <string>

#include "AppTestServices.h"
#include "app/QVAppStartup.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTreeModel.h"
#include "devsim/DevSimServer.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "wrapper/qt/DevRegistryProbe.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {
namespace {

constexpr int kWaitMs = 20000;

// extra: further profile sections.
std::unique_ptr<devsim::DevSimServer> StartDevice(int channels, const std::string& extra = std::string()) {
  const std::string text =
      "[device]\nchannels=" + std::to_string(channels) + "\n[user admin]\npassword=devsim\nadmin=1\n" + extra;
  std::string error;
  auto sim = devsim::StartDevSimFromText(text, "127.0.0.1", 120000, error);
  if (!sim) ADD_FAILURE() << error;
  return sim;
}

size_t LiveSdkDevices() {
  return DevRegistryProbe::liveDevices();
}

int Count(const QString& path, const QString& sql) { return sqlite3Value(path, sql).toInt(); }

// The device's channels in the tree, by number.
QList<qvChannelData*> TreeChannels(quint64 deviceId) {
  QList<qvChannelData*> channels;
  Model_ServiceLocator::service<qvTreeModel>()->getChsForDev(deviceId, channels, -1);
  std::sort(channels.begin(), channels.end(), [](auto* a, auto* b) { return a->m_no < b->m_no; });
  return channels;
}

bool AllOnline(const QList<qvChannelData*>& channels) {
  return std::all_of(channels.begin(), channels.end(), [](auto* c) { return c->m_previewStatus == qvChannelData::Online; });
}

// Stores the device with its own group under the top group, as the add
// dialog does; the table enciphers the password.
quint64 StoreDevice(DataBaseWrap* db, const devsim::LoopbackEndpoint& endpoint) {
  DeviceIteminfo device;
  device.m_name = QStringLiteral("Depot");
  device.m_address = QString::fromStdString(endpoint.host);
  device.m_port = endpoint.port;
  device.m_user = QStringLiteral("admin");
  device.m_password = QStringLiteral("devsim");
  qvGroupData group;
  group.m_name = device.m_name;
  group.m_parentID = qvTreeModel::kTopGroupId;
  DbEventRecorder events;
  QVEquipmentTable(nullptr, db).addDevice(device, group, &events);
  if (!events.waitFor(1) || !events.events.at(0).ok) return 0;
  return device.m_ID;
}

TEST(AppMainRoad, FromANewDatabaseToLogout) {
  ScopedTimeScale scale(10);
  TestDatabase db;
  const QString path = db.path();
  ASSERT_EQ(sqlite3(path, QStringLiteral("INSERT OR IGNORE INTO TGroup(ID, Name, parentID) VALUES(1, 'All', 0);"))
                .exitCode,
            0);
  installAppServices(db.wrap());
  AppStandIns standIns(db.wrap());
  auto sim = StartDevice(4);
  ASSERT_TRUE(sim);
  const quint64 id = StoreDevice(db.wrap(), sim->Endpoint());
  ASSERT_NE(id, 0u);
  const QString stored = sqlite3Value(path, QStringLiteral("SELECT Password FROM TDevice WHERE ID = %1").arg(id));
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_NE(stored, QStringLiteral("devsim")) << "the table keeps the enciphered form";

  {
    MainWindowStandIn window;
    Model_ServiceLocator registry;
    startRegistry(registry, window);
    // The device list exists once the services are made; its signals are
    // watched before any event runs, so a quick login is not missed.
    QVEquipmentModel* devices = Model_ServiceLocator::service<QVEquipmentModel>();
    ASSERT_NE(devices, nullptr);
    QSignalSpy connectChanges(devices, &QVEquipmentModel::devConnectStatusChange);

    // Start-up: one 1039, with the device's group in the tree.
    ASSERT_TRUE(waitUntil([&] { return window.servicesReady > 0; }, kWaitMs));
    DeviceIteminfo* dev = devices->deviceById(id);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->m_password, QStringLiteral("devsim")) << "deciphered by the loader";
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    qvGroupData* group = tree->getGroupByGrpID(dev->m_groupID);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(window.treeRowsAtReady, 1);

    // The login the start-up began: four channels, rows and tree nodes,
    // shown online once the device's status arrived; the group online.
    ASSERT_TRUE(waitUntil([&] { return dev->m_connected && TreeChannels(id).size() == 4; }, kWaitMs));
    EXPECT_EQ(Count(path, QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 4);
    ASSERT_TRUE(waitUntil([&] { return AllOnline(TreeChannels(id)); }, kWaitMs));
    EXPECT_EQ(group->m_status, 0);
    EXPECT_EQ(TreeChannels(id)[3]->parent(), group);
    EXPECT_FALSE(connectChanges.isEmpty());
    EXPECT_TRUE(devices->data(devices->index(0, 0), QVEquipmentModel::ConnectedRole).toBool());
    const QModelIndex groupIndex = tree->indexFromObject(group);
    EXPECT_EQ(tree->rowCount(groupIndex), 4);

    // A pushed alarm reaches the alarm distributor.
    ASSERT_EQ(sim->Command("alarm 191 1 1").rfind("ok", 0), 0u);
    ASSERT_TRUE(waitUntil([&] { return !standIns.alarms->alarms.empty(); }, kWaitMs));
    EXPECT_EQ(standIns.alarms->alarms.back().deviceId, id);
    EXPECT_EQ(standIns.alarms->alarms.back().msg, 191);
    EXPECT_EQ(standIns.alarms->alarms.back().ch, 1u);
    EXPECT_EQ(standIns.alarms->alarms.back().state, 1);

    // The device goes away: its channels and group are shown offline. It
    // comes back with eight channels: four rows (with their alarm linkage
    // and rights) and tree nodes more; the first four keep their rows.
    const QList<quint64> firstIds = [&] {
      QList<quint64> ids;
      for (qvChannelData* c : TreeChannels(id)) ids << c->m_ID;
      return ids;
    }();
    sim->Stop();
    ASSERT_TRUE(waitUntil([&] { return !dev->m_connected && group->m_status == 1; }, kWaitMs));
    for (qvChannelData* c : TreeChannels(id)) EXPECT_EQ(c->m_previewStatus, qvChannelData::Offline);
    sim = StartDevice(8);
    ASSERT_TRUE(sim);
    dev->logout();
    dev->m_port = sim->Endpoint().port;
    dev->login(true);
    ASSERT_TRUE(waitUntil([&] { return dev->m_connected && TreeChannels(id).size() == 8; }, kWaitMs));
    EXPECT_EQ(Count(path, QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 8);
    EXPECT_EQ(Count(path, QStringLiteral("SELECT COUNT(DISTINCT NO) FROM TGroupChannel WHERE DeviceID = %1 AND NO < 8")
                              .arg(id)),
              8);
    EXPECT_EQ(Count(path, QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig a JOIN TGroupChannel c "
                                         "ON a.ChannelID = c.ID WHERE c.DeviceID = %1")
                              .arg(id)),
              40);
    const int users = Count(path, QStringLiteral("SELECT COUNT(*) FROM TUser"));
    EXPECT_EQ(Count(path, QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), users * 8);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(TreeChannels(id)[n]->m_ID, firstIds[n]);
    EXPECT_EQ(tree->rowCount(groupIndex), 8);
    ASSERT_TRUE(waitUntil([&] { return AllOnline(TreeChannels(id)); }, kWaitMs));

    // A device that reports no channels (its information block says 0)
    // keeps the ones it has.
    sim->Stop();
    ASSERT_TRUE(waitUntil([&] { return !dev->m_connected; }, kWaitMs));
    sim = StartDevice(8, "[devinfo]\nu8@166=0\n");
    ASSERT_TRUE(sim);
    dev->logout();
    dev->m_port = sim->Endpoint().port;
    QSignalSpy info(dev, &DeviceIteminfo::updateChannelNumAndDevType);
    dev->login(true);
    ASSERT_TRUE(waitUntil([&] { return dev->m_connected && !info.isEmpty(); }, kWaitMs));
    ASSERT_TRUE(drain(db.wrap()));
    EXPECT_EQ(Count(path, QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 8);
    EXPECT_EQ(TreeChannels(id).size(), 8);

    // Logout: nothing of the device keeps running.
    dev->logout();
    EXPECT_EQ(dev->m_dev, nullptr);
    EXPECT_EQ(LiveSdkDevices(), 0u);
    ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kWaitMs));
    const size_t alarms = standIns.alarms->alarms.size();
    sim->Command("alarm 191 0 1");
    ASSERT_TRUE(drain(db.wrap()));
    QCoreApplication::processEvents();
    EXPECT_EQ(standIns.alarms->alarms.size(), alarms);
    EXPECT_EQ(window.servicesReady, 1) << "exactly one 1039";
  }
  removeAppServices();
}

// The device table page's road: a device stored with its group, put into
// the tree and the device list, logs in; its channels show online. Deleting
// it leaves none of its rows.
TEST(AppMainRoad, AnAddedDeviceLogsInAndItsDeleteLeavesNoRow) {
  ScopedTimeScale scale(10);
  TestDatabase db;
  const QString path = db.path();
  installAppServices(db.wrap());
  AppStandIns standIns(db.wrap());
  auto sim = StartDevice(4);
  ASSERT_TRUE(sim);
  {
    MainWindowStandIn window;
    Model_ServiceLocator registry;
    startRegistry(registry, window);
    ASSERT_TRUE(waitUntil([&] { return window.servicesReady > 0; }, kWaitMs));
    EXPECT_EQ(window.treeRowsAtReady, 0) << "the shipped top group, empty";
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    QVEquipmentModel* devices = Model_ServiceLocator::service<QVEquipmentModel>();
    ASSERT_NE(devices, nullptr);

    auto* dev = new DeviceIteminfo(true);
    dev->m_name = QStringLiteral("Gate");
    dev->m_address = QString::fromStdString(sim->Endpoint().host);
    dev->m_port = sim->Endpoint().port;
    dev->m_user = QStringLiteral("admin");
    dev->m_password = QStringLiteral("devsim");
    auto* group = new qvGroupData;
    group->setTreeItemName(dev->m_name);
    group->m_parentID = qvTreeModel::kTopGroupId;
    DbEventRecorder events;
    QVEquipmentTable(nullptr, db.wrap()).addDevice(*dev, *group, &events);
    ASSERT_TRUE(events.waitFor(1));
    ASSERT_TRUE(events.events.at(0).ok);
    ASSERT_TRUE(tree->addGroup(group, false));
    devices->addDeviceInfo(dev);
    const quint64 id = dev->m_ID;
    ASSERT_TRUE(waitUntil([&] { return dev->m_connected && TreeChannels(id).size() == 4; }, kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return AllOnline(TreeChannels(id)); }, kWaitMs));
    EXPECT_EQ(tree->rowCount(tree->indexFromObject(group)), 4);
    EXPECT_EQ(group->m_status, 0);
    EXPECT_TRUE(devices->data(devices->index(0, 0), QVEquipmentModel::ConnectedRole).toBool());

    ASSERT_TRUE(devices->deleteDeviceInfo(0));
    EXPECT_EQ(devices->rowCount(), 0);
    EXPECT_EQ(tree->rowCount(tree->index(0, 0)), 0);
    for (const char* sql : {"SELECT count(*) FROM TDevice", "SELECT count(*) FROM TGroup WHERE ID <> 1",
                            "SELECT count(*) FROM TGroupChannel", "SELECT count(*) FROM TChannelRight",
                            "SELECT count(*) FROM TChannelAlarmConfig"})
      EXPECT_EQ(Count(path, QString::fromLatin1(sql)), 0) << sql;
    EXPECT_TRUE(sqlite3(path, QStringLiteral("PRAGMA foreign_key_check;")).out.trimmed().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kWaitMs)) << "logged out";
  }
  removeAppServices();
}

}  // namespace
}  // namespace qvtest
