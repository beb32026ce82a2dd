/*
 * Hands formatted log lines to one installed writer and turns status codes into names for those
 * lines. A topic line passes two gates, the installed writer and the topic's switch, before its
 * arguments go on as a va_list; a plain line passes only the first. The writer pointer and the
 * switches are atomics used without a lock, so they may change while other threads log. All of
 * them start at null or zero, so nothing is written until a writer is installed.
 */
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

// Null means that no line is written. The release store and acquire loads let a thread that sees a
// new pointer also see what the installing thread wrote before it.
std::atomic<QVNetLogWriter> gWriter{nullptr};

// The position in this table is the switch index, so the order must stay that of
// QVNetLogParam.switches. It holds addresses, not values, so a lookup reaches the live switch. A
// table with fewer rows than kQVNetLogSwitchCount would still compile and end in null pointers, so
// change both together.
const struct {
  const char* name;
  std::atomic<uint8_t>* value;
} kSwitches[kQVNetLogSwitchCount] = {
    {"gEnableNetErr", &gEnableNetErr},
    {"gEnableBroadcastStatus", &gEnableBroadcastStatus},
    {"gEnableConnStatus", &gEnableConnStatus},
    {"gEnableLoginStatus", &gEnableLoginStatus},
    {"gEnableMsgStatus", &gEnableMsgStatus},
    {"gEnablePreviewStatus", &gEnablePreviewStatus},
    {"gEnableFrameData", &gEnableFrameData},
    {"gEnableRecordPlayStatus", &gEnableRecordPlayStatus},
    {"gEnableDualtalkStatus", &gEnableDualtalkStatus},
    {"gEnableDownloadRecordStatus", &gEnableDownloadRecordStatus},
    {"gEnableRemoteUpgradeStatus", &gEnableRemoteUpgradeStatus},
    {"gEnableRemoteParamImportStatus", &gEnableRemoteParamImportStatus},
    {"gEnableP2PStatus", &gEnableP2PStatus},
};

// The names are string literals, so a pointer handed out by QVNetStatusName stays valid for the
// whole run.
struct StatusName {
  uint32_t code;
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

// A real string rather than null, because the result goes straight into a %s.
constexpr const char* kUnknownStatus = "unknown status";

}  // namespace

// Zero is off and any other value is on, here and for the switches below.
std::atomic<uint8_t> gEnableNetErr{0};
std::atomic<uint8_t> gEnableBroadcastStatus{0};
std::atomic<uint8_t> gEnableConnStatus{0};
std::atomic<uint8_t> gEnableLoginStatus{0};
std::atomic<uint8_t> gEnableMsgStatus{0};
std::atomic<uint8_t> gEnablePreviewStatus{0};
std::atomic<uint8_t> gEnableFrameData{0};
std::atomic<uint8_t> gEnableRecordPlayStatus{0};
std::atomic<uint8_t> gEnableDualtalkStatus{0};
std::atomic<uint8_t> gEnableDownloadRecordStatus{0};
std::atomic<uint8_t> gEnableRemoteUpgradeStatus{0};
std::atomic<uint8_t> gEnableRemoteParamImportStatus{0};
std::atomic<uint8_t> gEnableP2PStatus{0};

// Returns the switch itself, so a caller can store through the reference as well as read it.
std::atomic<uint8_t>& QVNetLogSwitch(size_t index) { return *kSwitches[index].value; }

const char* QVNetLogSwitchName(size_t index) { return kSwitches[index].name; }

// A thread that loaded the previous pointer just before this store may still call it, so a writer
// function must remain callable after it is replaced or removed.
void QVNetSetLogWriter(QVNetLogWriter writer) { gWriter.store(writer, std::memory_order_release); }

// The switch guards no other data, so a relaxed load is enough; a change may reach other threads
// slightly later.
bool QVNetLogEnabled(const std::atomic<uint8_t>& logSwitch) {
  return gWriter.load(std::memory_order_acquire) != nullptr && logSwitch.load(std::memory_order_relaxed) != 0;
}

void QVNetWriteLog(const char* format, ...) {
  // The writer stays callable after it was removed: it finds no file then.
  QVNetLogWriter writer = gWriter.load(std::memory_order_acquire);
  // The test and the call use the same loaded copy, so a removal in between cannot turn the call
  // into one through null.
  if (writer == nullptr) return;
  va_list args;
  va_start(args, format);
  writer(format, args);
  va_end(args);
}

// Repeats the body of QVNetWriteLog because a variadic function cannot pass its "..." on to
// another one.
void QVNetWriteTopicLog(const std::atomic<uint8_t>& logSwitch, const char* format, ...) {
  if (!QVNetLogEnabled(logSwitch)) return;
  // QVNetLogEnabled does not hand over the pointer it tested, and the writer may be removed
  // between the two loads, hence the second null test.
  QVNetLogWriter writer = gWriter.load(std::memory_order_acquire);
  if (writer == nullptr) return;
  va_list args;
  va_start(args, format);
  writer(format, args);
  va_end(args);
}

// Tests no topic switch, so that is left to the caller. A null device prints as an empty string,
// as %s must not receive null.
void QVNetLogStatusLine(const char* device, uint32_t port, int autoReconnect, uint32_t code,
                        QVNetStatusContext context) {
  QVNetWriteLog("dev(%s,%u) autoreconnect=%d %s\n", device != nullptr ? device : "", port, autoReconnect,
                QVNetStatusName(code, context));
}

const char* QVNetLogSecret(const char* secret) {
  return (secret != nullptr && secret[0] != '\0') ? "******" : "(none)";
}

// For binary values, which may contain zero bytes: the length decides whether something was given,
// and the bytes are not read.
const char* QVNetLogSecret(const void* secret, size_t length) {
  return (secret != nullptr && length != 0) ? "******" : "(none)";
}

const char* QVNetStatusName(uint32_t code, QVNetStatusContext context) {
  // This code is shared by two senders and is therefore absent from kStatusNames: Preview gets
  // QVNetMsgNoPreviewAuth, Playback gets QVNetMsgRecordPlayIFrameEnd.
  if (code == QVNetMsgNoPreviewAuth) {
    switch (context) {
      case QVNetStatusContext::Preview:
        return "QVNetMsgNoPreviewAuth";
      case QVNetStatusContext::Playback:
        return "QVNetMsgRecordPlayIFrameEnd";
      case QVNetStatusContext::Other:
        return kUnknownStatus;
    }
    // Reached only with a context value outside the enumerators. Leaving out a default label lets
    // the compiler warn when a new enumerator is not handled.
    return kUnknownStatus;
  }
  // The first match wins, so a second row for the same code would have no effect.
  for (const StatusName& entry : kStatusNames) {
    if (entry.code == code) return entry.name;
  }
  return kUnknownStatus;
}

}  // namespace qvnet
