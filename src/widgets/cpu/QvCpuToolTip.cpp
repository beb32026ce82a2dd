/*
 * Builds a two-row form in a tooltip window and fills it from the session state. fillFromLogin()
 * picks the device or the account, and passes its texts through setRows() to the labels, which are
 * the only storage: the getters read them back. Nothing refreshes the rows by itself, so
 * fillFromLogin() has to run before each showing.
 */
#include "widgets/cpu/QvCpuToolTip.h"

#include <QFormLayout>
#include <QLabel>

#include "core/accounts/QVUser.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "settings/QVSessionState.h"

namespace {

constexpr int kLoginTimeText = 128;
constexpr int kDeviceText = 65;
constexpr int kUserText = 303;

}  // namespace

QvCpuToolTip::QvCpuToolTip(QWidget* parent) : QFrame(parent, Qt::ToolTip) {
  setObjectName(QStringLiteral("QvCpuToolTip"));
  auto* layout = new QFormLayout(this);
  layout->setSpacing(5);
  layout->setContentsMargins(5, 5, 5, 5);
  m_caption = new QLabel(this);
  m_who = new QLabel(this);
  // Plain text keeps a name containing markup characters from being rendered as rich text.
  m_who->setTextFormat(Qt::PlainText);
  // This caption is set once; setRows() leaves it alone.
  m_sinceCaption = new QLabel(coreText(kLoginTimeText), this);
  m_since = new QLabel(this);
  m_since->setObjectName(QStringLiteral("time"));
  m_since->setStyleSheet(QStringLiteral("font-size:11px;"));
  layout->addRow(m_caption, m_who);
  layout->addRow(m_sinceCaption, m_since);
}

void QvCpuToolTip::setRows(const QString& caption, const QString& who, const QString& since) {
  m_caption->setText(caption);
  m_who->setText(who);
  m_since->setText(since);
}

void QvCpuToolTip::fillFromLogin() {
  const QString colon = QStringLiteral(":");
  // Any nonzero login type means device login; if no device is found, the caption still appears
  // with empty values.
  if (QVSessionState::loginType() != 0) {
    const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    QString address;
    QString since;
    if (device) {
      // A device reached through its P2P ID shows that ID.
      address = device->m_loginType != 0 ? device->m_p2pID : device->m_address;
      since = device->m_lastLoginTime;
    }
    setRows(coreText(kDeviceText) + colon, address, since);
    return;
  }
  const QVUser* user = Model_ServiceLocator::getCurUser();
  setRows(coreText(kUserText) + colon, user ? user->Name : QString(), user ? user->LastLoginTime : QString());
}

QString QvCpuToolTip::caption() const { return m_caption->text(); }
QString QvCpuToolTip::who() const { return m_who->text(); }
QString QvCpuToolTip::since() const { return m_since->text(); }
