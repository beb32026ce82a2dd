// The device object's rules without a device: status codes and the failure
// path, the default-password rule, the login JSON, the table order, channel
// states by device type, the channel rows of a count change (one
// transaction), remote rights, firmware offers and disk alarms.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/DeviceItemFakes.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"

namespace {

// Delivers a login status text as the SDK would.
void SendStatus(DeviceIteminfo& dev, const char* status) {
  // The text goes into the JSON unescaped, so it must hold no quote or backslash. sendEvent
  // delivers synchronously and takes no ownership, so the event can live on the stack and the
  // device has handled it when this returns.
  const QByteArray json = QByteArray("{\"status\":\"") + status + "\"}";
  QDevDataEvent event(EVT_DEV_LOGIN_STATUS, json.constData(), &dev);
  QCoreApplication::sendEvent(&dev, &event);
}

// A device object with an SDK object that never connects, so that events
// are taken as during a login.
struct StartedDevice {
  // The non-null m_dev marks a running connection: tests later compare it with nullptr to see
  // whether a status ended the login. The ID 7 is also the key under which the P2P test registers
  // the device.
  StartedDevice() {
    dev.m_ID = 7;
    dev.m_dev = devBase::createDev(0);
  }
  // Some tests have already logged out, or made the device do so, before this runs, so logout must
  // tolerate a repeated call.
  ~StartedDevice() { dev.logout(); }
  DeviceIteminfo dev{true};
};

}  // namespace

TEST(DeviceItem, StatusTextsGiveTheirCodes) {
  const struct {
    const char* text;
    int code;
  } cases[] = {{"success", 1},        {"close", 2},         {"unknown error", 3}, {"user logined", 4},
               {"user or password error", 5}, {"user no right", 6}, {"ip filter", 7}, {"max user", 8},
               {"user disabled", 9},  {"force change password", 10}, {"force close brower", 11},
               {"forbidden ip", 12},  {"p2p mode", 13},     {"relay mode", 14},   {"connecting", 0}};
  for (const auto& c : cases) {
    // The start value -5 is none of the expected codes, so even "connecting", whose code is 0,
    // proves that statusCode wrote its result.
    int code = -5;
    EXPECT_TRUE(DeviceIteminfo::statusCode(QString::fromLatin1(c.text), code)) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
  // The match is case-sensitive: "Close" is not "close". On a miss the output argument keeps its
  // old value, which callers can rely on to keep the last known code.
  int code = 2;
  EXPECT_FALSE(DeviceIteminfo::statusCode(QStringLiteral("Close"), code));
  EXPECT_EQ(code, 2);
}

TEST(DeviceItem, FailureStatusesShowTheChannelsOfflineOnceAndEndForGoodOnRefusals) {
  qvtest::ScopedDeviceItemServices services;
  {
    StartedDevice d;
    // The flag lets the first "close" report the channels offline. The second finds it set again,
    // so offlineUpdates stays at 1 while the signal still goes out twice.
    d.dev.m_offlineReported = false;  // as after a successful login
    QSignalSpy status(&d.dev, &DeviceIteminfo::sendConnectStatus);
    SendStatus(d.dev, "close");
    SendStatus(d.dev, "close");
    EXPECT_EQ(services->offlineUpdates, 1);
    EXPECT_EQ(status.count(), 2) << "the second only re-emits";
    EXPECT_EQ(d.dev.m_connState, 2);
    SendStatus(d.dev, "no such status");
    EXPECT_EQ(d.dev.m_connStatus, 2) << "an unknown text keeps the code";
    EXPECT_EQ(status.last(), (QList<QVariant>{2, false}));
    // A relay status counts as progress of the same connection: it sets m_relayMode but leaves the
    // SDK object in place. Only the logout below resets the mode to 0.
    SendStatus(d.dev, "relay mode");
    EXPECT_EQ(d.dev.m_connStatus, 14);
    EXPECT_EQ(d.dev.m_relayMode, 1u);
    EXPECT_NE(d.dev.m_dev, nullptr) << "the SDK keeps reconnecting";
    d.dev.logout();
    EXPECT_EQ(d.dev.m_relayMode, 0u);
  }
  // Each refusal needs a fresh device, because the previous one has lost its SDK object and would
  // ignore further statuses. Unlike "close" above, these statuses log the device out and block the
  // automatic login.
  for (const char* refusal : {"user or password error", "user no right", "max user", "user disabled",
                              "force close brower", "forbidden ip"}) {
    StartedDevice d;
    // This value comes back as the second argument of sendConnectStatus, which was false for the
    // device above that had never logged in.
    d.dev.m_loggedInBefore = true;
    QSignalSpy status(&d.dev, &DeviceIteminfo::sendConnectStatus);
    QSignalSpy closed(&d.dev, &DeviceIteminfo::DevLogout);
    SendStatus(d.dev, refusal);
    EXPECT_EQ(d.dev.m_dev, nullptr) << refusal;
    EXPECT_TRUE(d.dev.isNeedCloseAutoLogin()) << refusal;
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status[0][1].toBool(), true) << "lost after an earlier login";
    // Events after the logout are dropped.
    SendStatus(d.dev, "success");
    EXPECT_EQ(status.count(), 1);
  }
}

TEST(DeviceItem, DeviceLoginModeKeepsRefusedConnectionsAndTellsTheOperator) {
  qvtest::ScopedDeviceItemServices services;
  // The services and the mode are declared before the device, so they are destroyed after it and
  // still stand when its destructor logs out.
  qvtest::ScopedLoginMode mode(1);
  StartedDevice d;
  SendStatus(d.dev, "user or password error");
  EXPECT_NE(d.dev.m_dev, nullptr) << "device-login mode does not log out";
  EXPECT_TRUE(services->notices.isEmpty()) << "no notice before a first login";
  // Both conditions matter for the notice: the failed login before this line gave none, and the
  // "close" after it gives exactly one, since the whole list is compared.
  d.dev.m_loggedInBefore = true;
  SendStatus(d.dev, "close");
  EXPECT_EQ(services->notices, QStringList{QStringLiteral("#500")});
}

// The flags decide which password counts as default: the eight-digit text only with A, the empty
// one only with C or D. One digit less, or an empty password with A alone, is not a default. The
// login mode must not change any of these answers.
TEST(DeviceItem, DefaultPasswordRuleInBothLoginModes) {
  QVAppSettings* settings = QVAppSettings::instance();
  // The settings object is shared by the whole process, so the three flags are saved here and put
  // back at the end. The loop uses EXPECT rather than ASSERT, so a failed case still reaches the
  // restore.
  const bool a = settings->m_bEditionA, c = settings->m_bEditionC, d = settings->m_bEditionD;
  const struct {
    const char* password;
    bool editionA, editionC, editionD, isDefault;
  } cases[] = {
      {"58213796", true, false, false, true},   {"58213796", false, false, false, false},
      {"58213796", false, true, true, false},   {"5821379", true, false, false, false},
      {"", false, false, false, false},         {"", false, true, false, true},
      {"", false, false, true, true},           {"", true, false, false, false},
      {"admin", true, true, true, false},
  };
  for (int mode : {0, 1}) {
    qvtest::ScopedLoginMode login(mode);
    for (const auto& t : cases) {
      settings->m_bEditionA = t.editionA;
      settings->m_bEditionC = t.editionC;
      settings->m_bEditionD = t.editionD;
      DeviceIteminfo dev;
      dev.m_password = QString::fromLatin1(t.password);
      EXPECT_EQ(dev.IsDefaultPwd(), t.isDefault)
          << "mode " << mode << " '" << t.password << "' A" << t.editionA << " C" << t.editionC << " D" << t.editionD;
    }
  }
  settings->m_bEditionA = a;
  settings->m_bEditionC = c;
  settings->m_bEditionD = d;
}

// Login type 0 sends the address, the other types tried here send the P2P ID. "p2p type" is chosen
// separately: type 12 sends the ID and still says "ip". The OEM indexes 9 and -1 fall back to
// "default", so an index out of range must not be used for a lookup.
TEST(DeviceItem, LoginJsonNamesTheWayToTheDevice) {
  const struct {
    int loginType, oemIndex;
    const char *ipOrId, *p2pType, *oemType;
  } cases[] = {{0, 0, "10.0.0.5", "ip", "default"},
               {2, 2, "QV-P2P-1", "tutk", "wud"},
               {12, 9, "QV-P2P-1", "ip", "default"},
               {1, -1, "QV-P2P-1", "id", "default"}};
  for (const auto& c : cases) {
    DeviceIteminfo dev;
    dev.m_loginType = c.loginType;
    dev.m_oemIndex = c.oemIndex;
    dev.m_address = QStringLiteral("10.0.0.5");
    dev.m_p2pID = QStringLiteral("QV-P2P-1");
    dev.m_port = 6036;
    dev.m_user = QStringLiteral("admin");
    // The quote inside the password checks the escaping. If the JSON were joined from plain text,
    // the parse would fail, the object would be empty and every value below would be missing.
    dev.m_password = QStringLiteral("pa\"ss");
    const QJsonObject json = QJsonDocument::fromJson(dev.loginJson()).object();
    EXPECT_EQ(json.value("ip or id").toString(), QString::fromLatin1(c.ipOrId)) << c.loginType;
    EXPECT_EQ(json.value("p2p type").toString(), QString::fromLatin1(c.p2pType)) << c.loginType;
    EXPECT_EQ(json.value("oem type").toString(), QString::fromLatin1(c.oemType)) << c.oemIndex;
    EXPECT_EQ(json.value("media port").toInt(), 6036);
    EXPECT_EQ(json.value("password").toString(), QStringLiteral("pa\"ss"));
    EXPECT_EQ(json.value("ddns id server addr").toString(), QString());
  }
  // Several devices have been constructed by now, and the static lists must still hold 9 and 7
  // entries. A constructor that appended to them each time would fail here.
  DeviceIteminfo other;
  EXPECT_EQ(DeviceIteminfo::s_devtype.size(), 9);
  EXPECT_EQ(DeviceIteminfo::s_vendertype.size(), 7);
}

TEST(DeviceItem, TableOrderByColumn) {
  // The list to be sorted holds raw pointers, and this vector owns the objects. When it grows it
  // moves only the unique_ptrs, so pointers handed out earlier stay valid.
  std::vector<std::unique_ptr<DeviceIteminfo>> owned;
  auto make = [&](const char* name, const char* address, bool connected) {
    owned.push_back(std::make_unique<DeviceIteminfo>());
    owned.back()->m_name = QString::fromLatin1(name);
    owned.back()->m_address = QString::fromLatin1(address);
    owned.back()->m_connected = connected;
    return owned.back().get();
  };
  QList<DeviceIteminfo*> list{make("b", "10.0.0.10", true), make("a", "10.0.0.9", false),
                              make("c", "10.0.0.2", false), make("d", "cam.local", true)};
  auto names = [&](int column, bool ascending) {
    // The comparators read the column from this static member, so it must be set before the sort.
    // It keeps its last value after the test.
    DeviceIteminfo::Sortline = column;
    QList<DeviceIteminfo*> sorted = list;
    // Sort algorithms need a comparator that is false for equal keys. Swapping the arguments and
    // negating turns "y before or equal to x" into "x strictly before y": with equal keys the
    // comparator says true, so the lambda says false.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const DeviceIteminfo* x, const DeviceIteminfo* y) {
      // A strict order from the comparators (they answer true for equal keys).
      return ascending ? !DeviceIteminfo::AscendingtoData(y, x) : !DeviceIteminfo::DescendingtoData(y, x);
    });
    QString out;
    for (DeviceIteminfo* d : sorted) out += d->m_name;
    return out;
  };
  EXPECT_EQ(names(2, true), "abcd");
  EXPECT_EQ(names(2, false), "dcba");
  EXPECT_EQ(names(3, true), "cabd") << "numeric address order";
  // Devices a and c are offline, b and d connected, so the groups are "ac" and "bd". Descending
  // reverses both the groups and the names within them.
  EXPECT_EQ(names(6, true), "acbd") << "offline devices first, by name";
  EXPECT_EQ(names(6, false), "dbca");
  // Column 17 gives the same order as the name column.
  EXPECT_EQ(names(17, true), "abcd");
}

TEST(DeviceItem, ChannelStateByDeviceType) {
  // With 4 analog channels out of 8, the numbers 0 to 3 are analog and follow the connection,
  // while 4 is the first digital one and is asked from the model. The checks on 3 and 4 sit on
  // both sides of that limit.
  QJsonObject info{{"ChannelNum", 8}, {"AnalogChNum", 4}};
  DeviceIteminfo dev(true);
  dev.m_paramWrap->init(5, info, 0);  // no status records: the model answers -1
  dev.m_devInfo = info;
  dev.m_devType = 5;
  dev.m_connected = true;
  EXPECT_EQ(dev.getChState(0), 2);
  EXPECT_EQ(dev.getChState(3), 2);
  EXPECT_EQ(dev.getChState(4), dev.m_paramWrap->getChState(4)) << "digital channels from the model";
  dev.m_devInfo = QJsonObject{{"ChannelNum", 4}, {"AnalogChNum", 4}};
  EXPECT_EQ(dev.getChState(3), 2);
  dev.m_connected = false;
  EXPECT_EQ(dev.getChState(3), -1);
  // Channel 9 lies beyond both counts in m_devInfo, which shows that for this type neither the
  // channel number nor the model is consulted.
  dev.m_devType = 4;  // IP camera: the connection alone
  EXPECT_EQ(dev.getChState(9), -1);
  dev.m_connected = true;
  EXPECT_EQ(dev.getChState(9), 2);
}

TEST(DeviceItem, OwnChannelsAndTheirStates) {
  DeviceIteminfo dev(true);
  QList<qvChannelData*> out;
  dev.getChsForDev(out, -1);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(dev.getDevRemoteChannel(-1), nullptr);
  // In this mode the channels exist as soon as updateGroupChannels returns, so the test needs
  // neither a database nor a wait for channelRowsApplied.
  qvtest::ScopedLoginMode mode(1);
  dev.updateGroupChannels(4);
  ASSERT_EQ(dev.m_channels.size(), 4);
  // Channel numbers start at 0, so with four channels 4 is the first one past the end.
  // Out-of-range numbers, including -1 above, give a null pointer that callers must check.
  EXPECT_EQ(dev.getDevRemoteChannel(4), nullptr);
  dev.getChsForDev(out, 3);
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0]->m_no, 3u);
  EXPECT_EQ(out[0]->m_streamType, 1u);
  dev.m_devType = 4;
  dev.m_connected = true;
  dev.m_connState = 0;
  QSignalSpy open(&dev, &DeviceIteminfo::openPreviewForDevLogin);
  // Here -1 addresses all channels: channels 3 and 0 are both expected online below. Going online
  // emits openPreviewForDevLogin once, not once per channel, and the later change to offline emits
  // nothing.
  dev.updateChannelsStates(-1, 0, true);
  EXPECT_EQ(out[0]->m_previewStatus, qvChannelData::Online);
  EXPECT_TRUE(out[0]->m_online);
  EXPECT_EQ(open.count(), 1);
  dev.m_connected = false;
  dev.m_connState = 2;
  dev.updateChannelsStates(3, 0, true);
  EXPECT_EQ(out[0]->m_previewStatus, qvChannelData::Offline);
  EXPECT_EQ(dev.m_channels[0]->m_previewStatus, qvChannelData::Online) << "only channel 3";
  EXPECT_EQ(open.count(), 1);
}

// A count change changes the rows in one transaction: a failed insert
// leaves every row (deleted ones included) as it was.
TEST(DeviceItem, ChannelCountChangeIsOneTransaction) {
  qvtest::TestDatabase db;
  qvtest::ScopedDeviceItemServices services;
  // The test keeps its own reference to the shared table object so that it can switch the insert
  // failure on and off while the code under test uses the same object.
  auto links = std::make_shared<qvtest::TestRowTables>();
  qvtest::setRowTables(links);
  DeviceIteminfo dev;
  dev.m_name = QStringLiteral("Yard");
  dev.m_address = QStringLiteral("10.0.0.5");
  qvGroupData group;
  QVEquipmentTable table(nullptr, db.wrap());
  qvtest::DbEventRecorder events;
  table.addDevice(dev, group, &events);
  ASSERT_TRUE(events.waitFor(1));
  // The query is built only after addDevice has been answered, because it takes in the device and
  // group IDs that go with the stored rows.
  const QString count =
      QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1 AND GroupID = %2").arg(dev.m_ID).arg(dev.m_groupID);
  const QString alarms = QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig");
  // The rows are written on the database thread; the device object says
  // when its tree has followed.
  QSignalSpy applied(&dev, &DeviceIteminfo::channelRowsApplied);
  // The spy collects signals over the whole test, so it is cleared before each change. A true
  // result means only that the change has finished and nothing is pending. Whether it succeeded is
  // in the signal's first argument.
  auto apply = [&](int count) {
    applied.clear();
    dev.updateGroupChannels(count);
    return qvtest::waitUntil([&] { return !applied.isEmpty(); }) && !dev.channelRowsPending();
  };

  ASSERT_TRUE(apply(4));
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), count), "4");
  // Each channel has five alarm rows: 4 channels give 20, and the reduction to 2 below must leave
  // 10.
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), alarms), "20");
  EXPECT_EQ(services->channelsOf(dev.m_ID).size(), 4);

  // Six channels, but the insert of the fifth fails: nothing changes.
  links->failOnChannelName = QStringLiteral("#11625_Yard");
  // Going from 4 to 6 needs two new rows, and the first of them fails. The device still answers,
  // with false, and m_channelNum stays at 4. If it were raised to 6, the next login would see no
  // difference and never add the rows.
  ASSERT_TRUE(apply(6));
  EXPECT_FALSE(applied[0][0].toBool());
  EXPECT_EQ(dev.m_channelNum, 4u) << "the next login tries again";
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), count), "4");
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), alarms), "20");
  EXPECT_EQ(services->channelsOf(dev.m_ID).size(), 4);
  links->failOnChannelName.clear();

  ASSERT_TRUE(apply(2));
  EXPECT_EQ(dev.m_channelNum, 2u);
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), count), "2");
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), alarms), "10") << "the linkage rows of deleted channels go with them";
  EXPECT_EQ(services->channelsOf(dev.m_ID).size(), 2);

  // The tree refuses a new channel: its row stays, the object is deleted.
  services->refuseChannels = true;
  // The tree is updated after the rows are committed, so its refusal does not roll them back: the
  // database counts 3 channels, the tree 2.
  ASSERT_TRUE(apply(3));
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), count), "3");
  EXPECT_EQ(services->channelsOf(dev.m_ID).size(), 2);
  qvtest::setRowTables(nullptr);
}

// A device deleted while its channel rows wait for the database thread
// leaves no rows, whichever of the two jobs was submitted first (a late
// login's rows after the delete are refused: the device row is gone), and
// the answer that comes after the object is gone only frees the channels.
TEST(DeviceItem, DeviceDeletedWhileItsChannelRowsAreWrittenLeavesNoRows) {
  for (const bool rowsFirst : {true, false}) {
    SCOPED_TRACE(rowsFirst ? "rows job first" : "delete job first");
    qvtest::TestDatabase db;
    qvtest::ScopedDeviceItemServices services;
    auto links = std::make_shared<qvtest::TestRowTables>();
    qvtest::setRowTables(links);
    // The device is held by pointer because it must be destroyed in the middle of the test, while
    // its job is still waiting.
    auto dev = std::make_unique<DeviceIteminfo>();
    dev->m_name = QStringLiteral("Yard");
    dev->m_address = QStringLiteral("10.0.0.5");
    qvGroupData group;
    QVEquipmentTable table(nullptr, db.wrap());
    qvtest::DbEventRecorder events;
    table.addDevice(*dev, group, &events);
    ASSERT_TRUE(events.waitFor(1));
    // The ID is copied now because the tree is asked for it again at the end, when the device no
    // longer exists.
    const quint64 id = dev->m_ID;
    ASSERT_NE(id, 0u);

    // While the database thread is held, both jobs only queue up. That fixes their order and
    // guarantees that the device is gone before either one runs.
    qvtest::HeldDatabaseThread held(db.wrap());
    ASSERT_TRUE(held.waitHeld());
    QList<unsigned long long> groups{dev->m_groupID}, channels;
    if (rowsFirst) dev->updateGroupChannels(4);
    table.deleteDevice(id, groups, channels, &events);
    if (!rowsFirst) dev->updateGroupChannels(4);
    EXPECT_TRUE(dev->channelRowsPending());
    // Destroying the device before the release means the answer to its row job finds no receiver.
    // The code must then free the new channels without touching the device.
    dev.reset();
    held.release();
    // The first event belonged to addDevice, so the delete is the second one, at index 1.
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_TRUE(events.events.at(1).ok) << "the delete";
    // The delete event says nothing about the row job, which runs later when the delete was
    // submitted first. Draining the queue makes sure that job has finished too before the rows are
    // counted.
    ASSERT_TRUE(qvtest::drain(db.wrap()));
    EXPECT_FALSE(held.expired());
    for (const char* sql : {"SELECT COUNT(*) FROM TGroupChannel", "SELECT COUNT(*) FROM TChannelAlarmConfig",
                            "SELECT COUNT(*) FROM TChannelRight", "SELECT COUNT(*) FROM TDevice"})
      EXPECT_EQ(qvtest::sqlite3Value(db.path(), QString::fromLatin1(sql)), "0") << sql;
    EXPECT_TRUE(services->channelsOf(id).isEmpty());
    qvtest::setRowTables(nullptr);
  }
}

TEST(DeviceItem, RemoteRightsFromTheDeviceInformation) {
  DeviceIteminfo dev;
  QJsonArray twelve;
  for (int i = 1; i <= 12; ++i) twelve.append(i);
  // The values mix JSON types on purpose. 4294967295 does not fit a signed int, so
  // QJsonValue::toInt would return its default 0 instead. Keys left out, such as BackupChannel and
  // UserPlayBack, must read as 0 and false.
  dev.m_devInfo = QJsonObject{{"PreviewChannel", "15"},        {"PlayBackChannel", 3},
                              {"PtzControlChannel", 4294967295.0}, {"UserPreview", true},
                              {"UserBackup", false},           {"PreviewChannel_EX", QJsonArray{1, 2, 3}},
                              {"PtzControlChannel_Ex", twelve},  {"PtzControlChannel_EX", QJsonArray{9}}};
  const DevRemoteRightInfo r = dev.getDevRemoteRights();
  EXPECT_EQ(r.PreviewChannel, 15u) << "a numeric text counts";
  EXPECT_EQ(r.PlayBackChannel, 3u);
  EXPECT_EQ(r.BackupChannel, 0u);
  EXPECT_EQ(r.PtzControlChannel, 0xFFFFFFFFu);
  EXPECT_TRUE(r.UserPreview);
  EXPECT_FALSE(r.UserPlayBack);
  // A short array fills the first words and the rest must be zero: three entries leave five zeros.
  EXPECT_EQ(std::vector<quint32>(r.PreviewChannelEx, r.PreviewChannelEx + 8),
            (std::vector<quint32>{1, 2, 3, 0, 0, 0, 0, 0}));
  // Twelve entries must stop at the eighth, or the copy would run past the array. The other
  // spelling of the key holds 9, so a lookup by the wrong one would show up in the first word.
  EXPECT_EQ(std::vector<quint32>(r.PtzControlChannelEx, r.PtzControlChannelEx + 8),
            (std::vector<quint32>{1, 2, 3, 4, 5, 6, 7, 8}))
      << "at most eight words, from the lower-case x key";
}

TEST(DeviceItem, FirmwareOffersAreStoredByTheAutomaticCheckAndShownOnce) {
  qvtest::ScopedDeviceItemServices services;
  DeviceIteminfo dev(true);
  auto ftpAnswer = [](int n) {
    return QJsonObject{{"msgType", "getFtpUpgradeInfo"}, {"data", QJsonObject{{"NewFtpUpgradeFile", n}}}};
  };
  // With this flag set an offer is only stored, and no dialog opens until ishasUpgrade is called.
  // That call shows the offer and uses it up, so the second call returns false.
  dev.m_upgrade.m_autoCheck = true;
  dev.m_upgrade.m_ftp = true;
  emit dev.FtpUpgradeData(ftpAnswer(1));  // wired to recvFtpUpgradeInfo in the account mode
  EXPECT_EQ(dev.m_upgradeState, 1);
  EXPECT_EQ(services->connectStatusUpdates, 1) << "the device table repaints the upgrade cell";
  EXPECT_TRUE(services->dialogs.empty());
  EXPECT_TRUE(dev.ishasUpgrade());
  ASSERT_EQ(services->dialogs.size(), 1u);
  EXPECT_TRUE(services->dialogs[0].deviceVariant);
  EXPECT_EQ(services->dialogs[0].labels.value(0), QStringLiteral("#574"));
  EXPECT_FALSE(dev.ishasUpgrade());
  // A manual check's answer without an offer is shown at once.
  services->whileWaiting = [&] {
    dev.stopWaitForDialg();  // as the answer's event does
    dev.recvFtpUpgradeInfo(ftpAnswer(0));
  };
  // The call blocks in the waiting dialog, and the fake runs whileWaiting in its place. The hook
  // therefore plays the device's answer before upgradeDev returns. It is cleared afterwards so
  // that later waits do not repeat it.
  dev.upgradeDev(false);
  EXPECT_EQ(services->waitDialogsShown, 1);
  services->whileWaiting = nullptr;
  ASSERT_EQ(services->dialogs.size(), 2u);
  EXPECT_EQ(services->dialogs[1].info, QStringLiteral("#549"));
  dev.recvFtpUpgradeInfo(QJsonObject{{"msgType", "other"}});
  EXPECT_EQ(services->dialogs.back().info, QStringLiteral("#549")) << "another message is no offer";

  // HTTP: equal versions are not stored; a newer one is.
  const QJsonObject same{{"OldVersion", "V1"}, {"NewVersion", "V1"}, {"model", "NVR"}, {"message", "m"}};
  const QJsonObject newer{{"OldVersion", "V1"}, {"NewVersion", "V2"}, {"model", "NVR"}, {"message", "m"}};
  dev.m_upgrade.m_autoCheck = true;
  dev.m_upgrade.m_ftp = false;
  // The stored offer is emptied so that the HTTP part starts without anything left from the FTP
  // part.
  dev.m_upgrade.m_offer = QJsonObject();
  dev.recvUpgradeInfo(same);
  EXPECT_EQ(dev.m_upgradeState, 2);
  const int repaints = services->connectStatusUpdates;
  dev.recvUpgradeInfo(newer);
  EXPECT_EQ(dev.m_upgradeState, 1);
  EXPECT_EQ(services->connectStatusUpdates, repaints + 1);
  const size_t shown = services->dialogs.size();
  EXPECT_TRUE(dev.ishasUpgrade());
  ASSERT_EQ(services->dialogs.size(), shown + 1);
  EXPECT_FALSE(services->dialogs.back().deviceVariant);
  EXPECT_EQ(services->dialogs.back().labels,
            (QStringList{"The current device type is NVR", "#571", "#572", "m"}));
  // The test has not touched m_autoCheck since the offer, yet this answer is shown at once, while
  // the same one was silent above. The automatic check is thus over once its offer has been shown.
  dev.recvUpgradeInfo(same);
  EXPECT_EQ(services->dialogs.back().info, QStringLiteral("#569"));

  qvtest::ScopedLoginMode mode(1);
  QSignalSpy byDevLogin(&dev, &DeviceIteminfo::upgradeByDevLogin);
  dev.recvUpgradeInfo(newer);
  EXPECT_EQ(byDevLogin.count(), 1);
  // The two dialogs since the count was taken are the offer and the "#569" message. In this mode
  // the newer version adds none, because it goes out as the upgradeByDevLogin signal.
  EXPECT_EQ(services->dialogs.size(), shown + 2);
}

TEST(DeviceItem, StatusQueriesWithinTheDelayAreMerged) {
  DeviceIteminfo dev(true);
  dev.queryDevStatusReq();
  ASSERT_NE(dev.m_statusTimer, nullptr);
  // The pointer is kept so that the later calls can be shown to reuse this timer. A restart would
  // push the query back each time, and a steady flow of requests could delay it endlessly.
  QTimer* timer = dev.m_statusTimer;
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), DeviceIteminfo::kStatusQueryDelayMs);
  const int remaining = timer->remainingTime();
  dev.queryDevStatusReq();
  dev.queryDevStatusReq();
  EXPECT_EQ(dev.m_statusTimer, timer);
  EXPECT_LE(timer->remainingTime(), remaining) << "not restarted";
  dev.logout();
  EXPECT_FALSE(timer->isActive()) << "logout stops it";
}

TEST(DeviceItem, DiskAlarmsAndChannelAlarmsAreForwarded) {
  qvtest::ScopedDeviceItemServices services;
  DeviceIteminfo dev(true);
  dev.m_name = QStringLiteral("Gate");
  // Statuses 1, 3 and 9 share the text "#78", so a value without its own text still gives a
  // complete row: time, device name, "#71" and the status text.
  const struct {
    int status;
    const char* text;
  } cases[] = {{0, "#102"}, {1, "#78"}, {2, "#103"}, {3, "#78"}, {4, "#98"}, {5, "#26"}, {9, "#78"}};
  for (const auto& c : cases) {
    emit dev.m_paramWrap->updateHddStatus(QJsonObject{{"HddStatus", c.status}, {"AlarmTime", "2026-01-02 03:04:05"}});
    ASSERT_FALSE(services->urgent.empty());
    EXPECT_EQ(services->urgent.back(), (QStringList{"2026-01-02 03:04:05", "Gate", "#71", c.text})) << c.status;
  }
  emit dev.m_paramWrap->updateChAlaram(3, 191, 1, DateTime{});
  ASSERT_EQ(services->alarms.size(), 1u);
  EXPECT_EQ(services->alarms[0].ch, 3u);
  services.setAlarmDistributor(false);
  emit dev.m_paramWrap->updateChAlaram(3, 191, 0, DateTime{});
  EXPECT_EQ(services->alarms.size(), 1u) << "dropped without a distributor";
  services.setAlarmDistributor(true);
  // Each login mode takes disk alarms from one signal only: updateHddStatus in the account mode,
  // updateHddAlarm in the other. Handling both in one mode would report the same alarm twice.
  emit dev.m_paramWrap->updateHddAlarm(1, 2, DateTime{});
  EXPECT_EQ(services->hddAlarms, 0) << "account mode: the disk alarm goes through the status report";
  emit dev.m_paramWrap->videoLossReq(true, 2);
  EXPECT_EQ(services->videoLosses, 1);

  qvtest::ScopedLoginMode mode(1);
  const size_t urgent = services->urgent.size();
  emit dev.m_paramWrap->updateHddStatus(QJsonObject{{"HddStatus", 2}});
  EXPECT_EQ(services->urgent.size(), urgent);
  emit dev.m_paramWrap->updateHddAlarm(1, 2, DateTime{});
  EXPECT_EQ(services->hddAlarms, 1);
}

TEST(DeviceItem, P2pIdConflictLogsOutADeviceThatLogsInByThatId) {
  qvtest::ScopedDeviceItemServices services;
  DeviceIteminfo owner;
  owner.m_name = QStringLiteral("Owner");
  owner.m_p2pID = QStringLiteral("UID-1");
  services->devices.insert(1, &owner);
  // The reported ID already belongs to the owner in both rounds. With login type 0 the device does
  // not connect by that ID and stays logged in, with type 1 it is logged out.
  for (int loginType : {0, 1}) {
    StartedDevice d;
    d.dev.m_loginType = loginType;
    d.dev.m_p2pID = QStringLiteral("UID-0");
    services->devices.insert(7, &d.dev);
    QSignalSpy changes(&d.dev, &DeviceIteminfo::updateChannelNumAndDevType);
    const QByteArray reply = R"({"DeviceType":"NVR-8","P2pUID":"UID-1"})";
    QDevDataEvent event(EVT_PARAM_QUERY_RESULT, 502, 0, reply.constData(), nullptr);
    QCoreApplication::sendEvent(&d.dev, &event);
    EXPECT_EQ(d.dev.m_equipmentType, QStringLiteral("NVR-8"));
    EXPECT_EQ(d.dev.m_p2pID, QStringLiteral("UID-0")) << "the stored ID stays";
    ASSERT_FALSE(services->urgent.empty());
    // The row carries the name of the reporting device, which was never set here, and not "Owner".
    EXPECT_EQ(services->urgent.back().value(1), QString());
    EXPECT_EQ(services->urgent.back().value(2), QStringLiteral("#567"));
    EXPECT_EQ(d.dev.m_dev == nullptr, loginType != 0) << loginType;
    ASSERT_EQ(changes.count(), 1);
    // The second argument tells whether the P2P ID was taken over: false here because of the
    // conflict, true below for the unused "UID-9".
    EXPECT_FALSE(changes[0][1].toBool());
    // The device dies at the end of this round, so its pointer must leave the map first.
    services->devices.remove(7);
  }
  StartedDevice d;
  const QByteArray reply = R"({"DeviceType":"NVR-8","P2pUID":"UID-9"})";
  QDevDataEvent event(EVT_PARAM_QUERY_RESULT, 502, 0, reply.constData(), nullptr);
  QSignalSpy changes(&d.dev, &DeviceIteminfo::updateChannelNumAndDevType);
  QCoreApplication::sendEvent(&d.dev, &event);
  EXPECT_EQ(d.dev.m_p2pID, QStringLiteral("UID-9"));
  EXPECT_TRUE(d.dev.m_hasP2pId);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_TRUE(changes[0][1].toBool());
}

// A firmware answer that arrives while the waiting dialog runs closes it
// before the answer is handled.
TEST(DeviceItem, RemoteTestAnswerClosesTheWaitingDialog) {
  qvtest::ScopedDeviceItemServices services;
  StartedDevice d;
  QSignalSpy answers(&d.dev, &DeviceIteminfo::FtpUpgradeData);
  services->whileWaiting = [&] {
    // The event is posted, not sent, so that it arrives through the event loop while the device is
    // waiting. Qt owns a posted event and deletes it, which is why it is created with new.
    QCoreApplication::postEvent(&d.dev, new QDevDataEvent(EVT_REMOTE_TEST_RESULT, 626, 0, R"({"status":3})", nullptr));
  };
  d.dev.startWaitForDialg(nullptr);  // returns once the answer closed it
  EXPECT_EQ(services->waitDialogsShown, 1);
  EXPECT_EQ(services->waitDialogsClosed, 1);
  EXPECT_FALSE(d.dev.m_waitTimer->isActive());
  ASSERT_EQ(answers.count(), 1);
  EXPECT_EQ(qvUpgrade::analysisData(answers[0][0].toJsonObject()), 3);
  d.dev.stopWaitForDialg();  // without a dialog: nothing
  EXPECT_EQ(services->waitDialogsClosed, 1);
}

TEST(DeviceItem, FaceMessagesGoWhereTheyBelong) {
  qvtest::ScopedDeviceItemServices services;
  StartedDevice d;
  QSignalSpy link(&d.dev, &DeviceIteminfo::faceLinkStatus);
  QSignalSpy web(&d.dev, &DeviceIteminfo::faceWebParam);
  QSignalSpy ftp(&d.dev, &DeviceIteminfo::FtpUpgradeData);
  auto send = [&](const char* text) {
    QDevDataEvent event(EVT_FACE_OP_DATA, text, &d.dev);
    QCoreApplication::sendEvent(&d.dev, &event);
  };
  // Messages are told apart by msgType, then by MsgId, and one with neither is taken as a link
  // status. Each of the five valid messages must reach exactly one receiver.
  send(R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":0}})");
  EXPECT_EQ(ftp.count(), 1);
  send(R"({"msgType":"x","data":{"MsgId":"VMS_AddFace"}})");
  EXPECT_EQ(services->faceObjectEvents, 1);
  send(R"({"status":"success"})");
  EXPECT_EQ(link.count(), 1);
  EXPECT_EQ(d.dev.m_faceLinkStatus.value("status").toString(), QStringLiteral("success"));
  send(R"({"msgType":"x","data":{"MsgId":"PicPlayBack_Query"}})");
  EXPECT_EQ(services->picObjectEvents, 1);
  send(R"({"msgType":"x","data":{"MsgId":"Other"}})");
  EXPECT_EQ(web.count(), 1);
  send("{not json");
  send(R"({"data":{}})");
  // The sum is still 5, so the broken text and the object without a msgType or status reached
  // nobody.
  EXPECT_EQ(services->faceObjectEvents + services->picObjectEvents + link.count() + web.count() + ftp.count(), 5);
  EXPECT_FALSE(d.dev.sendFaceParam("{}", 2)) << "no face session";
}

// Events the old connection posted before its logout are not taken for
// news of the next login.
TEST(DeviceItem, EventsOfAnEndedConnectionDoNotReachTheNextLogin) {
  qvtest::ScopedDeviceItemServices services;
  StartedDevice d;
  QSignalSpy status(&d.dev, &DeviceIteminfo::sendConnectStatus);
  QCoreApplication::postEvent(&d.dev, new QDevDataEvent(EVT_DEV_LOGIN_STATUS, R"({"status":"close"})", &d.dev));
  d.dev.logout();
  // The new SDK object matters: with m_dev null the event would be dropped anyway. Now a null
  // check alone is not enough, and the queued "close" must be removed or recognised as belonging
  // to the ended connection.
  d.dev.m_dev = devBase::createDev(0);  // the next login's SDK object
  QCoreApplication::processEvents();
  EXPECT_EQ(status.count(), 0);
}
