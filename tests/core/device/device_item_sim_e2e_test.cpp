// The application's device object against simulated devices: a device
// stored in the device table (its password enciphered) is loaded, logs in
// with the stored password, its channel rows and tree channels follow the
// count the device reports, channel states and pushed alarms arrive, and
// logout (or the object's end) leaves nothing running.
#include <algorithm>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <mutex>
#include <string>

#include "core/CoreTestSupport.h"
#include "core/DeviceItemFakes.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/sim/SimDeviceWait.h"
#include "core/tree/qvTreeNodes.h"
#include "devsim/DevSimServer.h"
#include "settings/QVAppSettings.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevRegistryProbe.h"
#include "wrapper/qt/devBase.h"

namespace {


std::string DeviceText(int channels, const std::string& password = "devsim", int admin = 1) {
  return "[device]\nchannels=" + std::to_string(channels) + "\n[user admin]\npassword=" + password +
         "\nadmin=" + std::to_string(admin) + "\n";
}

std::unique_ptr<devsim::DevSimServer> StartSim(const std::string& text) {
  return devsimtest::StartSimAt(text, "127.0.0.1", 0, 120000);
}

bool HasStatus(const QSignalSpy& spy, int status) {
  for (const QList<QVariant>& args : spy)
    if (args.at(0).toInt() == status) return true;
  return false;
}

size_t LiveSdkDevices() {
  return DevRegistryProbe::liveDevices();
}

class DeviceItemSim : public ::testing::Test {
 protected:
  void SetUp() override {
    links = std::make_shared<qvtest::TestRowTables>();
    qvtest::setRowTables(links);
  }
  void TearDown() override {
    for (auto& device : loaded)
      if (device) device->logout();
    loaded.clear();
    qvtest::setRowTables(nullptr);
  }

  // Stores a device for the simulator in TDevice (with its own group, no
  // channels yet) and loads it back as the table loader does.
  DeviceIteminfo* StoreAndLoad(const std::string& password) {
    DeviceIteminfo device;
    device.m_name = QStringLiteral("Depot");
    device.m_address = QString::fromStdString(sim->Endpoint().host);
    device.m_port = sim->Endpoint().port;
    device.m_user = QStringLiteral("admin");
    device.m_password = QString::fromStdString(password);
    qvGroupData group;
    group.m_name = device.m_name;
    QVEquipmentTable table(nullptr, db.wrap());
    qvtest::DbEventRecorder events;
    table.addDevice(device, group, &events);
    EXPECT_TRUE(events.waitFor(1));
    EXPECT_TRUE(events.events.at(0).ok);
    QList<DeviceIteminfo*> out;
    table.getDevices(out, &events);
    EXPECT_TRUE(events.waitFor(2));
    for (DeviceIteminfo* d : out) loaded.emplace_back(d);
    if (out.size() != 1) return nullptr;
    out[0]->CreateConnection();
    services->devices.insert(out[0]->m_ID, out[0]);
    return out[0];
  }

  int Rows(const QString& sql) { return qvtest::sqlite3Value(db.path(), sql).toInt(); }
  int ChannelRows(quint64 id) {
    return Rows(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id));
  }

  qvtest::ScopedTimeScale scale{10};
  qvtest::TestDatabase db;
  qvtest::ScopedDeviceItemServices services;
  std::shared_ptr<qvtest::TestRowTables> links;
  std::unique_ptr<devsim::DevSimServer> sim;
  std::vector<std::unique_ptr<DeviceIteminfo>> loaded;
};

}  // namespace

TEST_F(DeviceItemSim, MainRoadFromTheDeviceTableToLogout) {
  sim = StartSim(DeviceText(4));
  ASSERT_TRUE(sim);
  DeviceIteminfo* dev = StoreAndLoad("devsim");
  ASSERT_NE(dev, nullptr);
  const QString stored =
      qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT Password FROM TDevice WHERE ID = %1").arg(dev->m_ID));
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_NE(stored, QStringLiteral("devsim")) << "the table keeps the enciphered form";
  EXPECT_EQ(dev->m_password, QStringLiteral("devsim")) << "the loader deciphers it";

  QSignalSpy status(dev, &DeviceIteminfo::sendConnectStatus);
  QSignalSpy counts(dev, &DeviceIteminfo::updateChannelNumAndDevType);
  dev->login(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 1); }, qvtest::kSimWaitMs));
  EXPECT_TRUE(dev->m_connected);
  EXPECT_EQ(dev->m_connStatus, 1);
  EXPECT_EQ(dev->m_connState, 0);
  EXPECT_FALSE(dev->m_lastLoginTime.isEmpty());
  // The channel rows are written on the database thread; the count follows
  // them.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !dev->channelRowsPending(); }, qvtest::kSimWaitMs));
  ASSERT_FALSE(counts.isEmpty());
  // The device information's answer signals too (unchanged), and on a busy
  // machine it can come after the rows: one of the signals carries the count.
  EXPECT_TRUE(std::any_of(counts.cbegin(), counts.cend(), [](const QList<QVariant>& args) { return args.at(1).toBool(); }))
      << "the first login brought the channel count";

  // The four channels: rows with their rights and alarm linkage, tree nodes.
  const quint64 id = dev->m_ID;
  EXPECT_EQ(dev->m_channelNum, 4u);
  EXPECT_EQ(ChannelRows(id), 4);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig a JOIN TGroupChannel c ON a.ChannelID = c.ID "
                                "WHERE c.DeviceID = %1")
                     .arg(id)),
            20);
  const int users = Rows(QStringLiteral("SELECT COUNT(*) FROM TUser"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), users * 4);
  const QList<qvChannelData*> tree = services->channelsOf(id);
  ASSERT_EQ(tree.size(), 4);
  EXPECT_EQ(tree[3]->itemName(), QStringLiteral("#11624_Depot"));
  EXPECT_EQ(tree[3]->m_groupID, dev->m_groupID);
  EXPECT_NE(tree[3]->m_ID, 0u);
  EXPECT_GE(services->connectStatusUpdates, 1);

  // Channel states from the device's status reports.
  ASSERT_TRUE(qvtest::waitUntil([&] { return dev->getChState(0) == 2 && dev->getChState(3) == 2; }, qvtest::kSimWaitMs));
  const int updates = services->chStateUpdates;
  ASSERT_EQ(sim->Command("online 2 0").rfind("ok", 0), 0u);
  ASSERT_TRUE(qvtest::waitUntil([&] { return dev->getChState(2) != 2; }, qvtest::kSimWaitMs));
  EXPECT_GT(services->chStateUpdates, updates);

  // A pushed alarm reaches the alarm distributor.
  ASSERT_EQ(sim->Command("alarm 191 1 1").rfind("ok", 0), 0u);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !services->alarms.empty(); }, qvtest::kSimWaitMs));
  EXPECT_EQ(services->alarms.back().msg, 191);
  EXPECT_EQ(services->alarms.back().ch, 1u);
  EXPECT_EQ(services->alarms.back().state, 1);

  // The device is reconfigured with eight channels (the device table logs
  // a modified device out and in again): four rows more, in the tree too.
  status.clear();
  sim->Stop();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !status.isEmpty(); }, qvtest::kSimWaitMs)) << "the loss is reported";
  EXPECT_NE(status[0][0].toInt(), 1);
  EXPECT_EQ(status[0][1].toBool(), true) << "after an earlier login";
  EXPECT_FALSE(dev->m_connected);
  EXPECT_EQ(services->offlineUpdates, 1) << "channels shown offline once";
  sim = StartSim(DeviceText(8));
  ASSERT_TRUE(sim);
  dev->logout();
  dev->m_port = sim->Endpoint().port;
  dev->m_connected = false;
  status.clear();
  dev->login(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 1); }, qvtest::kSimWaitMs));
  ASSERT_TRUE(qvtest::waitUntil([&] { return !dev->channelRowsPending(); }, qvtest::kSimWaitMs));
  EXPECT_EQ(dev->m_channelNum, 8u);
  EXPECT_EQ(ChannelRows(id), 8);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(DISTINCT NO) FROM TGroupChannel WHERE DeviceID = %1").arg(id)), 8);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig")), 40);
  EXPECT_EQ(services->channelsOf(id).size(), 8);
  EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = %1 AND NO = 3").arg(id)),
            int(tree[3]->m_ID))
      << "existing channels keep their rows";

  // Logout: the SDK object, its connection and its sessions end.
  QSignalSpy closed(dev, &DeviceIteminfo::DevLogout);
  dev->logout();
  EXPECT_EQ(dev->m_dev, nullptr);
  EXPECT_EQ(dev->m_connState, 1);
  ASSERT_EQ(closed.count(), 1);
  EXPECT_EQ(closed[0], (QList<QVariant>{id, -1}));
  EXPECT_EQ(LiveSdkDevices(), 0u);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->MainConnections() == 0; }, qvtest::kSimWaitMs));
  const int statuses = status.count();
  const size_t alarms = services->alarms.size();
  sim->Command("alarm 191 2 1");
  dev->logout();  // a second logout destroys nothing
  EXPECT_EQ(closed.count(), 2);
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  QCoreApplication::processEvents();
  EXPECT_EQ(status.count(), statuses);
  EXPECT_EQ(services->alarms.size(), alarms);
}

TEST_F(DeviceItemSim, RefusedPasswordEndsTheConnectionForGood) {
  sim = StartSim(DeviceText(4));
  ASSERT_TRUE(sim);
  DeviceIteminfo* dev = StoreAndLoad("wrong-password");
  ASSERT_NE(dev, nullptr);
  QSignalSpy status(dev, &DeviceIteminfo::sendConnectStatus);
  dev->login(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 5); }, qvtest::kSimWaitMs));
  EXPECT_EQ(status.last(), (QList<QVariant>{5, false}));
  EXPECT_EQ(dev->m_dev, nullptr) << "logged out: the SDK stops reconnecting";
  EXPECT_TRUE(dev->isNeedCloseAutoLogin());
  EXPECT_EQ(dev->m_connState, 1);
  EXPECT_EQ(LiveSdkDevices(), 0u);
}

TEST_F(DeviceItemSim, DestroyedWhileLoggedInLeavesNothingRunning) {
  sim = StartSim(DeviceText(4));
  ASSERT_TRUE(sim);
  DeviceIteminfo* dev = StoreAndLoad("devsim");
  ASSERT_NE(dev, nullptr);
  QSignalSpy status(dev, &DeviceIteminfo::sendConnectStatus);
  dev->login(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 1); }, qvtest::kSimWaitMs));
  dev->queryDevStatusReq();  // a status query timer and commands under way
  dev->queryDevInfo();
  services->devices.clear();
  loaded.clear();  // no logout first
  EXPECT_EQ(LiveSdkDevices(), 0u);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->MainConnections() == 0; }, qvtest::kSimWaitMs));
  sim->Command("alarm 191 1 1");
  sim->Command("report 610");
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  QCoreApplication::processEvents();
}

TEST_F(DeviceItemSim, DeviceLoginModeRefusesTheFactoryPasswordOfAnAdministrator) {
  qvtest::ScopedLoginMode mode(1);
  QVAppSettings* settings = QVAppSettings::instance();
  const bool editionA = settings->m_bEditionA;
  settings->m_bEditionA = true;
  for (int admin : {1, 0}) {
    SCOPED_TRACE(admin);
    sim = StartSim(DeviceText(4, DeviceIteminfo::kFactoryPassword, admin));
    ASSERT_TRUE(sim);
    DeviceIteminfo dev(true);
    dev.m_address = QString::fromStdString(sim->Endpoint().host);
    dev.m_port = sim->Endpoint().port;
    dev.m_user = QStringLiteral("admin");
    dev.m_password = QString::fromLatin1(DeviceIteminfo::kFactoryPassword);
    QSignalSpy cancel(&dev, &DeviceIteminfo::devLoginCancel);
    QSignalSpy status(&dev, &DeviceIteminfo::sendConnectStatus);
    QSignalSpy previews(&dev, &DeviceIteminfo::openPreviewForDevLogin);
    dev.login(true);
    if (admin) {
      ASSERT_TRUE(qvtest::waitUntil([&] { return !cancel.isEmpty(); }, qvtest::kSimWaitMs));
      EXPECT_EQ(cancel[0][0].value<void*>(), static_cast<void*>(dev.m_dev));
      EXPECT_FALSE(HasStatus(status, 1));
      EXPECT_FALSE(dev.m_connected);
    } else {
      ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 1); }, qvtest::kSimWaitMs));
      EXPECT_TRUE(cancel.isEmpty());
      EXPECT_EQ(dev.m_channels.size(), 4) << "own channel objects in device-login mode";
      EXPECT_EQ(dev.getDevRemoteChannel(3)->m_no, 3u);
      ASSERT_FALSE(previews.isEmpty());
      EXPECT_EQ(previews.last()[0].toInt(), -1);
    }
    dev.logout();
    EXPECT_EQ(LiveSdkDevices(), 0u);
    sim.reset();
  }
  settings->m_bEditionA = editionA;
}

// A first login writes the device's channel rows on the database thread:
// with that thread held busy the login completes and the main thread's event
// loop keeps turning; the rows, the tree channels and the stored count come
// once the thread is released.
TEST_F(DeviceItemSim, FirstLoginDoesNotWaitForTheChannelRows) {
  sim = StartSim(DeviceText(4));
  ASSERT_TRUE(sim);
  DeviceIteminfo* dev = StoreAndLoad("devsim");
  ASSERT_NE(dev, nullptr);
  const quint64 id = dev->m_ID;
  QSignalSpy status(dev, &DeviceIteminfo::sendConnectStatus);
  QSignalSpy applied(dev, &DeviceIteminfo::channelRowsApplied);

  qvtest::HeldDatabaseThread held(db.wrap());
  ASSERT_TRUE(held.waitHeld());
  dev->login(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 1); }, qvtest::kSimWaitMs));
  EXPECT_TRUE(dev->channelRowsPending());
  bool turned = false;
  QMetaObject::invokeMethod(dev, [&turned] { turned = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(qvtest::waitUntil([&] { return turned; }, qvtest::kSimWaitMs)) << "the event loop turns";
  EXPECT_EQ(ChannelRows(id), 0);
  EXPECT_TRUE(services->channelsOf(id).isEmpty());
  EXPECT_EQ(dev->m_channelNum, 0u);
  EXPECT_TRUE(applied.isEmpty());

  held.release();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !applied.isEmpty(); }, qvtest::kSimWaitMs));
  EXPECT_FALSE(held.expired()) << "nothing waited for the held thread";
  EXPECT_TRUE(applied[0][0].toBool());
  EXPECT_FALSE(dev->channelRowsPending());
  EXPECT_EQ(dev->m_channelNum, 4u);
  EXPECT_EQ(ChannelRows(id), 4);
  const QList<qvChannelData*> tree = services->channelsOf(id);
  ASSERT_EQ(tree.size(), 4);
  for (qvChannelData* channel : tree) {
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = %1 AND NO = %2")
                       .arg(id)
                       .arg(channel->m_no)),
              int(channel->m_ID));
  }
  dev->logout();
}

// A hybrid recorder reports four analog channels: the tree's channels of
// the device are renamed by their new labels; the count did not change, so
// no row is touched.
TEST_F(DeviceItemSim, AnalogCountChangeRenamesTheTreeChannels) {
  sim = wraptest::StartProfile("dvr-8ch");
  ASSERT_TRUE(sim);
  DeviceIteminfo dev(true);
  dev.m_ID = 42;
  dev.m_name = QStringLiteral("Yard");
  dev.m_address = QString::fromStdString(sim->Endpoint().host);
  dev.m_port = sim->Endpoint().port;
  dev.m_user = QStringLiteral("admin");
  dev.m_password = QStringLiteral("admin123");
  dev.m_channelNum = 8;
  for (quint64 n = 0; n < 8; ++n) {
    auto* channel = new qvChannelData;
    channel->m_deviceID = 42;
    channel->m_no = n;
    channel->m_ID = 100 + n;
    services->adopt(channel);
  }
  QSignalSpy status(&dev, &DeviceIteminfo::sendConnectStatus);
  QSignalSpy counts(&dev, &DeviceIteminfo::updateChannelNumAndDevType);
  dev.login(true);
  ASSERT_TRUE(qvtest::waitUntil([&] { return HasStatus(status, 1); }, qvtest::kSimWaitMs));
  EXPECT_EQ(dev.m_analogChNum, 4u);
  const QList<qvChannelData*> tree = services->channelsOf(42);
  ASSERT_EQ(tree.size(), 8);
  EXPECT_EQ(tree[2]->itemName(), QStringLiteral("#11613_Yard"));
  EXPECT_EQ(tree[5]->itemName(), QStringLiteral("#11622_Yard")) << "channel 5 is the second IP channel";
  // The login tells the tree first, its channel count unchanged; the device
  // information's answer (P2P identifier, type) may tell it again within the
  // same turn of the event loop on a busy machine.
  ASSERT_GE(counts.count(), 1);
  EXPECT_FALSE(counts[0][1].toBool());
  EXPECT_EQ(ChannelRows(42), 0);
  // A hybrid recorder (type 3) answers every channel from its model.
  ASSERT_TRUE(qvtest::waitUntil([&] { return dev.getChState(7) == 2; }, qvtest::kSimWaitMs));
  EXPECT_NE(dev.getChState(6), 2) << "the profile's channel 6 is offline";
  dev.logout();
}
