/*
 * Hosts the web view of one device and carries login and link state from the device to the pages.
 * setDev must come before startPage, which loads the entry page once; the finished load is
 * answered with the start message, and a link state of 1 or a sendLoginRsp request leads to the
 * login answer. m_devObject is a borrowed pointer, refreshed with each login answer and used by
 * the methods that stop jobs and sessions. m_webLoggedIn holds back other link states until a
 * login answer has been sent with bweb set.
 */
#include "web/qvWebPage.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonDocument>
#include <algorithm>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "settings/QVSessionState.h"
#include "web/QVWebClientDef.h"
#include "web/QVWebRequestDispatch.h"
#include "web/WebLog.h"
#include "web/qvWebConext.h"
#include "web/qvWebView.h"
#include "wrapper/qt/devBase.h"

namespace {
bool deviceLoginMode() { return QVSessionState::loginType() == QVSessionState::kDeviceLogin; }
}  // namespace

qvWebPage::qvWebPage(QWidget* parent, const QVWebViewMaker& makeView) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("qvWebPage"));
  resize(655, 484);
  setWindowTitle(QStringLiteral("Form"));
  m_grid = new QGridLayout(this);
  m_grid->setObjectName(QStringLiteral("gridLayout"));
  m_grid->setSpacing(0);
  m_grid->setContentsMargins(0, 0, 0, 0);
  initPage(makeView);
}

qvWebPage::~qvWebPage() {
  if (!deviceLoginMode()) closeJsonHandle();
  // LoginRspToWeb hands this page's pointer to the worker with its requests, so the worker must
  // let go of it before the page is gone.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
}

// A width equal to kWideScreen still counts as normal and gets kViewWidth; only above it does the
// view follow the screen, less the margin.
int qvWebPage::normalViewWidth(int availableWidth) {
  return availableWidth > kWideScreen ? availableWidth - kWideMargin : kViewWidth;
}

void qvWebPage::initPage(const QVWebViewMaker& makeView) {
  m_view = makeView ? makeView(this) : new qvWebView(this);
  QWidget* view = m_view->widget();
  if (deviceLoginMode()) {
    view->setMinimumSize(kViewWidth, kViewHeightDeviceLogin);
  } else {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen the width counts as 0, which normalViewWidth turns into kViewWidth.
    const int available = screen ? screen->availableGeometry().width() : 0;
    view->setMinimumSize(normalViewWidth(available), kViewHeight);
  }
  view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_grid->addWidget(view, 0, 0);

  QVWebRequestDispatch* dispatch = m_view->dispatch();
  // Connected before startPage can load anything, so the end of the first load is not missed.
  connect(dispatch, &QVWebRequestDispatch::pageLoadFinished, this, &qvWebPage::pageLoadFinished);
  connect(dispatch, &QVWebRequestDispatch::sendLoginRsp, this, &qvWebPage::LoginRspToWeb);
}

void qvWebPage::dropDeviceConnections() {
  // Only the saved device connections are cut; those to the view's dispatcher must survive a
  // change of device.
  for (const QMetaObject::Connection& connection : m_deviceConnections) disconnect(connection);
  m_deviceConnections.clear();
}

void qvWebPage::setDev(DeviceIteminfo* device) {
  // Null is ignored, so a page cannot be unbound this way, and binding the same device again does
  // not double its connections.
  if (!device || device == m_device) return;
  // A page serves one device: the link states of one bound before must not
  // reach the pages of this one.
  dropDeviceConnections();
  m_device = device;
  // The old pointer belongs to the device bound before; getLoginRsp fetches the new one.
  m_devObject = nullptr;
  m_deviceConnections.push_back(connect(device, &DeviceIteminfo::webConnectstatus, this, &qvWebPage::connectStatus));
  // The device may go away while the page lives (device-login mode keeps the
  // page for the window's life).
  m_deviceConnections.push_back(connect(device, &QObject::destroyed, this, [this] {
    m_device = nullptr;
    m_devObject = nullptr;
  }));
}

int qvWebPage::getClientType(const QString& vendor) {
  const QVWebClientDef* defs = QVWebClientDef::instance();
  return defs ? defs->getClientType(vendor) : QVWebClientDef::kNeutralEdition;
}

void qvWebPage::startPage(int vendorType, const QString& companyName, const QString& languageCode) {
  // A call before setDev leaves m_started false and can be repeated; after a successful start,
  // later calls change nothing, not even the language.
  if (m_started || !m_device) return;
  m_vendorType = vendorType;
  m_language = languageCode;
  m_clientType = getClientType(companyName);
  m_started = true;
  // A device without its capability model loads the general page set.
  const QVDevParamWrap* model = m_device->m_paramWrap;
  // Whether a model exists is passed separately, because the 0 used without one could also be a
  // real type.
  const int uiType = QVWebMessages::entryUiType(model != nullptr, model ? model->getDevUIType() : 0);
  m_view->startLoadPage(QVWebMessages::entryUrl(uiType));
}

QVWebStartInputs qvWebPage::startInputs() const {
  QVWebStartInputs inputs;
  inputs.language = m_language;
  inputs.serverPort = m_serverPort;
  inputs.clientType = m_clientType;
  if (m_device) {
    // hasDevice and hasUiType let the receiver tell a missing value from an empty or zero one.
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

// The load result is ignored, and the inputs are gathered anew at each finished load, so a reload
// gets the device's present state.
void qvWebPage::pageLoadFinished(bool) {
  m_view->bridge()->sendQtJsonToWeb(QVWebMessages::startMessage(startInputs()));
}

void qvWebPage::refreshDevObject() {
  // The device object counts only while the link state is 1; in any other state the pointer
  // becomes null, and the methods that test it do nothing.
  const bool loggedIn = m_device && m_device->m_connStatus == 1 && m_device->m_dev;
  m_devObject = loggedIn ? m_device->m_dev : nullptr;
}

// Refreshes the device object first, then the channel counts and type, then the answer. On false
// the earlier steps have already taken effect: a failed read keeps the previous m_loginRsp, while
// an answer that is no JSON object leaves it empty.
bool qvWebPage::getLoginRsp() {
  refreshDevObject();
  if (!m_devObject) return false;
  m_devObject->getchNums(m_chNum, m_analogChNum);
  m_devType = m_devObject->getDevType();
  // The answer is read as the device object gives it: NUL-terminated text in
  // a zero-filled buffer, whose last byte stays zero.
  auto buffer = std::make_unique<char[]>(kLoginAnswerBytes);
  std::fill_n(buffer.get(), kLoginAnswerBytes, '\0');
  if (!m_devObject->getDevRspchar(buffer.get(), kLoginAnswerBytes - 1)) return false;
  m_loginRsp = QJsonObject();
  // This constructor stops at the first NUL, so the zero fill behind the text does not reach the
  // parser.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(buffer.get()));
  if (!document.isObject()) {
    qCWarning(lcWeb) << "device login answer is no JSON object";
    return false;
  }
  m_loginRsp = document.object();
  m_alarmChns = m_loginRsp.value(QStringLiteral("GetAlarmChns")).toBool();
  return true;
}

// With bweb false the page just gets the answer again; with true the page also counts as logged in
// and the two status requests go to the device.
void qvWebPage::LoginRspToWeb(bool bweb) {
  if (!getLoginRsp()) return;
  m_view->bridge()->sendMsg(QVWebMessages::loginAnswer(m_loginRsp));
  if (!bweb) return;
  m_webLoggedIn = true;
  if (qvDevWrap* worker = qvDevWrap::getDevWrap()) {
    // m_devObject is not null here, because getLoginRsp returns true only after finding one.
    worker->postSimpleMsgToDev(m_vendorType, m_devObject->devHandle(), 0, kChannelStatusRequest, this);
    worker->postSimpleMsgToDev(m_vendorType, m_devObject->devHandle(), 0, kAllStatusRequest, this);
  }
}

void qvWebPage::connectStatus(int type) {
  if (type == 1) {
    LoginRspToWeb(true);
    return;
  }
  // A negative subtype marks a state the pages have no message for. State 1 never gets this far,
  // as it sends the whole login answer.
  const int subType = QVWebMessages::linkSubType(type);
  if (subType < 0) {
    qCDebug(lcWeb) << "web unprocess link state:" << type;
    return;
  }
  if (!m_webLoggedIn) return;
  m_view->bridge()->sendMsg(QVWebMessages::message(subType, 0, QJsonValue()));
}

void qvWebPage::closeJsonHandle() {
  // Job 0 means none is running. Without a device object the job number is kept, since there is
  // nothing to stop it on.
  if (m_asyncJsonJob == 0 || !m_devObject) return;
  m_devObject->stopAsyncJson(m_asyncJsonJob);
  m_asyncJsonJob = 0;
}

// Each handle is set to null after its stop, so a second call does not stop a session twice.
// Without a device object the handles stay as they are.
void qvWebPage::CloseAllStream() {
  if (!m_devObject) return;
  if (m_remoteTestSession) m_devObject->remoteTestStop(m_remoteTestSession);
  m_remoteTestSession = nullptr;
  if (m_upgradeSession) m_devObject->upgradeStop(m_upgradeSession);
  m_upgradeSession = nullptr;
  if (m_previewSession) m_devObject->stopPreview(m_previewSession);
  m_previewSession = nullptr;
}
