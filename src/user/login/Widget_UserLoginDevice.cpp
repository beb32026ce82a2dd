// The device page of the login dialog: device login with progress, the
// device's statuses, the time-out and cancel, the device-login history, and
// the forced change of a factory-default device password.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "events/CustomEvents.h"
#include "settings/QVSessionState.h"
#include "user/accounts/UserLog.h"
#include "user/history/QVDevForCMSLogin.h"
#include "user/history/QVDevForCMSLogins.h"
#include "user/login/Widget_UserLogin.h"
#include "widgets/controls/QVComboBox.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kUserListPage = 505;
constexpr int kProgressText = 47;
constexpr int kCancelText = 28;
constexpr int kLoginText = 973;

// The function-local static is built on first use and shared by all dialogs, so a clock set
// through setClock stays in force until it is replaced by another or by an empty one.
Widget_UserLogin::Clock& loginClockSlot() {
  static Widget_UserLogin::Clock clock;
  return clock;
}

// An installed clock wins. Otherwise a timer started by the first call counts from near zero, so a
// single reading means nothing and only the difference between two readings of the same clock is
// usable.
qint64 loginClockNow() {
  if (const Widget_UserLogin::Clock& clock = loginClockSlot()) return clock();
  static QElapsedTimer steady;
  if (!steady.isValid()) steady.start();
  return steady.elapsed();
}

// The notice of each connection status (0 for none).
int statusText(int status) {
  switch (status) {
    case 1: return 983;
    case 2: return 984;
    case 3: return 294;
    case 4: return 302;
    case 5: return 305;
    case 6: return 300;
    case 7: return 117;
    case 8: return 134;
    case 9: return 299;
    case 10: return 93;
    case 11: return 126;
    case 12: return 92;
    case 13: return 172;
    case 14: return 173;
    default: return 0;
  }
}

// Statuses that only report while the attempt goes on.
bool goesOn(int status) { return status == 2 || status == 13 || status == 14; }

// The UTF-8 text is cut at its first NUL byte, if it has one, before it becomes a QString.
QString compactJson(const QJsonDocument& document) {
  const QByteArray text = document.toJson(QJsonDocument::Compact);
  const int zero = text.indexOf('\0');
  return QString::fromUtf8(zero >= 0 ? text.left(zero) : text);
}

}  // namespace

QWidget* Widget_UserLogin::buildDevicePage() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("page_4"));
  m_LabDeviceLogin = new QLabel(page);
  m_EdtDeviceIP = new QVComboBox(page);
  m_EdtDeviceIP->setObjectName(QStringLiteral("m_EdtDeviceIP"));
  m_EdtDeviceIP->setMinimumSize(280, 42);
  m_EdtDeviceIP->setDuplicatesEnabled(true);
  auto field = [page](const char* name) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(280, 42);
    return edit;
  };
  m_EdtDevicePort = field("m_EdtDevicePort");
  m_EdtDeviceName = field("m_EdtDeviceName");
  m_EdtDevicePwd = field("m_EdtDevicePwd");
  m_pChkRemeber = new QCheckBox(page);
  m_pChkRemeber->setObjectName(QStringLiteral("m_pChkRemeber"));
  m_pLabDevTips = new QLabel(page);
  m_pLabDevTips->setWordWrap(true);
  // Plain text keeps a notice that happens to contain markup from being rendered as rich text.
  m_pLabDevTips->setTextFormat(Qt::PlainText);
  m_pBtnDeviceLogin = new QPushButton(page);
  m_pBtnDeviceLogin->setMinimumSize(280, 36);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(100, 0, 100, 30);
  column->addWidget(m_LabDeviceLogin);
  column->addWidget(m_EdtDeviceIP);
  column->addWidget(m_EdtDevicePort);
  column->addWidget(m_EdtDeviceName);
  column->addWidget(m_EdtDevicePwd);
  column->addWidget(m_pChkRemeber);
  column->addWidget(m_pLabDevTips);
  column->addWidget(m_pBtnDeviceLogin);
  return page;
}

// The item carries the history ID as user data, not the entry itself. An index without data, such
// as -1, gives ID 0, and when the history has no entry for the ID the fields stay as they are.
void Widget_UserLogin::OnDevComboxIndexChange(int index) {
  const qint64 id = m_EdtDeviceIP->itemData(index, Qt::UserRole).toLongLong();
  const QVDevForCMSLogin* entry = m_history->getCurDev(id);
  if (!entry) return;
  m_EdtDeviceIP->setEditText(entry->IP);
  m_EdtDevicePort->setText(QString::number(entry->Port));
  m_EdtDeviceName->setText(entry->User);
  if (entry->RemeberPwd) {
    m_pChkRemeber->setChecked(true);
    m_EdtDevicePwd->setText(entry->Password);
  } else {
    m_pChkRemeber->setChecked(false);
    // Without this the password of the entry chosen before would remain next to the address and
    // user of this one.
    m_EdtDevicePwd->clear();
  }
}

void Widget_UserLogin::setDeviceFieldsEnabled(bool enabled) {
  m_EdtDeviceIP->setEnabled(enabled);
  m_EdtDevicePort->setEnabled(enabled);
  m_EdtDeviceName->setEnabled(enabled);
  m_EdtDevicePwd->setEnabled(enabled);
}

// Begins one attempt: the fields are locked and read once, the shared device object gets the
// parameters, and both timers start. The attempt then ends through recvDevConnectStatus,
// OnLoginTimeOut or OnDevLoginCancel, each of which stops the timers and unlocks the fields.
void Widget_UserLogin::DeviceloginResponse() {
  m_dots = 0;
  const QString address = m_EdtDeviceIP->currentText();
  const QString user = m_EdtDeviceName->text();
  const QString password = m_EdtDevicePwd->text();
  const int port = m_EdtDevicePort->text().toInt();  // 0 when not a number
  // The history's answer is taken for the address and port as they are at the start;
  // updateHistoryAfterLogin uses it later to choose between changing the current entry and adding
  // one.
  m_knownDev = m_history->isNewDev(address, port) ? 1 : 0;
  setDeviceFieldsEnabled(false);
  writeLastLoginType(true);
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  auto* locator = device ? dynamic_cast<Model_ServiceLocator*>(device->parent()) : nullptr;
  if (!device || !locator) {
    qCWarning(lcUser) << "device login impossible: no device object for device login";
    setDeviceFieldsEnabled(true);
    m_pLabDevTips->setText(coreText(294));
    return;
  }
  locator->fillDevParam(address, port, user, password);
  device->CreateConnection();
  // Connected before login() so that its statuses are not missed. The device object comes from the
  // locator and can serve several attempts of this dialog; without the unique connection each
  // further attempt would deliver every status once more.
  connect(device, &DeviceIteminfo::sendConnectStatus, this, &Widget_UserLogin::recvDevConnectStatus,
          Qt::UniqueConnection);
  device->login(true);
  m_progressTimer->start(kProgressMs);
  // The start is noted on the login clock, because checkLoginTime decides by this clock and uses
  // the timers only as occasions to look.
  m_loginStartMs = loginClockNow();
  m_loginTimer->start(kLoginTimeoutMs);
  m_pBtnDeviceLogin->setText(coreText(kCancelText));
}

void Widget_UserLogin::setClock(Clock clock) { loginClockSlot() = std::move(clock); }

// One progress tick. The count is raised first, so the first tick shows 2 dots, the fourth 8, the
// fifth none (5 % 5 = 0), and then the cycle begins again.
void Widget_UserLogin::OnTimeOut() {
  ++m_dots;
  m_pLabDevTips->setText(coreText(kProgressText) + QStringLiteral("..").repeated(m_dots % 5));
  checkLoginTime();
}

// With a start at 1000 and a reading of 60990, 60000 - 59990 leaves 10 ms: the attempt goes on,
// and a login timer that has already stopped is started again for those 10 ms. At 61000 nothing is
// left and the attempt times out.
void Widget_UserLogin::checkLoginTime() {
  if (!m_loginTimer->isActive() && !m_progressTimer->isActive()) return;  // no attempt runs
  const qint64 left = kLoginTimeoutMs - (loginClockNow() - m_loginStartMs);
  if (left <= 0) {
    OnLoginTimeOut(false);
  } else if (!m_loginTimer->isActive()) {
    m_loginTimer->start(int(left));  // a timer that fired early waits for the rest
  }
}

// Does nothing when there is no device object or when its m_dev is null.
void Widget_UserLogin::logoutDevice() {
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  if (device && device->m_dev) device->logout();
}

// Sorts a status into three outcomes. 1 ends the attempt and goes on to the history; the statuses
// of goesOn change only the notice and leave the timers running, so the time-out still applies;
// the others stop the timers, log the device out and restore the button text.
void Widget_UserLogin::recvDevConnectStatus(int status, bool secondLogin) {
  if (status == 0 || secondLogin || QVSessionState::loginType() == 0) return;
  setDeviceFieldsEnabled(true);
  if (status == 1) {
    m_progressTimer->stop();
    m_loginTimer->stop();
    m_pLabDevTips->setText(coreText(983));
    updateHistoryAfterLogin();
    return;
  }
  qCDebug(lcUser) << "login s:" << status << "logout";
  // A status without a notice gives 0, which empties the label. As goesOn does not know such a
  // status either, it ends the attempt.
  const int text = statusText(status);
  if (goesOn(status)) {
    m_pLabDevTips->setText(text ? coreText(text) : QString());
    return;
  }
  m_progressTimer->stop();
  m_loginTimer->stop();
  logoutDevice();
  m_pBtnDeviceLogin->setText(coreText(kLoginText));
  m_pLabDevTips->setText(text ? coreText(text) : QString());
}

// Runs after status 1 and reads the form again. An entry known at the start is changed in place;
// otherwise a new one is built and offered to the history. The password goes into the entry only
// if the remember box is checked.
void Widget_UserLogin::updateHistoryAfterLogin() {
  const QString password = m_EdtDevicePwd->text();
  const bool remember = m_pChkRemeber->isChecked();
  if (m_knownDev == 1 && m_history->currentDev()) {
    QVDevForCMSLogin* entry = m_history->currentDev();
    entry->User = m_EdtDeviceName->text();
    // Kept (and stored, enciphered) only when the operator asked for it.
    entry->Password = remember ? password : QString();
    entry->RemeberPwd = remember;
    // The old mark is cleared before this entry gets its own, so that one entry at a time counts
    // as the last login.
    if (m_history->clearLastLogin()) {
      entry->LastLogin = true;
      m_history->modDev(entry);
    }
    emit doneRequest(ResultAccepted, nullptr);
    return;
  }
  auto* entry = new QVDevForCMSLogin();
  entry->IP = m_EdtDeviceIP->currentText();
  entry->Port = m_EdtDevicePort->text().toInt();
  entry->User = m_EdtDeviceName->text();
  entry->Password = remember ? password : QString();
  entry->RemeberPwd = remember;
  if (m_history->isNewDev(entry->IP, entry->Port)) {
    delete entry;
    return;
  }
  // After a successful addDev the history keeps the entry and it must not be deleted here; after a
  // refusal it still belongs to this method.
  if (m_history->addDev(entry)) {
    m_history->clearLastLogin();
    entry->LastLogin = true;
    m_history->modDev(entry);
  } else {
    delete entry;  // not remembered; the login itself stands
  }
  emit doneRequest(ResultAccepted, nullptr);
}

// Shared end for time-out and cancel, which differ only in the notice. With both timers stopped, a
// later checkLoginTime returns at once, so the same attempt cannot time out twice.
void Widget_UserLogin::OnLoginTimeOut(bool bCancel) {
  m_pBtnDeviceLogin->setText(coreText(kLoginText));
  m_loginTimer->stop();
  if (m_progressTimer->isActive()) m_progressTimer->stop();
  logoutDevice();
  setDeviceFieldsEnabled(true);
  if (bCancel)
    m_pLabDevTips->setText(coreText(985));
  else
    m_pLabDevTips->setText(coreText(129));
}

// The port, user and password are emptied whichever entry the ID names; the address box is not
// touched here.
void Widget_UserLogin::removeItemRspForDev(qint64 id) {
  m_EdtDevicePort->clear();
  m_EdtDeviceName->clear();
  m_EdtDevicePwd->clear();
  m_history->delDev(id);
}

// Stops the running attempt but does not log out, since the user list is now queried over this
// device. The pointer must have been a devBase* before it became void*, as the cast cannot check
// it. The reply comes back to customEvent.
void Widget_UserLogin::OnDevLoginCancel(void* b) {
  if (!b) return;
  m_pBtnDeviceLogin->setText(coreText(kLoginText));
  m_loginTimer->stop();
  if (m_progressTimer->isActive()) m_progressTimer->stop();
  setDeviceFieldsEnabled(true);
  m_sdkDev = static_cast<devBase*>(b);
  // The query goes through the device message worker, which may not exist
  // yet this early in the start-up: made (and installed) here.
  qvDevWrap::getDevWrap();
  m_sdkDev->queryParam(QString::fromUtf8(devrequest::paramQuery(kUserListPage, 1000).compact()), kUserListPage, this);
}

// Takes the result of the password form. An empty text means Cancel: back to the device page and
// log out. Otherwise the new password is sent to the device, and customEvent handles the answer.
void Widget_UserLogin::recieveChangepwd(QString pwd) {
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  if (pwd.isEmpty()) {
    m_stack->setCurrentIndex(1);
    logoutDevice();
    return;
  }
  if (!device || !m_sdkDev) return;
  // The record is a copy, so the change takes effect only through setRecord.
  DeviceRecord record = device->record();
  record.m_password = pwd;
  device->setRecord(record);
  const QByteArray header = devrequest::paramQuery(kUserListPage, 2000).compact();
  const bool c32 = device->m_devInfo.value(QStringLiteral("c32PasswordFlag")).toVariant().toInt() == 1;
  // On an empty list at(0) yields an empty object, so the request is still well formed. The whole
  // list goes back with only element 0 replaced: of three users, the second and third are sent as
  // they were received.
  const QJsonObject first = devrequest::devUserWithPassword(m_devUsers.at(0).toObject(), pwd, c32);
  QJsonArray users = m_devUsers;
  if (users.isEmpty())
    users.append(first);
  else
    users.replace(0, first);
  m_sdkDev->setParam(QString::fromUtf8(header), compactJson(QJsonDocument(users)), kUserListPage, this);
}

// The type is tested before the cast, because only these two event types are treated as
// QDevDataEvent. Replies for another page are ignored.
void Widget_UserLogin::customEvent(QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type != EVT_PARAM_QUERY_RESULT && type != EVT_PARAM_SET_RESULT) return;
  const auto* reply = static_cast<QDevDataEvent*>(event);
  if (reply->m_id != kUserListPage || !Model_ServiceLocator::getDevForDevLogin()) return;
  if (type == EVT_PARAM_QUERY_RESULT) {
    // The list is kept because recieveChangepwd builds its request from it. The mode buttons are
    // then locked while the password form is open.
    m_devUsers = devreply::array(reply->m_data);
    m_stack->setCurrentIndex(2);
    m_LBtnAcountLogin->setEnabled(false);
    m_LBtnDeviceLogin->setEnabled(false);
    return;
  }
  if (reply->m_result != 0) {
    qCDebug(lcUser) << "set user pwd error!";
    return;
  }
  // Reached only when the device accepted the password. The old session is closed and the operator
  // is back on the device page; a refused change returns above and leaves the form open for
  // another try.
  m_stack->setCurrentIndex(1);
  m_LBtnAcountLogin->setEnabled(true);
  m_LBtnDeviceLogin->setEnabled(true);
  logoutDevice();
}
