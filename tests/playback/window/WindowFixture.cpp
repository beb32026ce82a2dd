#include "playback/window/WindowFixture.h"

#include <QCoreApplication>
#include <QMap>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"

namespace pbwindow {

const char kBegin[] = "2024-05-15 00:00:00";
const char kEnd[] = "2024-05-15 23:59:59";

class WindowTest::Services : public QVDeviceListApi, public QVUserRightApi, public QVNoticeApi {
 public:
  // The device items do not own the fake device objects.
  ~Services() override {
    for (auto& item : items) item->m_dev = nullptr;
  }
  // Device list.
  void InitData(QObject*) override {}
  void InitListParam() override {}
  void LoginAllDevice() override {}
  DeviceIteminfo* deviceById(quint64 id) const override { return devices.value(id); }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return devices; }
  void sendDevConnectStatus(quint64) override {}
  // Rights.
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  bool isPermissionChannelPlayback(qvChannelData*) const override { return playback; }
  // Notices.
  void setMsg(const QString& text, int, bool) override { texts << text; }
  void supportFaceAlarmResp() override {}

  QMap<quint64, DeviceIteminfo*> devices;
  std::vector<std::unique_ptr<FakeDevBase>> objects;
  std::vector<std::unique_ptr<DeviceIteminfo>> items;
  bool playback = true;
  QStringList texts;
};

void WindowTest::SetUp() {
  m_services = std::make_shared<Services>();
  for (quint64 id : {kDevice, kOtherDevice}) {
    auto object = std::make_unique<FakeDevBase>();
    auto item = std::make_unique<DeviceIteminfo>(true);
    item->m_ID = id;
    item->m_dev = object.get();
    m_services->devices.insert(id, item.get());
    m_services->objects.push_back(std::move(object));
    m_services->items.push_back(std::move(item));
  }
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.install<QVDeviceListApi>(std::shared_ptr<QVDeviceListApi>(m_services, m_services.get()));
  registry.install<QVUserRightApi>(std::shared_ptr<QVUserRightApi>(m_services, m_services.get()));
  registry.install<QVNoticeApi>(std::shared_ptr<QVNoticeApi>(m_services, m_services.get()));
  m_parent = std::make_unique<QWidget>();
  m_parent->resize(800, 600);
  m_timeLine = new Widget_Playback_TimeCtrl(m_parent.get());
  m_timeLine->setSearchChlNum(4);
}

void WindowTest::TearDown() {
  m_parent.reset();
  deliver();
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.remove<QVNoticeApi>();
  registry.remove<QVUserRightApi>();
  registry.remove<QVDeviceListApi>();
  m_channels.clear();
  m_services.reset();
  pbtest::PlaybackTest::TearDown();
}

Widget_Playback_Video* WindowTest::window(int index) {
  auto* w = new Widget_Playback_Video(m_parent.get(), &m_page);
  w->setWndIndex(index);
  w->setTimeControl(m_timeLine);
  w->resize(400, 300);
  return w;
}

qvChannelData* WindowTest::channel(quint64 deviceId, quint64 no) {
  auto ch = std::make_unique<qvChannelData>();
  ch->m_deviceID = deviceId;
  ch->m_no = no;
  ch->setTreeItemType(3);
  ch->m_ID = 100 + no + 10 * deviceId;
  m_channels.push_back(std::move(ch));
  return m_channels.back().get();
}

Widget_Playback_Video* WindowTest::ready(int index, quint64 no, bool play) {
  Widget_Playback_Video* w = window(index);
  w->setChannel(channel(kDevice, no));
  w->setStartRecoedInfo(QString::fromLatin1(kBegin), QString::fromLatin1(kEnd), QStringLiteral("main stream"), 4294967295ull);
  m_timeLine->AddWndRecTime(index, pbtest::record(QTime(8, 0), QTime(12, 0)));
  if (play) {
    w->play();
    EXPECT_TRUE(w->m_bPlaying);
  }
  return w;
}

FakeDevBase& WindowTest::dev(quint64 deviceId) {
  return *static_cast<FakeDevBase*>(m_services->devices.value(deviceId)->m_dev);
}

DeviceIteminfo* WindowTest::device(quint64 deviceId) { return m_services->devices.value(deviceId); }

void WindowTest::setPlaybackRight(bool allowed) { m_services->playback = allowed; }

const QStringList& WindowTest::notices() const { return m_services->texts; }

void WindowTest::deliver() { QCoreApplication::sendPostedEvents(); }

}  // namespace pbwindow
