#include "core/DeviceItemFakes.h"

#include <QEventLoop>
#include <QTimer>

#include "core/services/ServiceRegistry.h"
#include "settings/GlobalArg.h"
#include "events/EventTypes.h"

namespace qvtest {

void FakeDeviceItemServices::distributeAlarm(DeviceIteminfo*, int msg, quint64 ch, int state, DateTime) {
  alarms.push_back({msg, ch, state});
}

bool FakeDeviceItemServices::event(QEvent* event) {
  if (int(event->type()) != EVT_FACE_OP_DATA) return TreeStandIn::event(event);
  ++faceObjectEvents;
  return true;
}

namespace {

// Runs an event loop until it is deleted (as QDialog::exec ends when the
// dialog is deleted); exec touches nothing of the object after the loop.
class FakeWaitingDialog : public QVWaitingDialogApi {
 public:
  FakeWaitingDialog(FakeDeviceItemServices& owner) : m_owner(owner) {}
  ~FakeWaitingDialog() override {
    ++m_owner.waitDialogsClosed;
    // Lets exec return when the dialog is deleted from inside its own loop.
    if (m_loop) m_loop->quit();
  }
  void Start() override { ++m_owner.waitDialogsShown; }
  void Stop() override {}
  // Returns only once something deletes the dialog, usually whileWaiting or what it triggers. The
  // loop lives on the stack, so returning needs no member of the deleted object.
  int exec() override {
    QEventLoop loop;
    m_loop = &loop;
    if (m_owner.whileWaiting) QTimer::singleShot(0, m_owner.whileWaiting);
    return loop.exec();
  }

 private:
  FakeDeviceItemServices& m_owner;
  // Null until exec runs; a dialog deleted before that is only counted.
  QEventLoop* m_loop = nullptr;
};

// The picture object: counts the events handed to it.
class PictureObjectStandIn : public QObject {
 public:
  explicit PictureObjectStandIn(FakeDeviceItemServices& owner) : m_owner(owner) {}
  bool event(QEvent* event) override {
    if (int(event->type()) != EVT_FACE_OP_DATA) return QObject::event(event);
    ++m_owner.picObjectEvents;
    return true;
  }

 private:
  FakeDeviceItemServices& m_owner;
};


}  // namespace

std::unique_ptr<QVWaitingDialogApi> FakeDeviceItemServices::createWaitingDialog(QWidget*) {
  return std::make_unique<FakeWaitingDialog>(*this);
}

ScopedDeviceItemServices::ScopedDeviceItemServices() : m_services(std::make_shared<FakeDeviceItemServices>()) {
  m_registry.install<QVTreeModelBase>(m_services);
  m_registry.install<QVDeviceListApi>(m_services->deviceList);
  m_registry.install<QVAlarmDistributorApi>(m_services);
  m_registry.install<QVUrgentAlarmApi>(m_services);
  m_registry.install<QVNoticeApi>(m_services->noticeService);
  m_registry.install<QVWaitingDialogMakerApi>(m_services);
  m_registry.install<QVUpgradeDialogApi>(m_services);
  m_registry.install<QVFaceOperateApi>(m_services);
  m_registry.installObject<QVPictureReplyApi>(std::make_shared<PictureObjectStandIn>(*m_services));
}

// m_registry is declared after m_services and so is destroyed first, while the services are still
// alive.
ScopedDeviceItemServices::~ScopedDeviceItemServices() = default;

// Puts back the same object, so alarms recorded earlier are kept.
void ScopedDeviceItemServices::setAlarmDistributor(bool present) {
  if (present)
    ServiceRegistry::instance().install<QVAlarmDistributorApi>(m_services);
  else
    ServiceRegistry::instance().remove<QVAlarmDistributorApi>();
}

}  // namespace qvtest
