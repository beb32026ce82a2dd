// The service registry over stand-in services registered by interface: what
// it makes in each login mode (and never twice), the start-up chain of loads
// ending in exactly one event 1039, and its shared icons and conversions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "core/CoreTestSupport.h"
#include "core/RegistryFakes.h"
#include "core/accounts/QVUser.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVStateIcons.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settings/QVSettingsStore.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "events/CustomEvents.h"

namespace {

using qvtest::registryCalls;

class ServiceLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standIns = std::make_unique<qvtest::RegistryStandIns>();
    QVSessionState::setLoginType(0);
    // Cleared last, so a test's list starts with the calls the test itself causes.
    registryCalls().clear();
  }
  void TearDown() override {
    Model_ServiceLocator::setCurUser(nullptr);
    standIns.reset();
    QVSessionState::setLoginType(0);
  }

  // Lets every posted event be delivered.
  static void settle() { QCoreApplication::sendPostedEvents(); }

  std::unique_ptr<qvtest::RegistryStandIns> standIns;
};

TEST_F(ServiceLocatorTest, AccountModeMakesEveryServiceOnceWithTheRegistryAsParent) {
  Model_ServiceLocator registry;
  registry.createUserServices();
  registry.createServices();
  const int made = standIns->made;
  registry.createUserServices();
  registry.createServices();
  EXPECT_EQ(standIns->made, made) << "a second call makes nothing";

  using S = Model_ServiceLocator;
  EXPECT_NE(S::service<QVAccountModelApi>(), nullptr);
  EXPECT_NE(S::serviceObject<QVDevForCMSLogins>(), nullptr);
  ASSERT_NE(S::getDevForDevLogin(), nullptr);
  // As a child of the registry the device is deleted together with it, so a pointer from this
  // getter must not outlive the registry.
  EXPECT_EQ(S::getDevForDevLogin()->parent(), &registry);
  ASSERT_NE(S::serviceObject<QVNoticeApi>(), nullptr);
  // Unlike the style sheet and the tree it has no QObject parent, so its lifetime does not hang on
  // the registry's list of children. The same holds for the splash screen.
  EXPECT_EQ(S::serviceObject<QVNoticeApi>()->parent(), nullptr);
  EXPECT_EQ(S::serviceObject<QVStyleSheet>()->parent(), &registry);
  EXPECT_EQ(S::groupTree()->parent(), &registry);
  EXPECT_NE(S::deviceListApi(), nullptr);
  EXPECT_NE(S::serviceObject<QVOnlineDevicesModel>(), nullptr);
  EXPECT_NE(S::service<QVEmapApi>(), nullptr);
  EXPECT_NE(S::alarmDistributorApi(), nullptr);
  EXPECT_NE(S::serviceObject<QVCruisePlans>(), nullptr);
  EXPECT_NE(S::service<QVFaceOperateApi>(), nullptr);
  EXPECT_NE(S::serviceObject<QVPictureReplyApi>(), nullptr);
  EXPECT_NE(S::serviceObject<QVLocalRecordFileInfosMng>(), nullptr);
  EXPECT_NE(S::service<QVRecordPlanApi>(), nullptr);
  EXPECT_NE(S::serviceObject<qvLocalTreeModel>(), nullptr);
  ASSERT_NE(S::serviceObject<QvSplashScreen>(), nullptr);
  EXPECT_EQ(S::serviceObject<QvSplashScreen>()->parent(), nullptr);
  // The getters of the services' own classes answer only for those classes.
  EXPECT_EQ(S::service<qvTreeModel>(), nullptr) << "a stand-in is no group tree model";
  EXPECT_EQ(S::service<QVCruisePlans>(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::getPicList().size(), 6);
  EXPECT_EQ(Model_ServiceLocator::getBivorPicList().size(), 8);

  Model_ServiceLocator::initUserServices();
  ASSERT_NE(Model_ServiceLocator::noticeApi(), nullptr);
  Model_ServiceLocator::noticeApi()->notify(QVNoticeType::Failure, QStringLiteral("saved"));
  // The list has just these two entries, so making the services called none of the recorded
  // functions.
  EXPECT_EQ(registryCalls(), (QStringList{"users.InitData", "notice saved"}));
}

TEST_F(ServiceLocatorTest, DeviceLoginModeLeavesTheAccountModelsUnmade) {
  // Must come before the create calls, since the login mode decides there which services are made.
  QVSessionState::setLoginType(1);
  Model_ServiceLocator registry;
  registry.createUserServices();
  registry.createServices();
  using S = Model_ServiceLocator;
  // These four are null in this mode, so code that runs in both modes must check them before use.
  EXPECT_EQ(S::deviceListApi(), nullptr);
  EXPECT_EQ(S::serviceObject<QVOnlineDevicesModel>(), nullptr);
  EXPECT_EQ(S::service<QVEmapApi>(), nullptr);
  EXPECT_EQ(S::groupTree(), nullptr);
  EXPECT_NE(S::alarmDistributorApi(), nullptr);
  EXPECT_NE(S::serviceObject<QVCruisePlans>(), nullptr);
  EXPECT_NE(S::serviceObject<QVLocalRecordFileInfosMng>(), nullptr);
  EXPECT_NE(S::service<QVRecordPlanApi>(), nullptr);
  EXPECT_NE(S::getDevForDevLogin(), nullptr);
}

// A service of its own class that also answers to an interface.
class LocatorTestFace {
 public:
  // Gives the class a virtual function, without which no dynamic cast could start from this
  // interface.
  virtual ~LocatorTestFace() = default;
};
// The interface itself is no QObject. Asking for the object by the interface must therefore lead
// back to the service that stands behind it.
class LocatorTestService : public QObject, public LocatorTestFace {};

TEST_F(ServiceLocatorTest, AServiceObjectAnswersToEveryFaceOfItsService) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  auto service = std::make_shared<LocatorTestService>();
  // The first type is the key under which the service is kept and later removed; the second is a
  // further interface it answers to.
  registry.install<LocatorTestService, LocatorTestFace>(service);
  EXPECT_EQ(Model_ServiceLocator::serviceObject<LocatorTestService>(), service.get()) << "by its key";
  EXPECT_EQ(Model_ServiceLocator::serviceObject<LocatorTestFace>(), service.get()) << "by its interface";
  // The interface is the second base class, so its address can differ from the object's. The cast
  // gives the adjusted pointer to compare with.
  EXPECT_EQ(Model_ServiceLocator::service<LocatorTestFace>(), static_cast<LocatorTestFace*>(service.get()));
  // Removing the key takes the interface away as well, so no lookup is left pointing at the
  // service.
  registry.remove<LocatorTestService>();
  EXPECT_EQ(Model_ServiceLocator::serviceObject<LocatorTestFace>(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::serviceObject<LocatorTestService>(), nullptr);
}

TEST_F(ServiceLocatorTest, GettersAreNullOnceTheRegistryIsGone) {
  {
    // The inner block ends the registry's life before the getters are asked. They are static and
    // can be called without a registry, so they must answer null instead of a stale pointer.
    Model_ServiceLocator registry;
    registry.createUserServices();
    registry.createServices();
  }
  EXPECT_EQ(Model_ServiceLocator::serviceObject<QVStyleSheet>(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::service<QVAccountModelApi>(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::groupTree(), nullptr);
}

// Each load answers with an event that starts the next step, so the order of the recorded calls is
// the order of the chain. The device list, tree, plans and maps load first, then the tree and map
// contents are built, and the tree model comes last.
TEST_F(ServiceLocatorTest, StartUpChainRunsEachStepInOrderAndPostsOneServicesReady) {
  Model_ServiceLocator registry;
  registry.createUserServices();
  registry.createServices();
  qvtest::FakeMainWindow window;
  Model_ServiceLocator::setMainWnd(&window);
  qvtest::FakeMainWindow second;
  Model_ServiceLocator::setMainWnd(&second);  // the first window stays

  registry.initServices();
  // The chain runs through the event loop, so the test has to wait. An ASSERT, because the checks
  // below make no sense for a chain that never ended.
  ASSERT_TRUE(qvtest::waitUntil([&] { return window.servicesReady > 0; }));
  // Delivers whatever is still queued. A second ready event would otherwise arrive after the count
  // of 1 had been checked.
  settle();
  const QStringList expected = {"alarm.readAlarmConfig",
                                "devices.InitData",
                                "tree.InitData",
                                "plans.init",
                                "emap.init",
                                "devices.InitListParam",
                                "tree.copyGroupData(own,1)",
                                "tree.copyChannelData",
                                "tree.initTreeForRecordStategyIDs",
                                "emap.createList",
                                "emap.initChMap",
                                "main.openSubWindow(0)",
                                "devices.LoginAllDevice",
                                "tree.initModel"};
  EXPECT_EQ(registryCalls(), expected);
  EXPECT_EQ(window.servicesReady, 1);
  EXPECT_EQ(second.servicesReady, 0);
  auto* tree = Model_ServiceLocator::service<qvtest::TreeStandIn>();
  ASSERT_NE(tree, nullptr);
  // Guards the access to index 1 below, which needs two plans.
  ASSERT_EQ(tree->plansTaken.size(), 2);
  EXPECT_EQ(tree->plansTaken.at(1).channelId, 9u);
}

TEST_F(ServiceLocatorTest, OnlyLoadEventsAreActedOn) {
  Model_ServiceLocator registry;
  registry.createUserServices();
  registry.createServices();
  qvtest::FakeMainWindow window;
  Model_ServiceLocator::setMainWnd(&window);  // kept from an earlier test when one ran first
  // Six event types with four operations each make 24 events. Operation 3 is left out of the list;
  // none of the others may start a step of the chain.
  for (int type : {int(EVT_DEVICE_TABLE_RESULT), int(EVT_GROUPS_LOADED), int(EVT_GROUP_CHANNELS_RESULT),
                   int(EVT_RECORD_PLANS_LOADED), int(EVT_EMAPS_RESULT), int(EVT_EMAP_OBJECTS_LOADED)}) {
    for (int op : {0, 1, 2, 4}) qvPostDataBaseEvent(type, op, true, &registry);
  }
  // Has a load event's type number but is a plain QEvent, so the type alone must not lead to a
  // cast to the result class. Qt deletes the event after delivery, hence the new.
  QCoreApplication::postEvent(&registry, new QEvent(QEvent::Type(EVT_EMAP_OBJECTS_LOADED)));  // not a result
  settle();
  EXPECT_TRUE(registryCalls().isEmpty()) << registryCalls().join(' ').toStdString();
}

// Channel numbers count from 0 and names from 1. With 4 analog channels, numbers 0 to 3 are analog
// and the rest are IP channels with a count of their own: 3 becomes A4, and 5 becomes IP2 (5 - 4 +
// 1).
TEST_F(ServiceLocatorTest, ChannelNamesFollowTheAnalogCountOfTheDevice) {
  setTextLookup([](int id) { return id == 1161 ? QStringLiteral("A") : QStringLiteral("IP"); });
  Model_ServiceLocator registry;
  registry.createUserServices();
  registry.createServices();
  DeviceIteminfo device;
  device.m_ID = 12;
  device.m_analogChNum = 4;
  device.m_factoryType = 2;
  auto* devices = Model_ServiceLocator::service<qvtest::DeviceListStandIn>();
  ASSERT_NE(devices, nullptr);
  devices->devices.insert(12, &device);
  qvChannelData channel;
  channel.m_deviceID = 12;
  channel.m_no = 3;
  EXPECT_EQ(Model_ServiceLocator::getChName(&channel), QStringLiteral("A4"));
  channel.m_no = 5;
  EXPECT_EQ(Model_ServiceLocator::getChName(&channel), QStringLiteral("IP2"));
  EXPECT_EQ(Model_ServiceLocator::getChFactoryType(&channel), 2);
  // Asked twice with only the vendor changed: 2 has no zoom, 3 has it.
  EXPECT_FALSE(Model_ServiceLocator::isSupportVideoZoom(&channel));
  device.m_factoryType = 3;
  EXPECT_TRUE(Model_ServiceLocator::isSupportVideoZoom(&channel));
  channel.m_deviceID = 13;  // no such device
  // With no device to ask, the vendor is 4, the same answer as for a null channel, and zoom is
  // refused.
  EXPECT_EQ(Model_ServiceLocator::getChFactoryType(&channel), 4);
  EXPECT_FALSE(Model_ServiceLocator::isSupportVideoZoom(&channel));
  EXPECT_EQ(Model_ServiceLocator::getChFactoryType(nullptr), 4);
  setTextLookup(nullptr);
}

TEST_F(ServiceLocatorTest, SetCurUserReplacesTheRightsObject) {
  QVUser first;
  QVUser second;
  Model_ServiceLocator::setCurUser(&first);
  using Rights = qvtest::UserRightStandIn;
  Rights* firstRights = Model_ServiceLocator::service<Rights>();
  ASSERT_NE(firstRights, nullptr);
  EXPECT_EQ(firstRights->m_user, &first);
  EXPECT_EQ(Model_ServiceLocator::curUserRightApi(), firstRights);
  // Counts the rights objects alive at the moment. It must still be 1 after the change of user,
  // which rules out both a leftover and a delayed deletion.
  EXPECT_EQ(Rights::s_alive, 1);
  Model_ServiceLocator::setCurUser(&second);
  EXPECT_EQ(Model_ServiceLocator::getCurUser(), &second);
  EXPECT_EQ(Model_ServiceLocator::service<Rights>()->m_user, &second);
  EXPECT_EQ(Rights::s_alive, 1) << "the former rights object is deleted at once";
}

TEST_F(ServiceLocatorTest, FillDevParamStoresTheAddressWithoutBlanks) {
  Model_ServiceLocator registry;
  registry.createUserServices();
  // Blanks go from the address, at its ends and inside it. User and password keep theirs, since a
  // blank can be part of either.
  registry.fillDevParam(QStringLiteral(" 127.0. 0.1 "), 34567, QStringLiteral(" admin"), QStringLiteral("pass word"));
  const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  EXPECT_EQ(device->m_address, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(device->m_p2pID, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(device->m_port, 34567);
  EXPECT_EQ(device->m_user, QStringLiteral(" admin"));
  EXPECT_EQ(device->m_password, QStringLiteral("pass word"));
  EXPECT_EQ(device->m_loginType, 0);
  EXPECT_EQ(device->m_factoryType, 0);
  // Fills the same device object again, so the pointer taken above still shows the new values. The
  // blank goes from an ID as well, and the login type changes from 0 to 1.
  registry.fillDevParam(QStringLiteral("QV 1234ABCD"), 0, QString(), QString());
  EXPECT_EQ(device->m_address, QStringLiteral("QV1234ABCD"));
  EXPECT_EQ(device->m_loginType, 1);
}

TEST_F(ServiceLocatorTest, RepairDbRunsTheRepairOnTheDatabaseThreadAndWaits) {
  qvtest::TestDatabase db;
  // Returns only when the repair is over, so the results can be read on the next lines without
  // waiting.
  Model_ServiceLocator::repairDB(db.wrap());
  EXPECT_EQ(standIns->repair->repairs, 1);
  EXPECT_TRUE(standIns->repair->repairHadQuery);
  EXPECT_NE(standIns->repair->repairThread, QThread::currentThread());
}

// ---- shared icons and conversions ----

class SharedFunctionsTest : public ServiceLocatorTest {
 protected:
  void SetUp() override {
    ServiceLocatorTest::SetUp();
    registry = std::make_unique<Model_ServiceLocator>();
    registry->createServices();
  }
  std::unique_ptr<Model_ServiceLocator> registry;
};

// Copies of one icon share a cache key, so equal keys mean the same icon of the set. Two null
// icons would both have key 0 and match, which the check for 0 prevents.
bool sameIcon(const QIcon& a, QVStateIcons::Icon b) {
  const quint64 expected = QVStateIcons::icon(b).cacheKey();  // 0 before the set is built
  return expected != 0 && static_cast<quint64>(a.cacheKey()) == expected;
}

TEST_F(SharedFunctionsTest, ChannelIconsByStateAndKind) {
  using I = QVStateIcons;
  // One row per channel state, with the icon for kind 0 (plain) and for kind 1 (dome). States
  // outside 0 to 10, such as 99 and -1, get the icons of state 5.
  struct Case {
    int status;
    I::Icon plain;
    I::Icon dome;
  };
  const Case cases[] = {
      {0, I::ChOffline, I::BallChOffline},           {1, I::ChOnline, I::BallChOnline},
      {2, I::ChOnlinePlay, I::BallChOnlinePlay},     {3, I::ChOfflinePlay, I::BallChOfflinePlay},
      {4, I::ChAlarm, I::BallChAlarm},               {5, I::ChAlarmPlay, I::BallChAlarmPlay},
      {6, I::ChSleep, I::BallChSleep},               {7, I::ChLocalRecOnline, I::BallChLocalRecOnline},
      {8, I::ChLocalRecOffline, I::BallChLocalRecOffline}, {9, I::ChOnlineMap, I::BallChOnlineMap},
      {10, I::ChOfflineMap, I::BallChOfflineMap},    {99, I::ChAlarmPlay, I::BallChAlarmPlay},
      {-1, I::ChAlarmPlay, I::BallChAlarmPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_TRUE(sameIcon(I::channel(c.status, 0), c.plain));
    EXPECT_TRUE(sameIcon(I::channel(c.status, 1), c.dome));
  }
  // Groups count the other way round from channels: 0 is online and 1 is offline here, while
  // channel state 0 is offline.
  EXPECT_TRUE(sameIcon(I::group(0), I::GrpOnline));
  EXPECT_TRUE(sameIcon(I::group(1), I::GrpOffline));
  EXPECT_TRUE(sameIcon(I::group(7), I::GrpAlarm));
  EXPECT_TRUE(sameIcon(I::channelOnline(true, 0), I::ChOnline));
  // Kind 2 gets the dome icon too, so the plain one is not the answer for kinds other than 1.
  EXPECT_TRUE(sameIcon(I::channelOnline(false, 2), I::BallChOffline));
  // The position in this array is the colour number, so the order matters. A number outside 0 to
  // 6, such as 42, gives red.
  const I::Icon colours[] = {I::RedColour,    I::GreenColour, I::GrayColour, I::BlackColour,
                             I::YellowColour, I::BlueColour,  I::WhiteColour};
  for (int colour = 0; colour <= 6; ++colour) EXPECT_TRUE(sameIcon(I::colour(colour), colours[colour]));
  EXPECT_TRUE(sameIcon(I::colour(42), I::RedColour));
}

TEST_F(SharedFunctionsTest, LayoutIconsCoverLayoutsZeroToSeventeen) {
  EXPECT_EQ(Model_ServiceLocator::getViewPicPath(0), pngResUrl(QStringLiteral("view/layout1_2")));
  EXPECT_EQ(Model_ServiceLocator::getViewPicPath(6), pngResUrl(QStringLiteral("view/layout10_1")));
  EXPECT_EQ(Model_ServiceLocator::getViewPicPath(17), pngResUrl(QStringLiteral("view/layout128")));
  EXPECT_EQ(Model_ServiceLocator::getViewPicPathEx(8), pngResUrl(QStringLiteral("cruise/Cruise_13-1")));
  EXPECT_EQ(Model_ServiceLocator::getViewPicPathEx(17), pngResUrl(QStringLiteral("cruise/Cruise_128")));
  // The values just outside the range on both sides, and one far off. The answer is an empty path,
  // not the icon of the nearest layout.
  for (int outside : {-1, 18, 1000}) {
    EXPECT_TRUE(Model_ServiceLocator::getViewPicPath(outside).isEmpty());
    EXPECT_TRUE(Model_ServiceLocator::getViewPicPathEx(outside).isEmpty());
  }
}

TEST_F(SharedFunctionsTest, VideoMaxSizeFromTheFileSizeSetting) {
  QVAppSettings* settings = QVAppSettings::instance();
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  const QString key = settings->maxSize.key();
  // Settings 0 to 3 give (n + 1) * 1024, so 2 gives 3072. Other numbers give 512.
  const std::pair<int, int> cases[] = {{0, 1024}, {1, 2048}, {2, 3072}, {3, 4096}, {4, 512}, {-1, 512}};
  for (const auto& [setting, size] : cases) {
    store->setValue(key, setting);
    EXPECT_EQ(Model_ServiceLocator::getVideoMaxSize(), size) << setting;
  }
  store->setValue(key, QStringLiteral("many"));  // not a number: reads as 0
  EXPECT_EQ(Model_ServiceLocator::getVideoMaxSize(), 1024);
  // The store is shared with other tests, so the text value must not stay in it.
  store->setValue(key, 0);
}

TEST_F(SharedFunctionsTest, RecordFileVendorFromItsName) {
  qvtest::TempDir dir;
  // The tags count in lower case only: rec_hik.mp4 gives 1, but rec_HIK.mp4 gives 4, the value for
  // an unknown vendor.
  const std::pair<const char*, int> cases[] = {
      {"rec_b_c.avi", 4}, {"rec_hik.mp4", 1}, {"rec_dh.mp4", 2}, {"rec_0123456789abcdefg.mp4", 0},
      {"rec_0123456789abcdef", 4}, {"rec_HIK.mp4", 4},
  };
  for (const auto& [name, vendor] : cases) {
    const QString path = QString::fromStdString(dir.file(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(path), vendor) << name;
  }
  // The tag alone is not enough: a file that does not exist gives 4, whatever its name says.
  EXPECT_EQ(Model_ServiceLocator::getFileFactoryType(QString::fromStdString(dir.file("missing_hik.mp4"))), 4);
}

TEST_F(SharedFunctionsTest, DateTimeConversionsRoundTrip) {
  // A leap day, so a conversion that did not know 29 February in 2024 would fail here.
  const DateTime parsed = Model_ServiceLocator::getDateTime(QStringLiteral("2024-02-29 23:59:58"));
  EXPECT_EQ(parsed.year, 2024);
  EXPECT_EQ(parsed.month, 2);
  EXPECT_EQ(parsed.day, 29);
  EXPECT_EQ(parsed.hour, 23);
  EXPECT_EQ(parsed.minute, 59);
  EXPECT_EQ(parsed.second, 58);
  EXPECT_EQ(Model_ServiceLocator::getQDateTime(parsed),
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));

  // Text in another format gives no partial result. The date fields become 0, which no real date
  // has, and the time fields 255, because 0 would be a valid hour, minute or second.
  const DateTime bad = Model_ServiceLocator::getDateTime(QStringLiteral("29.02.2024"));
  EXPECT_EQ(bad.year, 0);
  EXPECT_EQ(bad.month, 0);
  EXPECT_EQ(bad.day, 0);
  EXPECT_EQ(bad.hour, 255);
  EXPECT_EQ(bad.minute, 255);
  EXPECT_EQ(bad.second, 255);
  // The failure survives the way back: the marked value turns into an invalid QDateTime and not
  // into some real date.
  EXPECT_FALSE(Model_ServiceLocator::getQDateTime(bad).isValid());
}

}  // namespace
