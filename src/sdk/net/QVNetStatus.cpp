/*
 * Turns a numeric status code into a constant text by searching a fixed table from front to back.
 * Code 309 has two meanings, so it is settled by the caller's context before the table is reached;
 * for other codes the context has no effect. Whatever is not found gets one fallback text, so the
 * result is never null. There is no changing state, so calls need no lock or set-up and may run in
 * parallel.
 */
#include "sdk/net/QVNetStatus.h"

namespace {

// One row pairs a code with its text. The rows need no sorting, since the search is linear, but a
// second row with the same code would never be reached.
struct StatusName {
  uint32_t code;
  // Points to a string literal, so it stays valid for the whole run. Names may repeat: codes 123
  // to 126 share "MsgInfo", so a text cannot always be mapped back to one code.
  const char* name;
};

// Every code except 309, whose name depends on the sender.
constexpr StatusName kStatusNames[] = {
    {QVNetMsgConnectStart, "QVNetMsgConnectStart"},
    {QVNetMsgConnectSuccess, "QVNetMsgConnectSuccess"},
    {QVNetMsgConnectFail, "QVNetMsgConnectFail"},
    {QVNetMsgConnectClosed, "QVNetMsgConnectClosed"},
    {QVNetMsgConnectStop, "QVNetMsgConnectStop"},
    {QVNetMsgLoginRequest, "QVNetMsgLoginRequest"},
    {QVNetMsgLoginSuccess, "QVNetMsgLoginSuccess"},
    {QVNetMsgLoginUserLogined, "QVNetMsgLoginUserLogined"},
    {QVNetMsgLoginNoUserName, "QVNetMsgLoginNoUserName"},
    {QVNetMsgLoginPasswordError, "QVNetMsgLoginPasswordError"},
    {QVNetMsgLoginFail, "QVNetMsgLoginFail"},
    {QVNetMsgLoginNoRight, "QVNetMsgLoginNoRight"},
    {QVNetMsgIpFilter, "QVNetMsgIpFilter"},
    {QVNetMsgOverMaxUser, "QVNetMsgOverMaxUser"},
    {QVNetMsgLoginUserDisable, "QVNetMsgLoginUserDisable"},
    {QVNetMsgLoginForceChangePWD, "QVNetMsgLoginForceChangePWD"},
    {QVNetMsgLoginForceCloseBrowser, "QVNetMsgLoginForceCloseBrowser"},
    {QVNetTypeP2P, "QVNetTypeP2P"},
    {QVNetTypeP2PRelay, "QVNetTypeP2PRelay"},
    {QVNetMsgPushParamSent, "MsgInfo"},
    {QVNetMsgPushParamFail, "MsgInfo"},
    {QVNetMsgSavePasswordSent, "MsgInfo"},
    {QVNetMsgSavePasswordFail, "MsgInfo"},
    {QVNetMsgAdminIsLogin, "QVNetMsgAdminIsLogin"},
    {QVNetMsgPreviewWaitLogin, "QVNetMsgPreviewWaitLogin"},
    {QVNetMsgPreviewOpenStream, "QVNetMsgPreviewOpenStream"},
    {QVNetMsgPreviewOpenStreamSuccess, "QVNetMsgPreviewOpenStreamSuccess"},
    {QVNetMsgPreviewOpenStreamFail, "QVNetMsgPreviewOpenStreamFail"},
    {QVNetMsgPreviewStreamClosed, "QVNetMsgPreviewStreamClosed"},
    {QVNetMsgPreviewMaxPrevNumErr, "QVNetMsgPreviewMaxPrevNumErr"},
    {QVNetMsgPreviewNetworkFrameArrive, "QVNetMsgPreviewNetworkFrameArrive"},
    {QVNetMsgDownloadRecordClosed, "QVNetMsgDownloadRecordClosed"},
    {QVNetMsgDownloadRecordOK, "QVNetMsgDownloadRecordOK"},
    {QVNetMsgDownloadRecordNoFile, "QVNetMsgDownloadRecordNoFile"},
    {QVNetMsgDownloadRecordFail, "QVNetMsgDownloadRecordFail"},
    {QVNetMsgDownloadRecordStoreFail, "QVNetMsgDownloadRecordStoreFail"},
    {QVNetMsgDownloadRecordPercent, "QVNetMsgDownloadRecordPercent"},
    {QVNetMsgRecordPlayClosed, "QVNetMsgRecordPlayClosed"},
    {QVNetMsgRecordPlayNoData, "QVNetMsgRecordPlayNoData"},
    {QVNetMsgRecordPlayWaitLogin, "QVNetMsgRecordPlayWaitLogin"},
    {QVNetMsgRecordPlayOpenStream, "QVNetMsgRecordPlayOpenStream"},
    {QVNetMsgRecordPlayOpenStreamSuccess, "QVNetMsgRecordPlayOpenStreamSuccess"},
    {QVNetMsgRecordPlayOpenStreamFail, "QVNetMsgRecordPlayOpenStreamFail"},
    {QVNetMsgRecordPlayDevicePlayback, "QVNetMsgRecordPlayDevicePlayback"},
    {QVNetMsgRecordPlayHDDFormat, "QVNetMsgRecordPlayHDDFormat"},
    {QVNetMsgNoBandWidth, "QVNetMsgNoBandWidth"},
    {QVNetMsgNoPlaybackAuth, "QVNetMsgNoPlaybackAuth"},
    {QVNetMsgIsModifyHdd, "QVNetMsgIsModifyHdd"},
    {QVMetMsgPreviewActivateFaile, "QVMetMsgPreviewActivateFaile"},
    {QVNetMsgRecordPlayNetworkFrameArrive, "QVNetMsgRecordPlayNetworkFrameArrive"},
    {QVNetMsgDualtalkClosed, "QVNetMsgDualtalkClosed"},
    {QVNetMsgRemoteUpgradeClosed, "QVNetMsgRemoteUpgradeClosed"},
    {QVNetMsgRemoteUpgradeOK, "QVNetMsgRemoteUpgradeOK"},
    {QVNetMsgRemoteUpgradeReadFileFail, "QVNetMsgRemoteUpgradeReadFileFail"},
    {QVNetMsgRemoteUpgradeInvalidFile, "QVNetMsgRemoteUpgradeInvalidFile"},
    {QVNetMsgRemoteUpgradePercent, "QVNetMsgRemoteUpgradePercent"},
    {QVNetMsgRemoteUpgradeVerError, "QVNetMsgRemoteUpgradeVerError"},
    {QVNetMsgRemoteUpgrading, "QVNetMsgRemoteUpgrading"},
    {QVNetMsgRemoteUpgradeVerSame, "QVNetMsgRemoteUpgradeVerSame"},
    {QVNetMsgRemoteUpgradeLanguageError, "QVNetMsgRemoteUpgradeLanguageError"},
    {QVNetMsgRemoteInUserInterface, "QVNetMsgRemoteInUserInterface"},
    {QVNetMsgRemoteUpgradeIPCPercent, "QVNetMsgRemoteUpgradeIPCPercent"},
    {MsgRemoteUpgradeWriteFlashInProgress, "MsgRemoteUpgradeWriteFlashInProgress"},
    {QVNetEDualtalkBusy, "QVNetEDualtalkBusy"},
};

// Also the answer for gaps in the numbering such as 109, and for 113, which the header defines
// apart from the enum for the alarm callback.
constexpr const char* kUnknownStatus = "unknown status";

}  // namespace

// The caller must not free or change the returned text. Code 0 is a real status here, giving
// "QVNetMsgConnectStart", and not a marker for no status.
const char* QVNetStatusName(uint32_t code, QVNetStatusContext context) {
  // Both 309 enumerators have the same value, so a table row could give just one of the names.
  if (code == 309) {
    switch (context) {
      case QVNetStatusContext::Preview:
        return "QVNetMsgNoPreviewAuth";
      case QVNetStatusContext::Playback:
        return "QVNetMsgRecordPlayIFrameEnd";
      case QVNetStatusContext::Other:
        return kUnknownStatus;
    }
    // Reached when the context holds a value outside the named enumerators, as a cast from an
    // integer could produce.
    return kUnknownStatus;
  }
  for (const StatusName& entry : kStatusNames) {
    if (entry.code == code) return entry.name;
  }
  return kUnknownStatus;
}
