/*
 * Forwards the requests of device items to the group tree, the device list, the alarm distributor,
 * the notices and the message helper. Each target is looked up in the service locator at the time
 * of the call and checked for null, so a call made while a service is absent does nothing or
 * returns an empty value. The database and the waiting dialog are the exceptions: one is a member
 * with a fallback, the other is created on request.
 */
#include "app/QVAppDeviceItemServices.h"

#include <QApplication>
#include <QPointer>

#include "core/services/Model_ServiceLocator.h"
#include "device/qvTreeModel.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/WaitingDialog.h"

namespace {

// Owns a waiting dialog on behalf of a caller that knows only the interface. The dialog also has a
// Qt parent, so it can be deleted from either side.
class WaitingDialogHandle : public QVWaitingDialogApi {
 public:
  explicit WaitingDialogHandle(QWidget* parent) : m_dialog(new WaitingDialog(parent, WaitingDialog::WithoutClose)) {}
  // QDialog::exec guards against its dialog being deleted while it runs.
  ~WaitingDialogHandle() override { delete m_dialog.data(); }
  void Start() override {
    if (m_dialog) m_dialog->Start();
  }
  void Stop() override {
    if (m_dialog) m_dialog->Stop();
  }
  // Gives 0, the value of QDialog::Rejected, when the dialog has already gone.
  int exec() override { return m_dialog ? m_dialog->exec() : 0; }

 private:
  // Becomes null when the parent deletes the dialog first. The destructor then deletes a null
  // pointer, which does nothing, instead of deleting the dialog twice.
  QPointer<WaitingDialog> m_dialog;
};

// Asked anew on each call and not kept, so a tree that comes or goes later is noticed.
qvTreeModel* tree() { return Model_ServiceLocator::getGroupModel(); }

}  // namespace

void QVAppDeviceItemServices::updateChStates(DeviceIteminfo* dev, int chNo, bool online, int type) {
  if (qvTreeModel* model = tree()) model->updateChStates(dev, chNo, online, type);
}

void QVAppDeviceItemServices::updateGrpIconStatusForDev(DeviceIteminfo* dev) {
  if (qvTreeModel* model = tree()) model->updateGrpIconStatusForDev(dev);
}

void QVAppDeviceItemServices::openPreviewForChLogin(DeviceIteminfo* dev) {
  if (qvTreeModel* model = tree()) model->openPreviewForChLogin(dev);
}

// The tree fills the list passed to it. Without a tree the list stays empty.
QList<qvChannelData*> QVAppDeviceItemServices::groupChannels(quint64 deviceId) {
  QList<qvChannelData*> channels;
  if (qvTreeModel* model = tree()) model->getChsForDev(deviceId, channels, -1);
  return channels;
}

void QVAppDeviceItemServices::removeGroupChannels(quint64 deviceId, quint32 firstNo) {
  if (qvTreeModel* model = tree()) model->updateChannels(deviceId, int(firstNo));
}

// False also when there is no tree, in which case the channel has been handed to nobody.
bool QVAppDeviceItemServices::addChannel(qvChannelData* channel, bool writeTable) {
  qvTreeModel* model = tree();
  return model && model->addChannel(channel, writeTable);
}

// The database set on this object comes first, and the base class supplies one only when none is
// set.
DataBaseWrap* QVAppDeviceItemServices::database() { return m_db ? m_db : QVDeviceItemServices::database(); }

void QVAppDeviceItemServices::sendDevConnectStatus(quint64 deviceId) {
  if (QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi()) devices->sendDevConnectStatus(deviceId);
}

QMap<quint64, DeviceIteminfo*> QVAppDeviceItemServices::devices() {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  return devices ? devices->deviceMap() : QMap<quint64, DeviceIteminfo*>();
}

// Lets a caller tell beforehand whether an alarm would reach anyone, since the forwarding calls
// below drop it silently without a distributor.
bool QVAppDeviceItemServices::hasAlarmDistributor() { return Model_ServiceLocator::alarmDistributorApi() != nullptr; }

void QVAppDeviceItemServices::distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi())
    alarms->distributeAlarm(dev, msg, ch, state, time);
}

void QVAppDeviceItemServices::updatePreviewDrawPic(DeviceIteminfo* dev, int msg, quint64 ch, int state,
                                                   DateTime time) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi())
    alarms->updatePreviewDrawPic(dev, msg, ch, state, time);
}

void QVAppDeviceItemServices::distributeHDDAlarm(DeviceIteminfo* dev, int type, int state, DateTime time) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi())
    alarms->distributeHDDAlarm(dev, type, state, time);
}

void QVAppDeviceItemServices::videoLossRsp(DeviceIteminfo* dev, int ch, bool lost) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi()) alarms->videoLossRsp(dev, ch, lost);
}

void QVAppDeviceItemServices::setMsg(const QString& text) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(text, 0, false);
}

void QVAppDeviceItemServices::supportFaceAlarmResp() {
  if (Model_MsgHelper* helper = Model_ServiceLocator::getMsgHelper()) helper->supportFaceAlarmResp();
}

// The result can be null, so the caller has to check it before use. The cast also gives null when
// there is no application object at all.
std::unique_ptr<QVWaitingDialogApi> QVAppDeviceItemServices::createWaitingDialog(QWidget* parent) {
  // Without a widget application (headless) no dialog can be shown.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  // The caller owns the handle, and dropping it deletes the dialog.
  return std::make_unique<WaitingDialogHandle>(parent);
}
