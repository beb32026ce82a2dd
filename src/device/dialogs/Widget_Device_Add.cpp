#include "device/dialogs/Widget_Device_Add.h"

#include <QAction>
#include <QIcon>
#include <QIntValidator>
#include <QLineEdit>
#include <QToolTip>

#include "core/crypto/PasswordCipher.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "device/login/DeviceLoginType.h"
#include "device/models/QVEquipmentModel.h"
#include "ui_Widget_Device_Add.h"

namespace {

constexpr int kNameLabel = 581;
constexpr int kLoginLabel = 583;
constexpr int kAddressOrIdLabel = 769;
constexpr int kAddressLabel = 582;
constexpr int kIdLabel = 597;
constexpr int kProtocolLabel = 588;
constexpr int kPortLabel = 599;
constexpr int kOtherPortLabel = 598;
constexpr int kUserLabel = 809;
constexpr int kPasswordLabel = 589;
constexpr int kStatusLabel = 770;
constexpr int kAddressLogin = 788;
constexpr int kIdLogin = 580;
constexpr int kAddButton = 767;
constexpr int kModifyButton = 140;
constexpr int kCancelButton = 28;
constexpr int kOwnProtocol = 584;
constexpr int kEmptyName = 590;
constexpr int kEmptyAddress = 591;
constexpr int kBadPort = 592;  // empty, or above 65535
constexpr int kEmptyUser = 593;
constexpr int kQuoteInName = 594;
constexpr int kNameTaken = 595;
constexpr int kAddressTaken = 596;
constexpr int kUserNotStorable = 4495;
constexpr int kPasswordNotStorable = 4496;

// The protocol entry whose port is named differently (the list is empty in
// this program: the row stays hidden).
constexpr int kOtherPortProtocol = 3;

// The maker's ID server, sent at login as "ddns id server addr". This
// program has no server of its own: the name is a reserved example domain,
// so no login ever reaches a stranger's host.
const char kDefaultIdServer[] = "p2p.quorvane.example";

QString pwdPicture(bool shown) {
  return pngResUrl(shown ? QStringLiteral("login/Visible") : QStringLiteral("login/Invisible"));
}

QString loginStatusText(int loginStatus) {
  switch (loginStatus) {
    case 1: return coreText(68);
    case 2: return coreText(67);
    case 3: return coreText(63);
    case 4: return coreText(301);
    case 5: return coreText(305);
    case 6: return coreText(316);
    case 7: return coreText(64);
    case 8: return coreText(290);
    case 9: return coreText(304);
    case 10: return coreText(95);
    case 11: return coreText(126);
    case 12: return coreText(92);
    case 13: return coreText(172);
    case 14: return coreText(174);
    default: return coreText(66);
  }
}

}  // namespace

Widget_Device_Add::Widget_Device_Add(QObject* device, QWidget* parent)
    : Widget_DialogBase(device, parent), ui(new Ui::Widget_Device_Add) {
  ui->setupUi(this);
  ui->m_pAddDevice->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pCancel->setObjectName(QStringLiteral("tablebtn"));
  m_pPwdAction = new QAction(ui->m_plinepassword);
  m_pPwdAction->setIcon(QIcon(pwdPicture(false)));
  ui->m_plinepassword->addAction(m_pPwdAction, QLineEdit::TrailingPosition);
  ui->m_plinepassword->setEchoMode(QLineEdit::Password);
  connect(ui->m_plinepassword, &QLineEdit::textEdited, this, &Widget_Device_Add::OnDevicePwdEdit);
  connect(ui->m_plinepassword, &QLineEdit::cursorPositionChanged, this,
          [this](int, int position) { m_nPwdCursorPos = position; });
  connect(m_pPwdAction, &QAction::triggered, this, &Widget_Device_Add::ShowpassWord);
  InitText();
  Init(device);
  Creatconnect();
}

Widget_Device_Add::~Widget_Device_Add() {
  // A device never handed out (cancelled, refused, closed) goes with the
  // dialog; the original of modify mode was never touched.
  if (!m_bResultTaken) delete m_pDevInfo;
  delete ui;
}

void Widget_Device_Add::setDefaultFouce() { ui->m_pDeviceName->setFocus(Qt::OtherFocusReason); }

void Widget_Device_Add::setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString&, QString id) {
  applyDeviceLoginType(isP2P, loginType, port, id);
}

void Widget_Device_Add::InitText() {
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->m_pLoginType->addItem(coreText(kAddressLogin));
  ui->m_pLoginType->addItem(coreText(kIdLogin));
  ui->m_pLoginType->setCurrentIndex(0);
  ui->labDevice->setText(coreText(kNameLabel));
  ui->labLogin->setText(coreText(kLoginLabel));
  ui->labIp->setText(coreText(kAddressOrIdLabel));
  ui->labAgreenment->setText(coreText(kProtocolLabel));
  ui->labPort->setText(coreText(kPortLabel));
  ui->labUser->setText(coreText(kUserLabel));
  ui->labPwd->setText(coreText(kPasswordLabel));
  ui->labLoginStatus->setText(coreText(kStatusLabel));
  ui->labAgreenment->hide();
  ui->m_pAgreementType->hide();
  if (qobject_cast<DeviceIteminfo*>(m_pObj)) {
    ui->m_pAddDevice->setText(coreText(kModifyButton));
    m_pPwdAction->setVisible(false);
    m_bPwdEdited = false;
  } else {
    ui->m_pAddDevice->setText(coreText(kAddButton));
    m_bPwdEdited = true;
  }
  ui->m_pCancel->setText(coreText(kCancelButton));
  ui->m_pPort->setValidator(new QIntValidator(0, 65535, ui->m_pPort));
}

void Widget_Device_Add::Init(QObject* device) {
  m_pOriginal = qobject_cast<DeviceIteminfo*>(device);
  m_bModify = m_pOriginal != nullptr;
  if (!m_bModify) {
    m_pDevInfo = new DeviceIteminfo(true, nullptr);
    ui->labLoginStatus->hide();
    ui->m_pDevLoginStatus->hide();
    return;
  }
  // The edits go to a copy: Cancel or a refused check leaves the device as
  // it was, and the caller stores the copy in its place.
  m_pDevInfo = m_pOriginal->storedCopy();
  const DeviceIteminfo& dev = *m_pOriginal;
  ui->m_pDeviceName->setText(dev.m_name);
  const bool byId = dev.m_loginType != 0;
  ui->m_pLoginType->setCurrentIndex(byId ? 1 : 0);
  ui->m_pIpAddress->setText(byId ? dev.m_p2pID : dev.m_address);
  ui->m_pPort->setText(QString::number(dev.m_port));
  ui->m_pAgreementType->setCurrentIndex(ui->m_pAgreementType->findData(dev.m_factoryType, Qt::UserRole));
  ui->m_pUserName->setText(dev.m_user);
  ui->m_plinepassword->setText(dev.m_password);
  ui->labIp->setText(coreText(byId ? kIdLabel : kAddressLabel));
  ui->labPort->setText(
      coreText(ui->m_pAgreementType->currentIndex() == kOtherPortProtocol ? kOtherPortLabel : kPortLabel));
  ui->m_pDevLoginStatus->setText(loginStatusText(dev.m_connStatus));
}

void Widget_Device_Add::Creatconnect() {
  connect(ui->m_pAddDevice, &QPushButton::clicked, this, &Widget_Device_Add::addDevice);
  connect(ui->m_pCancel, &QPushButton::clicked, this, &Widget_Device_Add::Canceladd);
  connect(ui->m_pLoginType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Widget_Device_Add::ModifyLoginType);
  connect(ui->m_pAgreementType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Widget_Device_Add::ModifyAgreementType);
}

void Widget_Device_Add::addDevice() {
  if (!checkInput()) return;
  m_bResultTaken = true;
  emit doneRequest(ResultAccepted, m_pDevInfo);
}

void Widget_Device_Add::Canceladd() { emit doneRequest(ResultCancelled, nullptr); }

void Widget_Device_Add::ShowpassWord() {
  QLineEdit* field = ui->m_plinepassword;
  if (field->echoMode() == QLineEdit::Password) {
    m_pPwdAction->setIcon(QIcon(pwdPicture(true)));
    field->setEchoMode(QLineEdit::Normal);
  } else if (field->echoMode() == QLineEdit::Normal) {
    m_pPwdAction->setIcon(QIcon(pwdPicture(false)));
    field->setEchoMode(QLineEdit::Password);
  }
}

void Widget_Device_Add::ModifyLoginType(int index) {
  ui->labIp->setText(coreText(index != 0 ? kIdLabel : kAddressLabel));
}

void Widget_Device_Add::ModifyAgreementType(int index) {
  ui->labPort->setText(coreText(index == kOtherPortProtocol ? kOtherPortLabel : kPortLabel));
}

void Widget_Device_Add::OnDevicePwdEdit(QString str) {
  // The first edit of a stored password either empties the field or keeps
  // only the character just typed, so the stored password is never shown.
  if (!m_bPwdEdited) {
    m_bPwdEdited = true;
    const QString stored = m_pOriginal ? m_pOriginal->m_password : m_pDevInfo->m_password;
    if (str.size() < stored.size())
      ui->m_plinepassword->clear();
    else if (str.size() > stored.size())
      ui->m_plinepassword->setText(str.mid(m_nPwdCursorPos, 1));
  }
  m_pPwdAction->setVisible(true);
}

bool Widget_Device_Add::refuseAt(QWidget* field, const QString& text) {
  field->setFocus(Qt::OtherFocusReason);
  QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text);
  return false;
}

bool Widget_Device_Add::checkInput() {
  const qint64 ownId = m_bModify ? qint64(m_pOriginal->m_ID) : -1;
  const QString name = ui->m_pDeviceName->text();
  const QString formerName = m_bModify ? m_pOriginal->m_name : m_pDevInfo->m_name;
  if (name != formerName) m_bNameChanged = true;
  if (name.isEmpty()) return refuseAt(ui->m_pDeviceName, coreText(kEmptyName));
  if (ui->m_pIpAddress->text().isEmpty()) return refuseAt(ui->m_pIpAddress, coreText(kEmptyAddress));
  // The validator lets a number of five digits above 65535 stand as
  // unfinished input; it would be stored cut to 16 bits.
  if (!ui->m_pPort->hasAcceptableInput()) return refuseAt(ui->m_pPort, coreText(kBadPort));
  const QString user = ui->m_pUserName->text();
  const QString password = ui->m_plinepassword->text();
  if (user.isEmpty()) return refuseAt(ui->m_pUserName, coreText(kEmptyUser));
  // The table stores both enciphered in a fixed form; a text it cannot hold
  // would be stored empty and the device could never log in.
  QString storedForm;
  if (!MEncryptChecked(user, &storedForm))
    return refuseAt(ui->m_pUserName, coreText(kUserNotStorable));
  if (!MEncryptChecked(password, &storedForm))
    return refuseAt(ui->m_plinepassword, coreText(kPasswordNotStorable));
  if (name.contains(QLatin1Char('\''))) {
    QVNotice::show(QVNoticeType::Success, coreText(kQuoteInName));
    return false;
  }

  QString target = ui->m_pIpAddress->text();
  target.remove(QLatin1Char(' '));
  int loginType = 0;
  if (ui->m_pLoginType->currentIndex() == 1) {
    bool isP2P = false;
    int port = 0;
    QString unused;
    setDeviceLoginType(isP2P, loginType, port, unused, target);
  }

  DeviceIteminfo& dev = *m_pDevInfo;
  DeviceRecord record = dev.record();
  record.m_agreementType = coreText(kOwnProtocol);
  record.m_factoryType = 0;
  record.m_name = name;
  record.m_loginType = loginType;
  record.m_equipmentType.clear();
  record.m_port = static_cast<quint16>(ui->m_pPort->text().toUInt());
  record.m_user = user;
  record.m_password = password;
  // An ID login keeps the address the object held (empty for a new device).
  const bool byId = loginType != 0;
  if (byId)
    record.m_p2pID = target;
  else
    record.m_address = target;
  dev.setRecord(record);
  dev.setIdServerAddress(QString::fromLatin1(kDefaultIdServer));
  dev.setCheckState(0);
  dev.setConnected(false);

  QVEquipmentModel* devices = Model_ServiceLocator::service<QVEquipmentModel>();
  if (!devices) return true;
  if (devices->checkDevice(ownId, dev.m_name)) return refuseAt(ui->m_pDeviceName, coreText(kNameTaken));
  // An ID login is a duplicate by its ID only: its address and port are not
  // what reaches it (a new one has none).
  if (!byId && devices->checkDevice(ownId, dev.m_address, dev.m_port))
    return refuseAt(ui->m_pIpAddress, coreText(kAddressTaken));
  if (byId && devices->checkP2PID(ownId, dev.m_p2pID))
    return refuseAt(ui->m_pIpAddress, coreText(kAddressTaken));
  return true;
}
