/*
 * Builds and tears down a device object and connects it to its parameter wrapper, and also
 * supplies the sort order of the device table and the waiting dialog. The first construction fills
 * the name lists shared by the devices. CreateConnection creates the wrapper and routes its
 * signals to the device's handlers, which the login and upgrade code depends on. Destruction ends
 * sessions before the SDK object they run on. The waiting dialog closes by timeout or when an
 * answer calls stopWaitForDialg.
 */
#include "core/device/DeviceIteminfo.h"

#include <QMetaType>
#include <QTimer>
#include <mutex>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceItemLog.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "events/CustomEvents.h"
#include "settings/QVSessionState.h"
#include "wrapper/qt/devBase.h"

Q_LOGGING_CATEGORY(lcDeviceItem, "qv.core.device")

int DeviceIteminfo::Sortline = 2;
// The position in this list is the value of m_loginType, and in the next one that of m_oemIndex.
// loginJson sends the text found there, so reordering entries would change what existing devices
// send.
QStringList DeviceIteminfo::s_devtype;
QStringList DeviceIteminfo::s_vendertype;
bool DeviceIteminfo::b_supportFaceAlarm = false;

namespace {

// Entries 6 to 8 (P2P services) and 1, 3 to 6 (OEM) name customer
// editions; this build has none of them, so they keep their index only.
const QStringList kP2pTypes{"ip", "id", "tutk", "bivor", "vv", "qvvv", "p2p-edition-6", "p2p-edition-7",
                            "p2p-edition-8"};
const QStringList kOemTypes{"default", "oem-edition-1", "wud", "oem-edition-3", "oem-edition-4", "oem-edition-5",
                            "oem-edition-6"};

// A dotted IPv4 address as a number; false for any other text.
bool ipv4Value(const QString& text, quint32& value) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  value = 0;
  for (const QString& part : parts) {
    bool ok = false;
    const uint byte = part.toUInt(&ok);
    if (!ok || byte > 255 || part.isEmpty() || part.size() > 3) return false;
    value = (value << 8) | byte;
  }
  return true;
}

// Address order of the device table: numeric for IPv4 addresses (before
// any name), else the texts.
int compareAddresses(const QString& a, const QString& b) {
  quint32 x = 0, y = 0;
  const bool ipA = ipv4Value(a, x);
  const bool ipB = ipv4Value(b, y);
  if (ipA && ipB) return x < y ? -1 : (x > y ? 1 : 0);
  if (ipA != ipB) return ipA ? -1 : 1;
  return a.compare(b);
}

// The sign of a compared with b by the column in Sortline; column 6 puts
// offline devices first.
int compareByColumn(const DeviceIteminfo* a, const DeviceIteminfo* b) {
  switch (DeviceIteminfo::Sortline) {
    case 3:
      return compareAddresses(a->m_address, b->m_address);
    case 4:
      return a->m_equipmentType.compare(b->m_equipmentType);
    case 5:
      return a->m_agreementType.compare(b->m_agreementType);
    case 6:
      // Devices with the same connection state are ordered by name.
      if (a->m_connected != b->m_connected) return a->m_connected ? 1 : -1;
      return a->m_name.compare(b->m_name);
    default:
      return a->m_name.compare(b->m_name);
  }
}

}  // namespace

DeviceIteminfo::DeviceIteminfo(bool createConnection, QObject* parent) : QObject(parent) {
  // Once per process: the table loader also constructs on the database thread.
  static std::once_flag filled;
  std::call_once(filled, [] {
    if (s_devtype.isEmpty()) s_devtype = kP2pTypes;
    if (s_vendertype.isEmpty()) s_vendertype = kOemTypes;
    qRegisterMetaType<QJsonObject>("QJsonObject");
    qRegisterMetaType<QDevDataEvent*>("QDevDataEvent");
    qRegisterMetaType<DateTime>("DateTime");
  });
  // Without this the wrapper and the wait timer are not created, which is why other methods test
  // them for null.
  if (createConnection) CreateConnection();
}

DeviceIteminfo::~DeviceIteminfo() {
  // An owner that forgot logout must not leave sessions, queued commands or
  // a remote test that would answer a destroyed object.
  if (m_dev != nullptr) {
    qCWarning(lcDeviceItem) << "device" << m_ID << "destroyed while logged in: ending its sessions";
    closeSessions();
    destroySdkObject();
  }
  m_waitDialog.reset();
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
  qCDebug(lcDeviceItem) << "dev name:" << m_name;
}

void DeviceIteminfo::CreateConnection() {
  // The timer doubles as the mark that the setup is done; a second run would connect the signals
  // twice and handle each report twice.
  if (m_waitTimer != nullptr) return;
  m_waitTimer = new QTimer(this);
  m_waitTimer->setSingleShot(true);
  connect(m_waitTimer, &QTimer::timeout, this, &DeviceIteminfo::stopWaitForDialg);
  m_paramWrap = new QVDevParamWrap(this);
  connect(m_paramWrap, &QVDevParamWrap::updateChState, this, &DeviceIteminfo::forwardChState);
  connect(m_paramWrap, &QVDevParamWrap::updateChAlaram, this, &DeviceIteminfo::addChAlaram);
  connect(m_paramWrap, &QVDevParamWrap::updateHddStatus, this, &DeviceIteminfo::addHddAlarm);
  connect(m_paramWrap, &QVDevParamWrap::updatePreviewAlarmPic, this, &DeviceIteminfo::forwardPreviewAlarm);
  connect(m_paramWrap, &QVDevParamWrap::updateHddAlarm, this, &DeviceIteminfo::forwardHddAlarm);
  connect(m_paramWrap, &QVDevParamWrap::videoLossReq, this, &DeviceIteminfo::forwardVideoLoss);
  connect(m_paramWrap, &QVDevParamWrap::httpUgradeInfo, this, [this](QJsonObject& obj) { recvUpgradeInfo(obj); });
  connect(m_paramWrap, &QVDevParamWrap::updateUpgradeStatus, this, &DeviceIteminfo::updateProcessBar);
  connect(m_paramWrap, &QVDevParamWrap::queryDevStatus, this, &DeviceIteminfo::queryDevStatusReq);
  connect(m_paramWrap, &QVDevParamWrap::updateFloodLight, this, &DeviceIteminfo::updateFloodLightBtnStatus);
  // The mode is read once, here. In device-login mode the signal is not handled by the device
  // itself, so no upgrade dialog opens from it.
  if (!deviceLoginMode()) connect(this, &DeviceIteminfo::FtpUpgradeData, this, &DeviceIteminfo::recvFtpUpgradeInfo);
  connect(this, &DeviceIteminfo::supportFaceAlarm, this, [] {
    if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->supportFaceAlarmResp();
  });
}

bool DeviceIteminfo::deviceLoginMode() {
  return QVSessionState::loginType() == QVSessionState::kDeviceLogin;
}

bool DeviceIteminfo::AscendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b) {
  return compareByColumn(a, b) <= 0;
}

bool DeviceIteminfo::DescendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b) {
  return compareByColumn(a, b) >= 0;
}

// Appends to out without clearing it. -1 selects all channels; the pointers still refer to the
// device's own channels.
void DeviceIteminfo::getChsForDev(QList<qvChannelData*>& out, int chNo) const {
  for (qvChannelData* channel : m_channels)
    if (chNo == -1 || channel->m_no == quint64(qint64(chNo))) out.append(channel);
}

qvChannelData* DeviceIteminfo::getDevRemoteChannel(int index) const {
  return index >= 0 && index < m_channels.size() ? m_channels.at(index) : nullptr;
}

// Blocks the caller in the dialog's event loop until stopWaitForDialg runs. A second call while a
// dialog is open does nothing, and without a dialog service it returns at once.
void DeviceIteminfo::startWaitForDialg(QWidget* pParent) {
  if (m_waitDialog) return;
  if (auto* dialogs = Model_ServiceLocator::service<QVWaitingDialogMakerApi>()) m_waitDialog = dialogs->createWaitingDialog(pParent);
  if (!m_waitDialog) return;
  m_waitDialog->Start();
  // Has to start before exec, so that the timeout can end the wait if no answer arrives.
  if (m_waitTimer) m_waitTimer->start(kWaitDialogMs);
  m_waitDialog->exec();
}

// Reached from answers as well as from the timeout; whichever comes second finds no dialog and
// returns.
void DeviceIteminfo::stopWaitForDialg() {
  if (!m_waitDialog) return;
  if (m_waitTimer) m_waitTimer->stop();
  m_waitDialog->Stop();
  m_waitDialog.reset();  // closes it, also inside its exec
}
