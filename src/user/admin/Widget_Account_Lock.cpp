/*
 * Compares a typed password with the stored one and emits UnlockApp when they match; lifting the
 * lock itself is left to whoever receives that signal. The button and the Enter keys both lead to
 * login, which asks the back-off first, then passwordMatches, and reports a refusal through
 * showTip. Independently of this, the mouse handlers turn a left-button drag into
 * moveWindowRequest offsets.
 */
#include "user/admin/Widget_Account_Lock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>

#include "core/accounts/QVUser.h"
#include "core/crypto/PasswordHash.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "settings/QVSessionState.h"
#include "user/accounts/UserLog.h"
#include "user/admin/QVAttemptBackoff.h"

namespace {

// login builds a new QVAttemptBackoff for each attempt, so the count of failures hangs on this
// name and not on the object. Another name would not see the failures counted so far.
const QString kUnlockBackoffScope = QStringLiteral("unlock");

}  // namespace

Widget_Account_Lock::Widget_Account_Lock(QWidget* parent)
    : Widget_DialogBase(parent),
      m_pLabPic(new QLabel(this)),
      m_label2(new QLabel(this)),
      m_pEdtPassword(new QLineEdit(this)),
      m_pBtnLogin(new QPushButton(this)) {
  resize(316, 43);
  auto* row = new QHBoxLayout(this);
  // The stretches at both ends keep the row centred, also after ShowPicOnly has hidden everything
  // but the picture.
  row->addStretch(1);
  row->addWidget(m_pLabPic);
  row->addWidget(m_label2);
  row->addWidget(m_pEdtPassword);
  row->addWidget(m_pBtnLogin);
  row->addStretch(1);
  m_pEdtPassword->setEchoMode(QLineEdit::Password);
  m_pEdtPassword->setMinimumSize(120, 25);
  m_pEdtPassword->setMaximumHeight(25);
  m_pBtnLogin->setFixedWidth(70);
  setStyle();
  InitText();
  connect(m_pBtnLogin, &QPushButton::clicked, this, &Widget_Account_Lock::login);
}

void Widget_Account_Lock::setStyle() {
  setObjectName(QStringLiteral("Widget_Account_Lock"));
  m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
  m_label2->setObjectName(QStringLiteral("label_2"));
  m_pEdtPassword->setObjectName(QStringLiteral("lineedit"));
  m_pBtnLogin->setObjectName(QStringLiteral("tablebtn"));
  setAutoFillBackground(true);
}

void Widget_Account_Lock::InitText() {
  m_pLabPic->setPixmap(QPixmap(pngResUrl(QStringLiteral("login/Password"))));
  m_label2->setText(coreText(177));
  m_pBtnLogin->setText(coreText(935));
}

void Widget_Account_Lock::ClearPwd() { m_pEdtPassword->clear(); }

void Widget_Account_Lock::ShowPicOnly() {
  m_label2->hide();
  m_pBtnLogin->hide();
  m_pEdtPassword->hide();
}

// Device-login mode compares with the device's password, the other mode asks the current user's
// record. An empty entry never matches, not even an empty device password.
bool Widget_Account_Lock::passwordMatches(const QString& typed) const {
  if (QVSessionState::loginType() != 0) {
    const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    return device && !typed.isEmpty() && qvPasswordHash::constantTimeEquals(typed, device->m_password);
  }
  const QVUser* user = Model_ServiceLocator::getCurUser();
  if (!user || typed.isEmpty()) {
    // With no user or no text there is nothing to check, so time is spent here instead of
    // answering at once.
    qvPasswordHash::burnVerificationTime();
    return false;
  }
  return user->checkPassword(typed);
}

void Widget_Account_Lock::showTip(const QString& text) {
  m_lastTip = text;
  QToolTip::showText(m_pEdtPassword->mapToGlobal(QPoint(0, 0)), text);
}

void Widget_Account_Lock::login() {
  QVAttemptBackoff backoff(kUnlockBackoffScope);
  // While a wait runs, the password is not looked at and the attempt is not counted as a failure.
  if (const int wait = backoff.secondsLeft()) {
    showTip(coreText(4431).arg(wait));
    return;
  }
  if (!passwordMatches(m_pEdtPassword->text())) {
    backoff.fail();
    // Asked again because the failure just counted may have started a wait; the tip then gives the
    // seconds instead of the wrong-password text.
    const int wait = backoff.secondsLeft();
    showTip(wait ? coreText(4431).arg(wait) : coreText(936));
    return;
  }
  backoff.succeed();
  m_lastTip.clear();
  emit UnlockApp();
  if (QVSessionState::loginType() != 0) return;  // the system log keeps nothing in device-login mode
  qCInfo(lcUser) << "client unlocked";
  if (auto* log = Model_ServiceLocator::service<QVLogApi>()) log->Unlock();
}

void Widget_Account_Lock::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) login();
  // Ignored even after login, so the parent widget receives the key as well.
  event->ignore();
}

void Widget_Account_Lock::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_lastPos = event->globalPos();
    m_pressed = true;
  }
  event->ignore();
}

void Widget_Account_Lock::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressed) {
    m_curPos = event->screenPos().toPoint();
    // Each offset is the step since the last event, not since the press: pressed at (100,100),
    // moves to (110,105) and (112,105) emit (10,5) and (2,0). A receiver has to add them up.
    emit moveWindowRequest(m_curPos - m_lastPos);
    m_lastPos = m_curPos;
  }
  event->ignore();
}

void Widget_Account_Lock::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pressed = false;
  event->ignore();
}
