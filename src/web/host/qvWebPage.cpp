/*
 * Carries messages between a web view and one bound device. Page requests arrive as signals of the
 * view's dispatch and bridge and become calls on the device object or its worker; results return
 * as custom events or device signals and leave through the bridge. A device must be bound with
 * setDev before startPage loads anything, and the start message follows once the load has
 * finished. The handlers share m_devObject, a cached pointer that is only as current as the last
 * refreshDevObject, so the request paths refresh it before using it.
 */
#include "web/host/qvWebPage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "settings/QVSessionState.h"
#include "web/host/QVWebClientDef.h"
#include "web/requests/QVWebRequestDispatch.h"
#include "web/requests/QVWebRequestEntry.h"
#include "web/requests/QVWebRequestGuard.h"
#include "web/WebLog.h"
#include "web/confirm/QVWebPasswordCheck.h"
#include "web/face/QVWebFaceMessages.h"
#include "web/picture/QVWebLiveStream.h"
#include "web/picture/qvWebServer.h"
#include "web/paramfile/webWriteFile.h"
#include "web/relay/QVWebAsyncReplies.h"
#include "web/relay/QVWebParamMessage.h"
#include "web/relay/QVWebReplies.h"
#include "web/reports/QVWebStatusReports.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebView.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/devRecords.h"

// The page generation lives in this static library's resources
// (qv_web_pages.qrc, generated): naming the initialiser links them in.
// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerPageGeneration() { Q_INIT_RESOURCE(qv_web_pages); }

namespace {
// Read from the session state at each call, not stored: initPage picks the view's size by it and
// the destructor decides whether to stop the asynchronous job.
bool deviceLoginMode() { return QVSessionState::loginType() == QVSessionState::kDeviceLogin; }
}  // namespace

// The order of the steps matters: m_live must exist before its port is admitted, and initPage must
// set m_view before the connections at the end use its bridge and dispatch.
qvWebPage::qvWebPage(QWidget* parent, const QVWebViewMaker& makeView) : QWidget(parent) {
  // A function-local static, so the resources are registered once per process however many pages
  // are made.
  static const bool registered = (registerPageGeneration(), true);
  Q_UNUSED(registered);
  if (objectName().isEmpty()) setObjectName(QStringLiteral("qvWebPage"));
  resize(655, 484);
  setWindowTitle(QStringLiteral("Form"));
  m_grid = new QGridLayout(this);
  m_grid->setObjectName(QStringLiteral("gridLayout"));
  m_grid->setSpacing(0);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_asyncTicket = QVWebAsyncReplies::add();
  m_passwordCheck = new QVWebPasswordCheck(this);
  // The stream gets a callback instead of a device, so each call sees the login state of that
  // moment: source.device is null while nobody is logged in, and mobileStream stays empty without
  // a capability model. The inner lambda holds the model by plain pointer and does not keep it
  // alive.
  m_live = new QVWebLiveStream([this] {
    QVWebLiveStream::Source source;
    refreshDevObject();
    source.device = m_devObject;
    source.channelCount = m_chNum;
    const QVDevParamWrap* model = m_device ? m_device->m_paramWrap : nullptr;
    if (model) source.mobileStream = [model](int channel) { return model->isSupportMobileStream(channel); };
    return source;
  }, this);
  // Paired with withdrawPicturePort in the destructor, which passes the same port; a change to one
  // needs the other.
  QVWebRequestGuard::admitPicturePort(m_live->server()->port());
  initPage(makeView);
  m_paramFiles = new webWriteFile(this);
  connect(m_paramFiles, &webWriteFile::sendResultSig, this, &qvWebPage::writeFileSlot);
  connect(m_live, &QVWebLiveStream::toPage, m_view->bridge(), &qvWebConext::sendQtJsonToWeb);
  connect(m_view->dispatch(), &QVWebRequestDispatch::closeVideo, this, &qvWebPage::stopStream);
  connect(m_view->dispatch(), &QVWebRequestDispatch::remoteTestSig, this, &qvWebPage::remoteTest);
  connect(m_view->dispatch(), &QVWebRequestDispatch::openNewUrl, this, &qvWebPage::reqOpenNewUrl);
  connect(m_view->dispatch(), &QVWebRequestDispatch::upgradeWebReq, this, &qvWebPage::upgradeWebRsp);
}

// ---- Device work of the pages ------------------------------------------------------

void qvWebPage::remoteTest(const QJsonObject& request) {
  // Missing or non-numeric members read as 0 and a missing "Data" as an empty object, so a
  // malformed request falls through to the default case instead of failing here.
  const int msgID = request.value(QStringLiteral("msgID")).toInt(0);
  const int requestSubType = request.value(QStringLiteral("SubType")).toInt(0);
  const QJsonObject requestData = request.value(QStringLiteral("Data")).toObject();
  // Choosing a file and writing a table need no device: answered at once.
  if (msgID == QVWebRequestEntry::kParamFile) {
    // The request's SubType is sent back as the reply's SubType, under a MainType of the reply's
    // own.
    sendMsgToWeb(static_cast<quint32>(requestSubType), QVWebReplies::kParamBackup, OnMsgParamFile(requestSubType), 0);
    return;
  }
  if (msgID == QVWebRequestEntry::kExportExcel) {
    sendMsgToWeb(static_cast<quint32>(requestSubType), QVWebReplies::kExportExcel, OnMsgExportExcel(requestData), 0);
    return;
  }
  // The link may have dropped since the last request, so the pointer is renewed before any branch
  // below relies on it.
  refreshDevObject();
  // The file worker answers also without a device: every channel failed.
  if (msgID == QVWebRequestEntry::kImExportParam) {
    OnMsgImExportParam(requestData, requestSubType);
    return;
  }
  // From here on a request without a logged-in device is dropped and the page gets no answer.
  if (!m_devObject) return;
  switch (msgID) {
    case QVWebRequestEntry::kJsonAsync:
      OnMsgJsonAsync(requestData);
      return;
    case QVWebRequestEntry::kRemoteTest: {
      // One remote test at a time: the next replaces it, unanswered.
      if (m_remoteTestSession) m_devObject->remoteTestStop(m_remoteTestSession);
      m_remoteTestSession = nullptr;
      const QVWebRequestEntry::RemoteTest test = QVWebRequestEntry::remoteTest(request);
      _QVRemote_Test_ record;
      record.kind = test.kind;
      record.json = QString::fromUtf8(test.json);
      // The page itself receives the results; customEvent handles them as EVT_REMOTE_TEST_RESULT.
      record.receiver = this;
      m_remoteTestSession = m_devObject->remoteTestStart(record);
      // A test that did not start is answered as failed, not left waiting.
      if (!m_remoteTestSession) {
        qCWarning(lcWeb) << "remote test" << test.kind << "did not start";
        // Uses the test's kind as SubType, with Code 1 for the failure.
        sendMsgToWeb(static_cast<quint32>(test.kind), QVWebReplies::kRemoteTest,
                     QJsonObject{{QStringLiteral("Code"), 1}}, 0);
      }
      return;
    }
    case QVWebRequestEntry::kRemoteUpgrade: {
      const int subType = request.value(QStringLiteral("SubType")).toInt(0);
      sendMsgToWeb(static_cast<quint32>(subType), QVWebReplies::kUpgrade, OnMsgRemoteUpgrade(request, subType), 0);
      return;
    }
    case QVWebRequestEntry::kSimpleCmd: {
      QVWebRequestEntry::SimpleCommand command;
      // The command is filled in by the call and is used only after it returned true.
      if (!QVWebRequestEntry::simpleCommand(request.value(QStringLiteral("Data")).toObject(), command)) {
        qCWarning(lcWeb) << "simple command refused: numbers out of range";
        return;
      }
      if (qvDevWrap* worker = qvDevWrap::getDevWrap())
        worker->postSimpleMsgToDev(static_cast<VendorType>(m_vendorType), m_devObject->devHandle(), command.command,
                                   command.subCommand, this);
      return;
    }
    default:
      return;
  }
}

void qvWebPage::reqOpenNewUrl(const QString& url) {
  // An empty URL is how safeLink reports a refusal, so the emptiness test below is the whole
  // check.
  const QUrl link = QVWebRequestEntry::safeLink(url);
  if (link.isEmpty()) {
    qCWarning(lcWeb) << "link refused: not an http or https address";
    return;
  }
  // An opener set through setLinkOpener replaces the desktop's handler; what it returns is
  // ignored.
  if (m_openLink) m_openLink(link);
  else QDesktopServices::openUrl(link);
}

void qvWebPage::startStream(int channel, int streamType) { m_live->startStream(channel, streamType); }

void qvWebPage::stopStream() { m_live->stopStream(); }

// The body runs while the child objects made with this page as parent still exist, which is why
// m_paramFiles and m_live can be used here. Steps that need them or the device object belong in
// this body, not later.
qvWebPage::~qvWebPage() {
  // First of all: no asynchronous answer may start on this page any more.
  QVWebAsyncReplies::remove(m_asyncTicket);
  // Its jobs end before the device objects they hold may go.
  m_paramFiles->stopWriteFile();
  QVWebRequestGuard::withdrawPicturePort(m_live->server()->port());
  // In device-login mode the job is not stopped here; an answer still to come finds the ticket
  // already removed above.
  if (!deviceLoginMode()) closeJsonHandle();
  // The page passed itself to the worker as receiver of replies, so it takes itself out before it
  // goes; without a worker there is nothing to remove.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
}

// The two branches meet without a jump: 1324 gives 964, 1325 gives 1325 - 360 = 965, and 1920
// gives 1560. Changing one of the three constants alone breaks that.
int qvWebPage::normalViewWidth(int availableWidth) {
  return availableWidth > kWideScreen ? availableWidth - kWideMargin : kViewWidth;
}

void qvWebPage::initPage(const QVWebViewMaker& makeView) {
  // An empty maker selects the engine's view. Either way this page is passed as the parent, which
  // owns the widget.
  m_view = makeView ? makeView(this) : new qvWebView(this);
  QWidget* view = m_view->widget();
  if (deviceLoginMode()) {
    view->setMinimumSize(kViewWidth, kViewHeightDeviceLogin);
  } else {
    // Falls back to the primary screen; with no screen at all the width counts as 0, which
    // normalViewWidth turns into the 964 minimum.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 0;
    view->setMinimumSize(normalViewWidth(available), kViewHeight);
  }
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_grid->addWidget(view, 0, 0);

  QVWebRequestDispatch* dispatch = m_view->dispatch();
  // These connections are made before startPage can load anything, so the end of the load and the
  // page's first messages find their receivers.
  connect(dispatch, &QVWebRequestDispatch::pageLoadFinished, this, &qvWebPage::pageLoadFinished);
  connect(dispatch, &QVWebRequestDispatch::sendLoginRsp, this, &qvWebPage::LoginRspToWeb);
  connect(dispatch, &QVWebRequestDispatch::faceWebSig, this, &qvWebPage::faceWebReq);
  connect(dispatch, &QVWebRequestDispatch::passwordCheckSig, this, &qvWebPage::checkPasswordReq);
  connect(m_view->bridge(), &qvWebConext::recvMsg, this, &qvWebPage::recvFromWeb);
}

// Removes exactly the connections setDev stored. The one on destroyed matters most: its lambda
// clears m_device without asking which device went, so left in place it would unbind the new
// device when the old one is deleted.
void qvWebPage::dropDeviceConnections() {
  for (const QMetaObject::Connection& connection : m_deviceConnections) disconnect(connection);
  m_deviceConnections.clear();
}

// Null is ignored and does not unbind; binding the same device again changes nothing, so its
// signals are not connected twice. The started and web-logged-in flags are left as they are.
void qvWebPage::setDev(DeviceIteminfo* device) {
  if (!device || device == m_device) return;
  // A page serves one device: the link states of one bound before must not
  // reach the pages of this one.
  dropDeviceConnections();
  m_device = device;
  // The old device's object must not be used for the new one; the next refreshDevObject fills it
  // again.
  m_devObject = nullptr;
  m_deviceConnections.push_back(connect(device, &DeviceIteminfo::webConnectstatus, this, &qvWebPage::connectStatus));
  m_deviceConnections.push_back(connect(device, &DeviceIteminfo::AlarmRptSgl, this, &qvWebPage::AlarmRpt));
  m_deviceConnections.push_back(connect(device, &DeviceIteminfo::faceLinkStatus, this, &qvWebPage::faceLinkStatusRsp));
  m_deviceConnections.push_back(connect(device, &DeviceIteminfo::faceWebParam, this, &qvWebPage::faceWebParamRsp));
  // The device may go away while the page lives (device-login mode keeps the
  // page for the window's life).
  m_deviceConnections.push_back(connect(device, &QObject::destroyed, this, [this] {
    // Both are cleared together, because m_devObject was taken from this device. Handlers that run
    // later then see no device instead of a dangling pointer.
    m_device = nullptr;
    m_devObject = nullptr;
  }));
}

int qvWebPage::getClientType(const QString& vendor) {
  const QVWebClientDef* defs = QVWebClientDef::instance();
  return defs ? defs->getClientType(vendor) : QVWebClientDef::kNeutralEdition;
}

void qvWebPage::startPage(int vendorType, const QString& companyName, const QString& languageCode) {
  // Loads once per page object. A call made before setDev leaves m_started false, so it can be
  // repeated after a device is bound; after a successful start, further calls do nothing, whatever
  // their arguments.
  if (m_started || !m_device) return;
  m_vendorType = vendorType;
  m_language = languageCode;
  m_clientType = getClientType(companyName);
  m_started = true;
  // A device without its capability model loads the general page set.
  const QVDevParamWrap* model = m_device->m_paramWrap;
  // The first argument tells whether a model exists, so the 0 passed without one is not taken for
  // a real UI type.
  const int uiType = QVWebMessages::entryUiType(model != nullptr, model ? model->getDevUIType() : 0);
  m_view->startLoadPage(QVWebMessages::entryUrl(uiType));
}

// Values that need a device or its model are set together with hasDevice and hasUiType; without
// them the fields keep their defaults, and the flags tell the two cases apart.
QVWebStartInputs qvWebPage::startInputs() const {
  QVWebStartInputs inputs;
  inputs.language = m_language;
  inputs.serverPort = m_live->server()->port();
  inputs.pictureToken = QString::fromLatin1(m_live->server()->token());
  inputs.clientType = m_clientType;
  if (m_device) {
    inputs.hasDevice = true;
    inputs.user = m_device->m_user;
    inputs.p2pLogin = m_device->isP2pLogin();
    if (m_device->m_paramWrap) {
      inputs.hasUiType = true;
      inputs.uiType = m_device->m_paramWrap->getDevUIType();
    }
  }
  return inputs;
}

// The load result is not looked at: the start message goes out either way. A face link state the
// device already holds is sent after it, since its signal may have fired before the page could
// listen.
void qvWebPage::pageLoadFinished(bool) {
  m_view->bridge()->sendQtJsonToWeb(QVWebMessages::startMessage(startInputs()));
  if (m_device && !m_device->m_faceLinkStatus.isEmpty()) faceLinkStatusRsp(m_device->m_faceLinkStatus);
}

// Sets the pointer only when a device is bound, its status is 1 and it has an object; otherwise
// clears it. Nothing updates it between calls, so code that depends on the current login must call
// this first.
void qvWebPage::refreshDevObject() {
  const bool loggedIn = m_device && m_device->m_connStatus == 1 && m_device->m_dev;
  m_devObject = loggedIn ? m_device->m_dev : nullptr;
}

// Fetches the login answer and what is derived from it. The channel counts and device type are
// updated before the answer is read, so they may be new even when this returns false. A failed
// read keeps the previous m_loginRsp, while text that is no JSON object leaves it empty.
bool qvWebPage::getLoginRsp() {
  refreshDevObject();
  if (!m_devObject) return false;
  m_devObject->getchNums(m_chNum, m_analogChNum);
  m_devType = m_devObject->getDevType();
  // The answer is read as the device object gives it: NUL-terminated text in
  // a zero-filled buffer, whose last byte stays zero.
  auto buffer = std::make_unique<char[]>(kLoginAnswerBytes);
  std::fill_n(buffer.get(), kLoginAnswerBytes, '\0');
  // The device object is told one byte less than the buffer holds, 2097151 of 2097152, which
  // leaves the final zero as terminator for the longest answer.
  if (!m_devObject->getDevRspchar(buffer.get(), kLoginAnswerBytes - 1)) return false;
  m_loginRsp = QJsonObject();
  // This constructor stops at the first NUL, so the zero-filled rest of the buffer never reaches
  // the parser.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(buffer.get()));
  if (!document.isObject()) {
    qCWarning(lcWeb) << "device login answer is no JSON object";
    return false;
  }
  m_loginRsp = document.object();
  // The device gives the flag as a number (a bit of its information block).
  const QJsonValue alarmChannels = m_loginRsp.value(QStringLiteral("GetAlarmChns"));
  // A number 1 or a true gives true; 0, a missing member or a member of another type gives false.
  m_alarmChns = alarmChannels.isBool() ? alarmChannels.toBool() : alarmChannels.toDouble() != 0;
  return true;
}

// Relays the login answer, and with bweb also opens the page for status reports. After getLoginRsp
// returned true m_devObject is not null, so the calls below need no check of their own.
void qvWebPage::LoginRspToWeb(bool bweb) {
  if (!getLoginRsp()) return;
  m_view->bridge()->sendMsg(QVWebMessages::loginAnswer(m_loginRsp));
  if (!bweb) return;
  // Set before the status requests are posted, because AlarmRpt discards reports while the flag is
  // false.
  m_webLoggedIn = true;
  if (qvDevWrap* worker = qvDevWrap::getDevWrap()) {
    worker->postSimpleMsgToDev(m_vendorType, m_devObject->devHandle(), 0, kChannelStatusRequest, this);
    worker->postSimpleMsgToDev(m_vendorType, m_devObject->devHandle(), 0, kAllStatusRequest, this);
  }
}

// State 1 runs the whole login relay again each time it is reported. Other states are translated
// to a SubType, where a negative number means the pages have no message for it, and are withheld
// until a login has been relayed.
void qvWebPage::connectStatus(int type) {
  if (type == 1) {
    LoginRspToWeb(true);
    return;
  }
  const int subType = QVWebMessages::linkSubType(type);
  if (subType < 0) {
    qCDebug(lcWeb) << "web unprocess link state:" << type;
    return;
  }
  if (!m_webLoggedIn) return;
  m_view->bridge()->sendMsg(QVWebMessages::message(subType, 0, QJsonValue()));
}

void qvWebPage::closeJsonHandle() {
  // Uses the pointer as last refreshed. Without a device object the job number is kept, so a later
  // call can still stop the job; after a stop it is 0 and a repeated call does nothing.
  if (m_asyncJsonJob == 0 || !m_devObject) return;
  m_devObject->stopAsyncJson(m_asyncJsonJob);
  m_asyncJsonJob = 0;
}

// Each session handle is cleared once stopped, so a second call does not stop it twice. The
// asynchronous JSON exchange is not among them: closeJsonHandle ends that one.
void qvWebPage::CloseAllStream() {
  if (!m_devObject) return;
  if (m_remoteTestSession) m_devObject->remoteTestStop(m_remoteTestSession);
  m_remoteTestSession = nullptr;
  if (m_upgradeSession) m_devObject->upgradeStop(m_upgradeSession);
  m_upgradeSession = nullptr;
  m_live->closeSession();
}

// ---- The relay ---------------------------------------------------------------------

void qvWebPage::sendMsgToWeb(unsigned int subType, unsigned int mainType, const QJsonValue& value, unsigned int page) {
  qCDebug(lcWeb) << "sendmsgtoweb m:" << mainType << "s:" << subType << "page:" << page;
  QJsonObject message;
  if (!QVWebReplies::build(subType, mainType, value, page, message)) return;
  m_view->bridge()->sendMsg(message);
}

void qvWebPage::sendErrno(int subType, unsigned int page) {
  m_view->bridge()->sendMsg(QVWebReplies::error(static_cast<quint32>(subType), page));
}

void qvWebPage::recvFromWeb(const QString& msg) {
  // The message's "data" may hold passwords: it is never logged.
  const QVWebParamMessage message = QVWebParamMessage::parse(msg);
  if (message.kind == QVWebParamMessage::Kind::Dropped) {
    qCDebug(lcWeb) << "parameter message is no JSON object; dropped";
    return;
  }
  refreshDevObject();
  qvDevWrap* worker = m_devObject ? qvDevWrap::getDevWrap() : nullptr;
  // This test comes before the message kinds, so even a malformed message gets its err reply only
  // while the device is logged in.
  if (!worker) {
    qCDebug(lcWeb) << "parameter message while the device is not logged in; dropped";
    return;
  }
  const int page = static_cast<int>(message.page);
  switch (message.kind) {
    case QVWebParamMessage::Kind::Invalid:
      qCWarning(lcWeb) << "parameter message of page" << message.page << "with a wrong member type; answered err";
      sendErrno(message.subType, message.page);
      return;
    case QVWebParamMessage::Kind::Read: {
      QString text;
      // Parsed again as an object because exportDVRparam looks into the request's members, while
      // the worker takes text.
      const QJsonObject request = QJsonDocument::fromJson(message.text.toUtf8()).object();
      // False means the read must not go out, for instance after a cancelled file dialog; the err
      // reply keeps the page from waiting.
      if (!exportDVRparam(message.page, request, text)) {
        sendErrno(message.subType, message.page);
        return;
      }
      // An empty text means there is no replacement, so the page's own message goes unchanged. The
      // page number goes along, and customEvent reads it back from the reply's m_id.
      worker->postQueryMsgToDev(0, m_devObject->devHandle(), page, text.isEmpty() ? message.text : text, this);
      return;
    }
    case QVWebParamMessage::Kind::Write:
      worker->postSetMsgToDev(0, m_devObject->devHandle(), page, message.text, message.data, this);
      return;
    default:
      return;
  }
}

// Turns events posted to the page into messages, on the main thread. Asynchronous JSON answers are
// checked against the current exchange first; the other kinds share the decoding below. The event
// belongs to Qt, so nothing here may keep a pointer into it.
void qvWebPage::customEvent(QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type == EVT_WEB_PAGE_DATA) {
    const auto* answer = static_cast<const QDevDataEvent*>(event);
    // m_context carries a number here, not an address. With exchange 2 running, an answer still
    // queued from exchange 1 holds 1 and is dropped.
    if (reinterpret_cast<quintptr>(answer->m_context) != m_asyncGeneration) return;  // of a replaced exchange
    sendSyncJsonRsp(answer);
    if (m_asyncSince.isValid())
      qCDebug(lcWeb) << "get log time:" << static_cast<double>(m_asyncSince.elapsed()) / 1000.0;
    return;
  }
  // The cast below is valid only for these types, so a new kind of reply must be added here as
  // well as to the switch.
  if (type != EVT_PARAM_QUERY_RESULT && type != EVT_PARAM_SET_RESULT && type != EVT_SIMPLE_CMD_RESULT &&
      type != EVT_UPGRADE_STATUS && type != EVT_REMOTE_TEST_RESULT)
    return;
  const auto* reply = static_cast<const QDevDataEvent*>(event);
  const QByteArray text = reply->m_data ? QByteArray(reply->m_data) : QByteArray();
  // The meaning of m_id depends on the type: the page number for parameter replies, the command
  // for simple commands, the SubType for remote tests.
  const auto page = static_cast<quint32>(reply->m_id);
  switch (type) {
    case EVT_PARAM_QUERY_RESULT:
      // A failed read becomes the err reply; a failed write, in the next case, is sent like a
      // successful one with its result code passed to writeData.
      if (reply->m_result != 0) {
        sendErrno(QVWebReplies::kReadReply, page);
      } else {
        sendMsgToWeb(QVWebReplies::kReadReply, QVWebReplies::kParam, QVWebReplies::readData(text), page);
      }
      return;
    case EVT_PARAM_SET_RESULT:
      sendMsgToWeb(QVWebReplies::kWriteReply, QVWebReplies::kParam, QVWebReplies::writeData(reply->m_result), page);
      return;
    case EVT_SIMPLE_CMD_RESULT: {
      QJsonObject answer;
      // Here and in the two cases below, a false return means there is nothing usable to report,
      // and no message is sent.
      if (QVWebReplies::simpleCommandData(reply->m_id, reply->m_result, answer))
        sendMsgToWeb(QVWebReplies::kProvisioningReply, QVWebReplies::kRemoteTest, answer, 0);
      return;
    }
    case EVT_UPGRADE_STATUS: {
      QJsonObject status;
      if (QVWebReplies::upgradeStatusData(text, status))
        sendMsgToWeb(QVWebReplies::kUpgradeStatus, QVWebReplies::kUpgrade, status, 0);
      return;
    }
    case EVT_REMOTE_TEST_RESULT: {
      QJsonValue answer;
      if (QVWebReplies::parse(text, answer))
        sendMsgToWeb(static_cast<quint32>(reply->m_id), QVWebReplies::kRemoteTest, answer, 0);
      return;
    }
    default:
      return;
  }
}

void qvWebPage::installAsyncReplyHandler() {
  // Runs on an SDK thread, under the ticket registry's lock (so the page
  // lives): it touches nothing of the page but posts to it.
  const quintptr generation = ++m_asyncGeneration;
  // The number is captured by value, so this handler keeps its own while m_asyncGeneration moves
  // on with the next install. postEvent may be called from any thread and takes over the event.
  QVWebAsyncReplies::setHandler(m_asyncTicket, [this, generation](const char* text, int length) {
    QCoreApplication::postEvent(this,
                                new QDevDataEvent(EVT_WEB_PAGE_DATA, text, length, reinterpret_cast<void*>(generation)));
  });
}

void qvWebPage::sendSyncJsonRsp(const QDevDataEvent* event) {
  // A public slot can be called with any event, so the type and content are checked again here,
  // though customEvent has already sorted by type.
  if (!event || static_cast<int>(event->type()) != EVT_WEB_PAGE_DATA || !event->m_data || event->m_len <= 0) return;
  QJsonValue answer;
  // Takes the length from the event instead of looking for a terminating NUL.
  if (!QVWebReplies::parse(QByteArray(event->m_data, event->m_len), answer)) return;
  m_view->bridge()->sendMsg(QJsonObject{{QStringLiteral("MainType"), static_cast<int>(QVWebReplies::kAsyncJson)},
                                        {QStringLiteral("SubType"), 0},
                                        {QStringLiteral("Data"), answer}});
}

// ---- Password confirmations ----------------------------------------------------------

void qvWebPage::checkPasswordReq(const QJsonObject& request) {
  // The typed text is never logged; a request without a text is checked as empty.
  const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
  // Kept as the raw JSON value and returned unchanged; a request without a Tag gets an answer
  // without one.
  const QJsonValue tag = data.value(QStringLiteral("Tag"));
  const QString expected = m_device ? m_device->m_password : QString();
  // The check may answer after the page is gone, so the lambda tests this guarded pointer before
  // it touches any member.
  QPointer<qvWebPage> self(this);
  m_passwordCheck->check(data.value(QStringLiteral("Password")).toString(), expected, [self, tag](int code) {
    if (!self) return;
    if (code == QVWebPasswordCheck::kWrong)
      qCWarning(lcWeb) << "web page password confirmation: wrong password, try" << self->m_passwordCheck->wrongTries();
    QJsonObject answer{{QStringLiteral("Code"), code}};
    if (!tag.isUndefined()) answer.insert(QStringLiteral("Tag"), tag);
    self->m_view->bridge()->sendMsg(QVWebMessages::message(0, QVWebReplies::kPasswordCheck, answer));
  });
}

// ---- Status reports -------------------------------------------------------------------

void qvWebPage::AlarmRpt(quint16 subType, void* payload, quint32 length) {
  // Before the login answer the pages have no place for a report; the
  // 610 and 611 that follow the login bring them up to date.
  if (!m_webLoggedIn) return;
  // These values come from the last getLoginRsp, so a report is read by the channel counts and
  // type of that login.
  QVWebReportContext context;
  context.alarmChannels = m_alarmChns;
  context.deviceType = m_devType;
  context.channelCount = m_chNum;
  QJsonValue data;
  if (!QVWebStatusReports::reportData(subType, payload, length, context, data)) {
    if (subType == QVWebStatusReports::kChannelStatus)
      qCWarning(lcWeb) << "channel status report refused: element size below" << QVWebStatusReports::kMinElementBytes;
    return;
  }
  sendMsgToWeb(subType, QVWebReplies::kStatus, data, 0);
}

// ---- The face channel -------------------------------------------------------------------

void qvWebPage::faceWebReq(const QJsonObject& request) {
  // Asks only for a bound device, not for a login; sendFaceParam itself tells whether the request
  // was taken, and a refusal is logged without an answer to the page.
  if (!m_device) return;
  QByteArray text;
  if (!QVWebFaceMessages::deviceMessage(request, text)) return;
  if (!m_device->sendFaceParam(text.constData(), text.size()))
    qCDebug(lcWeb) << "face request not taken: no face channel";
}

void qvWebPage::faceWebParamRsp(QDevDataEvent* event) {
  // An event without data is ignored; otherwise its text is read up to the first NUL, and text
  // that makes no reply is dropped.
  if (!event || !event->m_data) return;
  QJsonObject message;
  if (!QVWebFaceMessages::reply(QByteArray(event->m_data), message)) return;
  m_view->bridge()->sendMsg(message);
}

// Reached both from the device's signal and from pageLoadFinished, which repeats the stored state
// for a freshly loaded page.
void qvWebPage::faceLinkStatusRsp(const QJsonObject& status) {
  m_view->bridge()->sendMsg(QVWebFaceMessages::linkState(status));
}
