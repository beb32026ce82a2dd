/*
 * Checks that status codes turn into the names and numbers written out here by hand. A table of
 * code and name pairs drives two of the tests: the first looks up every row with and without a
 * context, the last takes the same rows as the codes to skip while it probes the gaps between
 * them. Code 309 stays out of the table because its name depends on the context argument, so it
 * has a test of its own. A further test compares some enum constants with literal numbers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sdk/net/QVNetStatus.h"
#include "sdk/net/msg/NetLog.h"

using namespace qvnet;

namespace {

// The status table as the protocol documents it, typed in independently of
// the code's table.
struct Expected {
  uint32_t code;
  const char* name;
};

// A name does not identify a code: 123 to 126 share "MsgInfo". A new named code below 1000 needs a
// row here, or the test of unknown codes fails on it.
const Expected kTable[] = {
    {0, "QVNetMsgConnectStart"},
    {1, "QVNetMsgConnectSuccess"},
    {2, "QVNetMsgConnectFail"},
    {3, "QVNetMsgConnectClosed"},
    {4, "QVNetMsgConnectStop"},
    {100, "QVNetMsgLoginRequest"},
    {101, "QVNetMsgLoginSuccess"},
    {102, "QVNetMsgLoginUserLogined"},
    {103, "QVNetMsgLoginNoUserName"},
    {104, "QVNetMsgLoginPasswordError"},
    {105, "QVNetMsgLoginFail"},
    {106, "QVNetMsgLoginNoRight"},
    {107, "QVNetMsgIpFilter"},
    {108, "QVNetMsgOverMaxUser"},
    {110, "QVNetMsgLoginUserDisable"},
    {111, "QVNetMsgLoginForceChangePWD"},
    {112, "QVNetMsgLoginForceCloseBrowser"},
    {121, "QVNetTypeP2P"},
    {122, "QVNetTypeP2PRelay"},
    {123, "MsgInfo"},
    {124, "MsgInfo"},
    {125, "MsgInfo"},
    {126, "MsgInfo"},
    {150, "QVNetMsgAdminIsLogin"},
    {200, "QVNetMsgPreviewWaitLogin"},
    {201, "QVNetMsgPreviewOpenStream"},
    {202, "QVNetMsgPreviewOpenStreamSuccess"},
    {203, "QVNetMsgPreviewOpenStreamFail"},
    {204, "QVNetMsgPreviewStreamClosed"},
    {208, "QVNetMsgPreviewMaxPrevNumErr"},
    {209, "QVNetMsgPreviewNetworkFrameArrive"},
    {290, "QVNetMsgDownloadRecordClosed"},
    {291, "QVNetMsgDownloadRecordOK"},
    {292, "QVNetMsgDownloadRecordNoFile"},
    {293, "QVNetMsgDownloadRecordFail"},
    {294, "QVNetMsgDownloadRecordStoreFail"},
    {295, "QVNetMsgDownloadRecordPercent"},
    {300, "QVNetMsgRecordPlayClosed"},
    {301, "QVNetMsgRecordPlayNoData"},
    {302, "QVNetMsgRecordPlayWaitLogin"},
    {303, "QVNetMsgRecordPlayOpenStream"},
    {304, "QVNetMsgRecordPlayOpenStreamSuccess"},
    {305, "QVNetMsgRecordPlayOpenStreamFail"},
    {306, "QVNetMsgRecordPlayDevicePlayback"},
    {307, "QVNetMsgRecordPlayHDDFormat"},
    {308, "QVNetMsgNoBandWidth"},
    {310, "QVNetMsgNoPlaybackAuth"},
    {311, "QVNetMsgIsModifyHdd"},
    {323, "QVMetMsgPreviewActivateFaile"},
    {324, "QVNetMsgRecordPlayNetworkFrameArrive"},
    {350, "QVNetMsgDualtalkClosed"},
    {390, "QVNetMsgRemoteUpgradeClosed"},
    {391, "QVNetMsgRemoteUpgradeOK"},
    {392, "QVNetMsgRemoteUpgradeReadFileFail"},
    {393, "QVNetMsgRemoteUpgradeInvalidFile"},
    {394, "QVNetMsgRemoteUpgradePercent"},
    {395, "QVNetMsgRemoteUpgradeVerError"},
    {396, "QVNetMsgRemoteUpgrading"},
    {397, "QVNetMsgRemoteUpgradeVerSame"},
    {398, "QVNetMsgRemoteUpgradeLanguageError"},
    {399, "QVNetMsgRemoteInUserInterface"},
    {402, "QVNetMsgRemoteUpgradeIPCPercent"},
    {764, "MsgRemoteUpgradeWriteFlashInProgress"},
    {0xE1010001u, "QVNetEDualtalkBusy"},
};

TEST(QVNetStatus, EveryCodeHasItsNameInEveryContext) {
  for (const Expected& e : kTable) {
    // The same three checks run for every row, so the trace adds the code to a failure message to
    // show which row it came from.
    SCOPED_TRACE(e.code);
    EXPECT_STREQ(QVNetStatusName(e.code), e.name);
    EXPECT_STREQ(QVNetStatusName(e.code, QVNetStatusContext::Preview), e.name);
    EXPECT_STREQ(QVNetStatusName(e.code, QVNetStatusContext::Playback), e.name);
  }
}

TEST(QVNetStatus, Code309IsNamedByItsSender) {
  EXPECT_STREQ(QVNetStatusName(309, QVNetStatusContext::Preview), "QVNetMsgNoPreviewAuth");
  EXPECT_STREQ(QVNetStatusName(309, QVNetStatusContext::Playback), "QVNetMsgRecordPlayIFrameEnd");
  // Both enumerators have the same value, so the number alone cannot select the name and one
  // switch cannot hold a case for each.
  EXPECT_EQ(static_cast<uint32_t>(QVNetMsgNoPreviewAuth), 309u);
  EXPECT_EQ(static_cast<uint32_t>(QVNetMsgRecordPlayIFrameEnd), 309u);
  // No other sender reports 309.
  EXPECT_STREQ(QVNetStatusName(309), "unknown status");
}

TEST(QVNetStatus, EnumValuesMatchTheTable) {
  EXPECT_EQ(QVNetMsgLoginForceCloseBrowser, 112u);
  EXPECT_EQ(QVNetMsgAdminIsLogin, 150u);
  EXPECT_EQ(QVMetMsgPreviewActivateFaile, 323u);
  EXPECT_EQ(MsgRemoteUpgradeWriteFlashInProgress, 764u);
  // 0xE1010001 is 3774939137, above the signed 32-bit maximum, so the cast below gives 3774939137
  // - 4294967296 = -520028159.
  EXPECT_EQ(QVNetEDualtalkBusy, 0xE1010001u);
  // The busy code seen as a signed 32-bit value, as talk callers compare it.
  EXPECT_EQ(static_cast<int32_t>(QVNetEDualtalkBusy), -520028159);
  // 113 has no row in the table, so the last test expects a status lookup of 113 to be unknown.
  EXPECT_EQ(kQVNetAlarmLoginForbidIP, 113);
}

TEST(QVNetStatus, CodesOutsideTheTableAreUnknown) {
  std::set<uint32_t> known;
  for (const Expected& e : kTable) known.insert(e.code);
  // Added by hand because the loop asks in the Playback context, where 309 does have a name.
  known.insert(309);
  for (uint32_t code = 0; code < 1000; ++code) {
    if (known.count(code) != 0) continue;
    EXPECT_STREQ(QVNetStatusName(code, QVNetStatusContext::Playback), "unknown status") << code;
  }
  // One above the largest code in the table, so a lookup that matched only the high bits would
  // show up here.
  EXPECT_STREQ(QVNetStatusName(0xE1010002u), "unknown status");
}

}  // namespace
