// The current user's rights as one table: super user and sub-user, account
// and device login, a device of another vendor, a device that confirms
// permissions itself, and the channel-number bit rule of the device's masks
// at its edges (channels 0, 31, 32, 63, 287 and 288). The sub-user's own
// rights are rows of TChannelRight read from a test database.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/SqliteShell.h"
#include "user/rights/QVChannelRight.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/rights/QVCurUserRight.h"
#include "user/UserTestSupport.h"

namespace qvtest {
namespace {

// Ties three places together: the device's m_ID, its key in the services' device map and the
// channel's m_deviceID.
constexpr quint64 kDeviceId = 7;
// Keys the sub-user's rights row and is the channel's m_ID. At 500 it equals no channel number in
// the table, so mixing up m_ID and m_no would show in the answers.
constexpr quint64 kGroupChannelId = 500;
constexpr quint32 kAll = 0xFFFFFFFFu;

// None inserts no row, while Nothing inserts one with every right cleared; under account login a
// sub-user is refused alike by both. All is the row as initDefaultRight makes it, and
// NoDeviceRights is that row without live view, PTZ, playback and download.
enum class Own { None, All, NoDeviceRights, Nothing };  // the sub-user's TChannelRight row

// The rows below fill this struct by position. Moving a field shifts the values of every row, and
// two neighbouring fields of one type can be swapped without a compile error.
struct RightCase {
  const char* name;
  int loginMode;
  int userType;  // 0 super user, 1 sub-user
  Own own;
  int vendor;
  bool confirms;   // ControlBitArray bit 41
  bool flagsOn;    // UserPreview, UserPlayBack, UserPtzControl, UserBackup
  // The same value goes to all four kinds, so the live view, PTZ, playback and download answers of
  // a row differ only where the device confirms permissions itself.
  quint32 mask;    // every kind's mask of channels 0 to 31
  quint32 word;    // the one extended word set (all others 0)
  int wordIndex;   // which extended word holds it (0 to 7)
  quint64 channel;
  bool hasDevice;
  // Expected: live view, PTZ, playback, download, capture, local playback.
  bool live, ptz, playback, download, capture, localPlayback;
};

// For vendor 0 without confirmation, a channel n below 32 needs bit n of the mask. From 32 on it
// needs bit (n - 32) % 32 of extended word (n - 32) / 32. Channel 63 gives 31, so word 0 bit 31;
// channel 64 gives 32, so word 1 bit 0; channel 287 gives 255, so word 7 bit 31. Channel 288 would
// need word 8, which does not exist, and is refused even with full masks. Capture and local
// playback never follow the masks: they are false only where a sub-user under account login lacks
// the right in the row.
const RightCase kCases[] = {
    // name                          mode type own         vend conf flags mask          word  wi  ch    dev   live   ptz    play   down   capt   lplay
    {"SuperUserStillNeedsTheMask",      0, 0, Own::None,      0, false, true, ~(1u << 5), 0,    0,  5,  true, false, false, false, false, true,  true},
    {"SuperUserWithTheBit",             0, 0, Own::None,      0, false, true, 1u << 5,    0,    0,  5,  true, true,  true,  true,  true,  true,  true},
    {"SubUserWithoutARowHasNothing",    0, 1, Own::None,      0, false, true, kAll,       0,    0,  5,  true, false, false, false, false, false, false},
    {"SubUserWithAllRights",            0, 1, Own::All,       0, false, true, kAll,       0,    0,  5,  true, true,  true,  true,  true,  true,  true},
    {"SubUserOwnFlagsBlockDeviceRights",0, 1, Own::NoDeviceRights, 0, false, true, kAll,  0,    0,  5,  true, false, false, false, false, true,  true},
    {"SubUserRowWithNothing",           0, 1, Own::Nothing,   0, false, true, kAll,       0,    0,  5,  true, false, false, false, false, false, false},
    {"OtherVendorIgnoresTheMasks",      0, 1, Own::All,       1, false, false, 0,         0,    0,  5,  true, true,  true,  true,  true,  true,  true},
    {"DeviceLoginSkipsOwnRights",       1, 1, Own::None,      0, false, true, kAll,       0,    0,  3,  true, true,  true,  true,  true,  true,  true},
    {"DeviceLoginStillNeedsTheMask",    1, 1, Own::None,      0, false, true, 0,          0,    0,  3,  true, false, false, false, false, true,  true},
    {"ConfirmingDeviceButNotDownload",  0, 0, Own::None,      0, true,  false, 0,         0,    0,  5,  true, true,  true,  true,  false, true,  true},
    {"ConfirmingDeviceDownloadByMask",  0, 0, Own::None,      0, true,  true, 1u << 5,    0,    0,  5,  true, true,  true,  true,  true,  true,  true},
    {"FlagsOffRefuseEvenAFullMask",     0, 0, Own::None,      0, false, false, kAll,      kAll, 0,  5,  true, false, false, false, false, true,  true},
    {"Channel0Bit0",                    0, 0, Own::None,      0, false, true, 1u,         0,    0,  0,  true, true,  true,  true,  true,  true,  true},
    {"Channel0OtherBits",               0, 0, Own::None,      0, false, true, ~1u,        kAll, 0,  0,  true, false, false, false, false, true,  true},
    {"Channel31TheTopBit",              0, 0, Own::None,      0, false, true, 1u << 31,   0,    0,  31, true, true,  true,  true,  true,  true,  true},
    {"Channel31NotBit30",               0, 0, Own::None,      0, false, true, 1u << 30,   kAll, 0,  31, true, false, false, false, false, true,  true},
    {"Channel32Word0Bit0",              0, 0, Own::None,      0, false, true, 0,          1u,   0,  32, true, true,  true,  true,  true,  true,  true},
    {"Channel32NotTheMask",             0, 0, Own::None,      0, false, true, kAll,       ~1u,  0,  32, true, false, false, false, false, true,  true},
    {"Channel40Word0Bit8",              0, 0, Own::None,      0, false, true, 0,          1u << 8, 0, 40, true, true, true,  true,  true,  true,  true},
    {"Channel63Word0Bit31",             0, 0, Own::None,      0, false, true, 0,          1u << 31, 0, 63, true, true, true, true,  true,  true,  true},
    {"Channel64Word1Bit0",              0, 0, Own::None,      0, false, true, 0,          1u,   1,  64, true, true,  true,  true,  true,  true,  true},
    {"Channel287Word7Bit31",            0, 0, Own::None,      0, false, true, 0,          1u << 31, 7, 287, true, true, true, true, true,  true,  true},
    {"Channel288BeyondEveryWord",       0, 0, Own::None,      0, false, true, kAll,       kAll, 7,  288, true, false, false, false, false, true, true},
    {"Channel288OtherVendor",           0, 0, Own::None,      1, false, false, 0,         0,    0,  288, true, true, true,  true,  true,  true,  true},
    {"NoDeviceNoDeviceRights",          0, 0, Own::None,      0, false, true, kAll,       kAll, 0,  5,  false, false, false, false, false, true, true},
};

// JSON numbers are passed as doubles because a double holds every 32-bit value exactly. Converted
// to int, 1u << 31 would turn negative.
QJsonArray words(quint32 word, int index) {
  QJsonArray array;
  for (int i = 0; i < 8; ++i) array.append(double(i == index ? word : 0u));
  return array;
}

// GoogleTest builds a new fixture for each row, so accounts and rights of one case cannot leak
// into the next.
class CurUserRightTable : public ::testing::TestWithParam<RightCase> {
 protected:
  TestDatabase db;
};

// Each row goes through the same order: account and rights row in the database, then the device's
// masks, then the channel, and the queries last. The rights object is built only when all of that
// is in place.
TEST_P(CurUserRightTable, AnswersEveryQuery) {
  const RightCase& c = GetParam();
  // Declared ahead of the devices, the user and the rights object, so it is destroyed after them.
  UserServicesScope services(db.wrap());
  // Mode 0 is account login and mode 1 device login; the choice of device further down follows the
  // same value.
  ScopedLoginMode mode(c.loginMode);

  const qint64 userId = addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("pw"), c.userType);
  ASSERT_GT(userId, 0);
  ASSERT_TRUE(addGroupChannel(db.wrap(), kGroupChannelId));
  if (c.own != Own::None) {
    QVChannelRight right;
    // The defaults grant all eight rights, so Own::All needs no further change.
    right.initDefaultRight(userId, kGroupChannelId);
    // Capture and local playback stay granted, which is why SubUserOwnFlagsBlockDeviceRights
    // expects true for those two although the full mask does not help the other four.
    if (c.own == Own::NoDeviceRights) right.LiveView = right.PTZControl = right.Playback = right.DownloadRecord = false;
    if (c.own == Own::Nothing)
      for (int i = 0; i < QVChannelRight::kRightCount; ++i) right.setRight(i, false);
    // The table is given a pointer to the local right, which stays alive until drain() has
    // returned. The row has to be stored before the queries below depend on it.
    QVChannelRightTable table(nullptr, db.wrap());
    table.InsertChannelRights({{kGroupChannelId, &right}});
    ASSERT_TRUE(drain(db.wrap()));
  }

  // The device, in the device model (account login) or as the device of
  // device login (the registry's, made with the user services).
  DeviceIteminfo accountDevice(true);
  DeviceIteminfo* loginDevice = Model_ServiceLocator::getDevForDevLogin();
  ASSERT_NE(loginDevice, nullptr);
  loginDevice->CreateConnection();
  // Only the device of the current login mode receives the vendor, flags and masks below. The true
  // answers of DeviceLoginSkipsOwnRights therefore rest on what is written to loginDevice.
  DeviceIteminfo& device = c.loginMode == 0 ? accountDevice : *loginDevice;
  device.m_ID = kDeviceId;
  device.m_factoryType = c.vendor;
  QJsonObject info;
  // One switch per kind, all on or all off. With them off, FlagsOffRefuseEvenAFullMask is refused
  // although each mask bit is set.
  for (const char* flag : {"UserPreview", "UserPlayBack", "UserPtzControl", "UserBackup"}) info[flag] = c.flagsOn ? 1 : 0;
  for (const char* mask : {"PreviewChannel", "PlayBackChannel", "PtzControlChannel", "BackupChannel"})
    info[mask] = double(c.mask);
  // The PTZ key ends in a small x, unlike the other three. JSON keys are case-sensitive, so the
  // spelling has to stay.
  for (const char* ext : {"PreviewChannel_EX", "PlayBackChannel_EX", "PtzControlChannel_Ex", "BackupChannel_EX"})
    info[ext] = words(c.word, c.wordIndex);
  // Element 0 stands for bits 0 to 31 and element 1 for bits 32 to 63. Bit 41 is thus bit 9 of
  // element 1, the value 512. Without confirmation the key is absent altogether.
  if (c.confirms) info["ControlBitArray"] = QJsonArray{0, double(1u << (41 - 32))};
  device.m_devInfo = info;
  // The parameter wrapper is initialised from the same object that m_devInfo holds, so both
  // describe one set of permissions.
  device.m_paramWrap->init(6, info, c.vendor);
  // Leaving the map empty is what makes NoDeviceNoDeviceRights: the channel names a device that
  // cannot be found, and only capture and local playback remain allowed.
  if (c.hasDevice) services.devices().devices.insert(kDeviceId, &accountDevice);

  qvChannelData channel;
  channel.m_ID = kGroupChannelId;
  channel.m_deviceID = kDeviceId;
  // The masks go by this number, the rights row by m_ID.
  channel.m_no = c.channel;

  QVUser user;
  user.ID = userId;
  user.Type = static_cast<qint8>(c.userType);
  Model_ServiceLocator::setCurUser(&user);
  QVCurUserRight rights(&user, nullptr, db.wrap());
  EXPECT_EQ(rights.isPermissionChannelLiveview(&channel), c.live);
  EXPECT_EQ(rights.isPermissionChannelPTZCtrl(&channel), c.ptz);
  EXPECT_EQ(rights.isPermissionChannelPlayback(&channel), c.playback);
  EXPECT_EQ(rights.isPermissionChannelDownRecord(&channel), c.download);
  EXPECT_EQ(rights.isPermissionChannelCapture(&channel), c.capture);
  // Recording has no column of its own in the table; it is expected to answer as capture does in
  // each row, and the local schedule as local playback does.
  EXPECT_EQ(rights.isPermissionChannelRecord(&channel), c.capture);
  EXPECT_EQ(rights.isPermissionChannelLocalRecordSchedule(&channel), c.localPlayback);
  EXPECT_EQ(rights.isPermissionChannelLocalplayBack(&channel), c.localPlayback);
  // A kind past the four takes the shortcuts like the others, and no mask.
  EXPECT_EQ(rights.devRemoteRight(4, &channel), c.hasDevice && (c.vendor != 0 || c.confirms));
  // The registry holds the address of a local user, so it is cleared before that user goes out of
  // scope.
  Model_ServiceLocator::setCurUser(nullptr);
}

// The row's name becomes the end of the test name, as in
// Rights/CurUserRightTable.AnswersEveryQuery/Channel0Bit0. GoogleTest requires these names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rights, CurUserRightTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RightCase>& info) { return std::string(info.param.name); });

// The base rights read the account (the super user passes each); adding
// and deleting accounts follows the registry's current user.
TEST(CurUserRightBase, BaseRightsAndTheRegistrysCurrentUser) {
  TestDatabase db;
  UserServicesScope services(db.wrap());
  QVUser super;
  super.Type = 0;
  // With every flag off, a right granted to this account can come only from its type.
  super.LogOP = super.EmapOP = super.LocalRecScheOP = super.AlarmConfig = super.DeviceOP = false;
  QVUser sub;
  sub.Type = 1;
  // The flags alternate, so an answer read from a neighbouring flag would be noticed.
  sub.LogOP = false;
  sub.EmapOP = true;
  sub.LocalRecScheOP = false;
  sub.AlarmConfig = true;
  sub.DeviceOP = false;

  QVCurUserRight forSuper(&super, nullptr, db.wrap());
  QVCurUserRight forSub(&sub, nullptr, db.wrap());
  EXPECT_TRUE(forSuper.isSuperUser());
  EXPECT_TRUE(forSuper.isPermissionLogOP());
  EXPECT_TRUE(forSuper.isPermissionEmapOP());
  EXPECT_TRUE(forSuper.isPermissionLocalRecordSchedule());
  EXPECT_TRUE(forSuper.isPermissionAlrmConfig());
  EXPECT_TRUE(forSuper.isPermissionFaceOP());
  EXPECT_FALSE(forSub.isSuperUser());
  EXPECT_FALSE(forSub.isPermissionLogOP());
  EXPECT_TRUE(forSub.isPermissionEmapOP());
  EXPECT_FALSE(forSub.isPermissionLocalRecordSchedule());
  EXPECT_TRUE(forSub.isPermissionAlrmConfig());
  EXPECT_FALSE(forSub.isPermissionFaceOP());

  // Both rights objects keep the user they were built with. The add and delete answers still
  // change with setCurUser, so forSuper is refused while the sub-user is current, and forSub is
  // allowed once the super user is.
  Model_ServiceLocator::setCurUser(&sub);
  EXPECT_FALSE(forSuper.isPermissionAddUser()) << "the registry's current user decides";
  EXPECT_FALSE(forSuper.isPermissionDeleteUser());
  Model_ServiceLocator::setCurUser(&super);
  EXPECT_TRUE(forSub.isPermissionAddUser());
  EXPECT_TRUE(forSub.isPermissionDeleteUser());

  // Each current user gets a rights object of its own; the former one goes.
  QVCurUserRight* first = Model_ServiceLocator::service<QVCurUserRight>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isSuperUser());
  // A QPointer turns null when its object is destroyed, so the test can see the deletion without
  // touching the old address.
  QPointer<QVCurUserRight> watch(first);
  Model_ServiceLocator::setCurUser(&sub);
  // No event loop runs in between, so the former object has to be gone by the time setCurUser
  // returns.
  EXPECT_TRUE(watch.isNull());
  ASSERT_NE(Model_ServiceLocator::service<QVCurUserRight>(), nullptr);
  EXPECT_FALSE(Model_ServiceLocator::service<QVCurUserRight>()->isSuperUser());
  // The cast compares both pointers as the same base type: the interface and the service must be
  // one object.
  EXPECT_EQ(static_cast<QVUserRightApi*>(Model_ServiceLocator::service<QVCurUserRight>()), Model_ServiceLocator::curUserRightApi());
  Model_ServiceLocator::setCurUser(nullptr);
  EXPECT_EQ(Model_ServiceLocator::service<QVCurUserRight>(), nullptr);
}

}  // namespace
}  // namespace qvtest
