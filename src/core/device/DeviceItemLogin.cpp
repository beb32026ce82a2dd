// Login, logout and the routing of a device's events.
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QTimer>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceItemLog.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "events/CustomEvents.h"
#include "settings/QVAppSettings.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

namespace {

// queryDevInfo asks for this page and onParamReply accepts replies with this id, so both must use
// the same value.
constexpr int kInfoPage = 502;
constexpr int kChannelStatusQuery = 611;
constexpr int kAllStatusQuery = 610;
constexpr int kConflictKindText = 567;
constexpr int kConflictDetailText = 176;

struct StatusEntry {
  const char* text;
  int code;
};
// The texts are compared whole and case-sensitively with the text of the status event, so odd
// spellings such as "user logined" are part of the match. The codes are what m_connStatus holds
// and what endsConnection and lostNoticeText test.
const StatusEntry kStatusTable[] = {
    {"success", 1},        {"close", 2},          {"unknown error", 3},         {"user logined", 4},
    {"user or password error", 5}, {"user no right", 6}, {"ip filter", 7},     {"max user", 8},
    {"user disabled", 9},  {"force change password", 10}, {"force close brower", 11}, {"forbidden ip", 12},
    {"p2p mode", 13},      {"relay mode", 14},    {"connecting", 0},
};

// The codes after which the account login mode ends the connection for good.
bool endsConnection(int code) {
  // Codes such as 2 ("close") and 3 ("unknown error") are left out: after them loginFailed keeps
  // m_dev, so later status events of the same SDK object still get through customEvent.
  return code == 5 || code == 6 || code == 8 || code == 9 || code == 11 || code == 12;
}

// Language text of the device-login notice of a lost connection.
int lostNoticeText(int code) {
  // 0 stands for "no text of its own"; loginFailed then shows the notice with an empty string
  // instead of looking up a language text.
  switch (code) {
    case 2: return 500;
    case 5: return 495;
    case 6: return 496;
    case 8: return 497;
    case 9: return 498;
    case 12: return 499;
    default: return 0;
  }
}

QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

}  // namespace

// Writes code only on a match. onLoginStatus relies on this: it preloads code with the current
// status and keeps that value for an unlisted text.
bool DeviceIteminfo::statusCode(const QString& text, int& code) {
  for (const StatusEntry& entry : kStatusTable) {
    if (text == QLatin1String(entry.text)) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

bool DeviceIteminfo::isNeedCloseAutoLogin() const { return endsConnection(m_connStatus); }

// Which password counts as default depends on the edition flags: the factory password under
// m_bEditionA, an empty one under m_bEditionC or m_bEditionD. Without settings the answer is
// false. loginSucceeded uses the result to cancel an administrator's login in device-login mode.
bool DeviceIteminfo::IsDefaultPwd() const {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (settings == nullptr) return false;
  if (m_password == QLatin1String(kFactoryPassword) && settings->m_bEditionA) return true;
  if (!m_password.isEmpty()) return false;
  return settings->m_bEditionC || settings->m_bEditionD;
}

QByteArray DeviceIteminfo::loginJson() const {
  devrequest::DeviceLogin login;
  // An index outside the list falls back to "default", because at() requires a valid index.
  login.customerType = m_oemIndex >= 0 && m_oemIndex < s_vendertype.size() ? s_vendertype.at(m_oemIndex)
                                                                           : QStringLiteral("default");
  login.user = m_user;
  login.password = m_password;
  // Login type 0 sends the network address, other types the P2P id. Type 2, for example, sends
  // m_p2pID together with the address kind "tutk", the entry at index 2 of s_devtype. A type
  // outside the list still sends the P2P id, but with the kind at index 0.
  login.address = m_loginType != 0 ? m_p2pID : m_address;
  login.mediaPort = int(m_port);
  login.addressKind = m_loginType >= 0 && m_loginType < s_devtype.size() ? s_devtype.at(m_loginType) : s_devtype.value(0);
  login.idServer = m_idServerAddr;
  return devrequest::deviceLogin(login);
}

// Starts a connection and returns; the outcome comes back as EVT_DEV_LOGIN_STATUS, handled in
// onLoginStatus. An existing m_dev blocks a second call even while the first attempt is still
// running or has failed without a logout, so a fresh start needs logout first. If no SDK object
// can be created, m_dev stays null and login may be called again.
void DeviceIteminfo::login(bool queryInfo) {
  if (m_connected || m_isVirtual || m_dev != nullptr) return;
  m_queryInfoOnLogin = queryInfo;
  // Kept in a local variable because params.json below is a bare pointer into its bytes, which
  // have to stay alive during startConnect.
  const QByteArray json = loginJson();
  m_dev = devBase::createDev(m_factoryType);
  if (m_dev == nullptr) {
    qCWarning(lcDeviceItem) << "device" << m_ID << "has no SDK object for vendor" << m_factoryType;
    return;
  }
  _Connect_Params_ params;
  params.receiver = this;
  params.user = this;
  params.json = json.constData();
  m_dev->startConnect(params);
}

// Both callers run this before destroySdkObject, because the sessions were opened on m_dev and
// have to end while it still exists. Stopping the timer cancels a delayed status query that would
// otherwise fire after the logout.
void DeviceIteminfo::closeSessions() {
  m_upgradeSession.stop();
  m_faceAlarmSession.stop();
  m_faceParamSession.stop();
  m_picPlaybackSession.stop();
  if (m_statusTimer != nullptr) m_statusTimer->stop();
}

void DeviceIteminfo::destroySdkObject() {
  if (m_dev == nullptr) return;
  // Queued commands are dropped, the logout ends the one running, and the
  // handle goes only once the worker no longer uses it.
  qvDevWrap* worker = qvDevWrap::getDevWrap();
  if (worker) worker->dropRequests(m_dev->devHandle());
  m_dev->stopConnect();
  if (worker) worker->dropDevice(m_dev->devHandle());
  devBase::destroyDev(&m_dev);
  // What the old connection posted before it ended (its "close" status
  // among it) must not be taken for news of the next login.
  for (int type : {EVT_DEV_LOGIN_STATUS, EVT_DEV_ALARM_DATA, EVT_PARAM_QUERY_RESULT, EVT_SIMPLE_CMD_RESULT,
                   EVT_FACE_ALARM_DATA, EVT_FACE_OP_DATA, EVT_REMOTE_TEST_RESULT, EVT_DEV_ALARM_JSON})
    QCoreApplication::removePostedEvents(this, type);
}

// Ends the connection and shows the channels offline. It is also called from within event
// handling, by loginFailed and isConflict, so code that runs after such a call has to expect m_dev
// to be gone.
void DeviceIteminfo::logout() {
  m_relayMode = 0;
  closeSessions();
  m_connState = 1;
  // Emitted before destroySdkObject, so directly connected slots run while the SDK object still
  // exists.
  emit DevLogout(m_ID, -1);
  // login refuses virtual devices, so there is no connection to end for them.
  if (m_isVirtual) return;
  destroySdkObject();
  m_connected = false;  // a later login must not take the device for connected
  qCDebug(lcDeviceItem) << "logout dev:" << m_name << "ID:" << m_ID;
  // In device-login mode the device updates its own channels; in account mode the group tree holds
  // them, and its group icon is refreshed after the channel states it summarises.
  if (deviceLoginMode()) {
    updateChannelsStates(-1, 0, true);
  } else if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
    tree->updateChStates(this, -1, false, 0);
    tree->updateChStatesForRealDev(this, -1, false);
    tree->updateGrpIconStatusForDev(this);
  }
}

// ---- Events ------------------------------------------------------------------------

void DeviceIteminfo::customEvent(QEvent* event) {
  if (m_dev == nullptr) return;  // after a logout: dropped
  switch (static_cast<int>(event->type())) {
    case EVT_PARAM_QUERY_RESULT:
      onParamReply(*static_cast<QDevDataEvent*>(event));
      return;
    case EVT_DEV_LOGIN_STATUS:
      onLoginStatus(*static_cast<QDevDataEvent*>(event));
      return;
    case EVT_DEV_ALARM_DATA: {
      auto* alarm = static_cast<QAlaramEvent*>(event);
      // The wrapper is absent in an object built without CreateConnection; the signal below still
      // goes out then.
      if (m_paramWrap) m_paramWrap->inputStrcut(alarm->m_alarmType, alarm->m_data, alarm->m_len);
      emit AlarmRptSgl(quint16(alarm->m_alarmType), alarm->m_data, quint32(alarm->m_len));
      return;
    }
    case EVT_FACE_ALARM_DATA: {
      const QVAppSettings* settings = QVAppSettings::instance();
      auto* data = static_cast<QDevDataEvent*>(event);
      if (settings && settings->m_bFaceAlarmEnabled && data->m_data)
        if (QVFaceOperateApi* faces = Model_ServiceLocator::service<QVFaceOperateApi>())
          faces->ParseFaceAlarmData(data->m_data, data->m_len, this);  // the report's context is this object
      return;
    }
    case EVT_FACE_OP_DATA:
      onFaceMessage(static_cast<QDevDataEvent*>(event));
      return;
    case EVT_REMOTE_TEST_RESULT: {
      auto* reply = static_cast<QDevDataEvent*>(event);
      // An answer of either kind ends the waiting dialog, but just the FTP check is passed on. In
      // account mode FtpUpgradeData leads to recvFtpUpgradeInfo through the connection made in
      // CreateConnection.
      stopWaitForDialg();
      if (reply->m_id == qvUpgrade::kFtpCheckKind)
        emit FtpUpgradeData(qvUpgrade::createData(QString::fromUtf8(reply->m_data ? reply->m_data : "")));
      return;
    }
    case EVT_DEV_ALARM_JSON: {
      auto* alarm = static_cast<QDevDataEvent*>(event);
      // Channel states have their own entry into the wrapper; other alarms are told apart by the
      // event's name, which is handed on with the data.
      if (!m_paramWrap || !alarm->m_data) return;
      if (alarm->m_name == QLatin1String("QVSDKChannelStatus"))
        m_paramWrap->setChStatus(alarm->m_data);
      else
        m_paramWrap->devAlaramProcess(alarm->m_name, alarm->m_data);
      return;
    }
    default:
      return;
  }
}

// Turns a status event into a code and takes the success or failure path. For {"status":"success"}
// the sections split at the quote are {, status, : and success, so number 3 is the value. The
// position counts, not the key: another key placed before it would shift the result.
void DeviceIteminfo::onLoginStatus(const QDevDataEvent& event) {
  // The status text is section 3 of the JSON text split at '"'.
  const QString text = QString::fromUtf8(event.m_data ? event.m_data : "").section(QLatin1Char('"'), 3, 3);
  // An unlisted text keeps the previous code and still takes the failure path, since just
  // "success" counts as a login.
  int code = m_connStatus;
  if (!statusCode(text, code)) qCInfo(lcDeviceItem) << "device" << m_ID << "unknown status text" << text;
  m_connStatus = code;
  if (text == QLatin1String("success"))
    loginSucceeded();
  else
    loginFailed();
}

// Does the display part of logout without ending the connection, and also notifies the device
// list. The group icon comes last, after the channel states have changed.
void DeviceIteminfo::showChannelsOffline() {
  if (deviceLoginMode()) {
    updateChannelsStates(-1, 0, true);
    return;
  }
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (tree) {
    tree->updateChStates(this, -1, false, 0);
    tree->updateChStatesForRealDev(this, -1, false);
  }
  if (QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi()) devices->sendDevConnectStatus(m_ID);
  if (tree) tree->updateGrpIconStatusForDev(this);
}

void DeviceIteminfo::loginFailed() {
  m_connState = 2;
  if (m_connStatus == 14) m_relayMode = 1;
  // In account mode a code such as 5 (wrong password) destroys m_dev here, so nothing below may
  // use it. In device-login mode the SDK object is kept.
  if (!deviceLoginMode() && endsConnection(m_connStatus)) logout();
  // m_offlineReported limits the refresh to the first failure of a row: after "close", further
  // failures skip it until loginSucceeded clears the flag.
  if (!m_offlineReported) showChannelsOffline();
  m_connected = false;
  m_offlineReported = true;
  // The second argument tells receivers whether this is a lost connection or a device that has not
  // logged in before.
  emit sendConnectStatus(m_connStatus, m_loggedInBefore);
  emit webConnectstatus(m_connStatus);
  // A first login that fails shows no notice here; its result goes out through the two signals
  // above.
  if (m_loggedInBefore && deviceLoginMode()) {
    const int id = lostNoticeText(m_connStatus);
    QVNotice::show(QVNoticeType::Failure, id ? coreText(id) : QString());
  }
}

// Reads the device's data from the SDK object, brings the channel list in line with it, marks the
// device connected, then starts queries and sessions and reports the result. The order matters:
// the wrapper needs the device data before it can answer questions about capabilities, and the
// channels must exist before their states are set.
void DeviceIteminfo::loginSucceeded() {
  int total = 0, analog = 0;
  m_devInfo = QJsonObject();
  m_dev->getDevRsp(m_devInfo);
  m_dev->getchNums(total, analog);
  m_devType = m_dev->getDevType();
  if (m_paramWrap) m_paramWrap->init(m_devType, m_devInfo, m_factoryType);

  // An administrator with a default password is not let in: the signal hands over the still
  // existing m_dev, and the return skips the channel update, the queries and the success signals.
  if (deviceLoginMode() && m_devInfo.value(QStringLiteral("ISAdmin")).toVariant().toInt() != 0 && IsDefaultPwd()) {
    emit devLoginCancel(m_dev);
    m_connected = false;
    return;
  }
  if (!deviceLoginMode() && quint32(analog) != m_analogChNum) {
    m_analogChNum = quint32(analog);
    renameGroupChannels();
  }
  // A negative answer is stored as 0; a plain cast would turn -1 into 4294967295.
  m_analogChNum = quint32(qMax(analog, 0));
  m_connStatus = 1;
  bool changed = false;
  // A negative total is ignored and leaves the present channels as they are.
  if (total >= 0 && quint32(total) != m_channelNum) {
    // Account mode: the count changes when its rows are written, and the
    // device's signal follows then.
    const quint32 before = m_channelNum;
    updateGroupChannels(total);
    changed = m_channelNum != before;
  }
  emit updateChannelNumAndDevType(this, changed);
  m_connected = true;
  m_loggedInBefore = true;
  // Lets the next failure refresh the display again in loginFailed.
  m_offlineReported = false;
  m_connState = 0;
  if (m_paramWrap) m_mainStreamLimited = m_paramWrap->isLimitPreviewMainStream(m_mainStreamLimit);
  queryDevInfo();
  if (m_dev == nullptr) return;  // a slot above logged the device out
  if (deviceLoginMode()) {
    updateChannelsStates(-1, 0, true);
  } else {
    if (m_paramWrap && m_paramWrap->isSupportFaceAlarm()) {
      // The SDK object can report success again without a logout between; an open session is then
      // kept instead of starting a second one.
      if (!m_faceAlarmSession) m_faceAlarmSession = DevSessionHandle::startHumanFaceAlarmReport(m_dev, this);
      // This flag is static, so one capable device sets it for the whole application.
      b_supportFaceAlarm = true;
      emit supportFaceAlarm();
    }
    QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
    if (tree) tree->updateChStates(this, -1, true, 0);
    if (QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi()) devices->sendDevConnectStatus(m_ID);
    if (tree) {
      tree->updateGrpIconStatusForDev(this);
      // Comes after updateChStates has marked the channels online, so that previews open on
      // channels already shown as connected.
      tree->openPreviewForChLogin(this);
    }
  }
  m_lastLoginTime = nowText();
  emit sendConnectStatus(1, false);
  emit webConnectstatus(1);
}

// Queues the command under the SDK handle, the same key by which destroySdkObject drops what is
// still waiting at logout. Without a connection the command is silently discarded.
void DeviceIteminfo::postSimpleCommand(int command, int subCommand) {
  if (m_dev == nullptr) return;
  if (qvDevWrap* worker = qvDevWrap::getDevWrap())
    worker->postSimpleMsgToDev(m_factoryType, m_dev->devHandle(), command, subCommand, this);
}

// Has two parts: queries sent once per login(true), and sessions ensured after each successful
// login. Both depend on capabilities, so the wrapper must have been initialised first, as
// loginSucceeded does.
void DeviceIteminfo::queryDevInfo() {
  if (m_dev == nullptr) return;
  if (m_queryInfoOnLogin) {
    postSimpleCommand(0, kChannelStatusQuery);
    postSimpleCommand(0, kAllStatusQuery);
    // The reply to this page reaches onParamReply, which takes the device type and P2P id from it.
    if (!deviceLoginMode()) {
      const QByteArray request = devrequest::systemInfoQuery(kInfoPage, false).indented();
      if (qvDevWrap* worker = qvDevWrap::getDevWrap())
        worker->postQueryMsgToDev(m_factoryType, m_dev->devHandle(), kInfoPage, QString::fromUtf8(request), this);
    }
    // A remote test of an earlier check is stopped, never lost.
    m_upgradeSession.stop();
    m_upgradeSession = m_upgrade.autoCheckFtpUpgrade(this);
    // Cleared so that a reconnect of the same SDK object does not repeat the queries and the
    // upgrade check; login sets it anew.
    m_queryInfoOnLogin = false;
  }
  if (m_paramWrap && m_paramWrap->isSupportFaceOperator()) {
    if (!m_faceParamSession) m_faceParamSession = DevSessionHandle::startHumanFaceParam(m_dev, this, this);
    m_supportFaceOP = true;
  } else {
    m_supportFaceOP = false;
  }
  if (m_paramWrap && m_paramWrap->isSupportPicPlayBack()) {
    // Picture playback shares the face parameter session when there is one. A device that supports
    // both opens one session above and none here; one with playback alone opens its own.
    // pictureSession makes the matching choice.
    if (!m_faceParamSession && !m_picPlaybackSession)
      m_picPlaybackSession = DevSessionHandle::startHumanFaceParam(m_dev, this, this);
    m_picPlaybackOpen = true;
  } else {
    m_picPlaybackOpen = false;
  }
}

// Replies for other pages, without data or not valid change nothing.
void DeviceIteminfo::onParamReply(const QDevDataEvent& event) {
  if (event.m_id != kInfoPage || event.m_data == nullptr) return;
  const devreply::DeviceInfo info = devreply::deviceInfo(event.m_data);
  if (!info.valid) return;
  bool changed = false;
  m_equipmentType = info.deviceType;
  const QString uid = info.p2pUid;
  if (!uid.isEmpty() && uid != m_p2pID) {
    // Device-login mode takes the reported id as it is. Account mode holds a list of devices, so
    // isConflict first looks for another owner of the id.
    if (deviceLoginMode()) {
      m_hasP2pId = true;
      m_p2pID = uid;
      changed = true;
    } else {
      isConflict(uid, changed);
    }
  }
  if (!m_p2pID.isEmpty()) m_hasP2pId = true;
  // Sent even when changed is false, because the device type may be new while the P2P id is not.
  emit updateChannelNumAndDevType(this, changed);
}

// Returns true if another listed device already has this P2P id; this device then does not take it
// and changed is left alone. Otherwise the id is stored and changed becomes true. Without a device
// list there is nothing to compare with, so the id is accepted.
bool DeviceIteminfo::isConflict(const QString& p2pId, bool& changed) {
  QVDeviceListApi* list = Model_ServiceLocator::deviceListApi();
  const QMap<quint64, DeviceIteminfo*> devices = list ? list->deviceMap() : QMap<quint64, DeviceIteminfo*>();
  for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
    const DeviceIteminfo* owner = it.value();
    if (owner == nullptr || owner == this || owner->m_p2pID != p2pId) continue;
    // A device logged in by P2P id is disconnected on a conflict. With login type 0 it was reached
    // by its address, so it stays connected and just the alarm is raised.
    if (m_loginType != 0) logout();
    if (QVUrgentAlarmApi* urgent = Model_ServiceLocator::service<QVUrgentAlarmApi>())
      urgent->urgentAlarm({nowText(), m_name, coreText(kConflictKindText), coreText(kConflictDetailText).arg(owner->m_name)});
    return true;
  }
  m_hasP2pId = true;
  m_p2pID = p2pId;
  changed = true;
  return false;
}

// Routes a JSON message by the first test that fits, so the order of the branches is part of the
// rule. A message with a status, for example, takes the status branch even if its id contains
// "PicPlayBack", unless an earlier branch claims it.
void DeviceIteminfo::onFaceMessage(QDevDataEvent* event) {
  const devreply::DeviceMessage message = devreply::deviceMessage(event->m_data);
  if (!message.wellFormed || !message.isObject) return;
  const QJsonObject& obj = message.root;
  const QString& msgId = message.messageId;
  if (message.type == QLatin1String("getFtpUpgradeInfo")) {
    stopWaitForDialg();
    emit FtpUpgradeData(obj);
  } else if (message.hasType && msgId.contains(QLatin1String("VMS"))) {
    // sendEvent delivers at once and does not take ownership, so the event being handled here can
    // be passed on without a copy.
    if (QObject* faces = Model_ServiceLocator::serviceObject<QVFaceOperateApi>()) QCoreApplication::sendEvent(faces, event);
  } else if (message.hasStatus) {
    if (message.status == QLatin1String("success") && m_paramWrap && m_paramWrap->isSupportFaceAlarm())
      if (QVFaceOperateApi* faces = Model_ServiceLocator::service<QVFaceOperateApi>()) faces->getFaceGroupInfo(this);
    emit faceLinkStatus(obj);
    m_faceLinkStatus = obj;
  } else if (message.hasType && msgId.contains(QLatin1String("PicPlayBack"))) {
    qCDebug(lcDeviceItem) << "PicPlayBack";
    if (QObject* pictures = Model_ServiceLocator::serviceObject<QVPictureReplyApi>())
      QCoreApplication::sendEvent(pictures, event);
  } else if (message.hasType) {
    emit faceWebParam(event);
  }
}
