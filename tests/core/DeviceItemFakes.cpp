#include "DeviceItemFakes.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "core/tree/qvTreeNodes.h"
#include "settings/GlobalArg.h"

namespace qvtest {

FakeDeviceItemServices::~FakeDeviceItemServices() { qDeleteAll(tree); }

QList<qvChannelData*> FakeDeviceItemServices::channelsOf(quint64 deviceId) const {
  QList<qvChannelData*> out;
  for (qvChannelData* channel : tree)
    if (channel->m_deviceID == deviceId) out << channel;
  std::sort(out.begin(), out.end(), [](qvChannelData* a, qvChannelData* b) { return a->m_no < b->m_no; });
  return out;
}

void FakeDeviceItemServices::updateChStates(DeviceIteminfo*, int chNo, bool online, int) {
  if (chNo != -1)
    ++chStateUpdates;
  else if (online)
    ++onlineUpdates;
  else
    ++offlineUpdates;
}

void FakeDeviceItemServices::removeGroupChannels(quint64 deviceId, quint32 firstNo) {
  for (auto it = tree.begin(); it != tree.end();) {
    if ((*it)->m_deviceID == deviceId && (*it)->m_no >= firstNo) {
      delete *it;
      it = tree.erase(it);
    } else {
      ++it;
    }
  }
}

bool FakeDeviceItemServices::addChannel(qvChannelData* channel, bool) {
  if (refuseChannels) return false;
  tree.append(channel);
  return true;
}

void FakeDeviceItemServices::distributeAlarm(DeviceIteminfo*, int msg, quint64 ch, int state, DateTime) {
  alarms.push_back({msg, ch, state});
}

namespace {

// Runs an event loop until it is deleted (as QDialog::exec ends when the
// dialog is deleted); exec touches nothing of the object after the loop.
class FakeWaitingDialog : public QVWaitingDialogApi {
 public:
  FakeWaitingDialog(FakeDeviceItemServices& owner) : m_owner(owner) {}
  ~FakeWaitingDialog() override {
    ++m_owner.waitDialogsClosed;
    if (m_loop) m_loop->quit();
  }
  void Start() override { ++m_owner.waitDialogsShown; }
  void Stop() override {}
  int exec() override {
    QEventLoop loop;
    m_loop = &loop;
    if (m_owner.whileWaiting) QTimer::singleShot(0, m_owner.whileWaiting);
    return loop.exec();
  }

 private:
  FakeDeviceItemServices& m_owner;
  QEventLoop* m_loop = nullptr;
};

}  // namespace

std::unique_ptr<QVWaitingDialogApi> FakeDeviceItemServices::createWaitingDialog(QWidget*) {
  return std::make_unique<FakeWaitingDialog>(*this);
}

ScopedDeviceItemServices::ScopedDeviceItemServices(DataBaseWrap* db)
    : m_services(std::make_shared<FakeDeviceItemServices>(db)) {
  setDeviceItemServices(m_services);
}

ScopedDeviceItemServices::~ScopedDeviceItemServices() { setDeviceItemServices(nullptr); }

ScopedLoginMode::ScopedLoginMode(int mode) : m_previous(*GlobalArg::loginType()) { *GlobalArg::loginType() = mode; }

ScopedLoginMode::~ScopedLoginMode() { *GlobalArg::loginType() = m_previous; }

}  // namespace qvtest
