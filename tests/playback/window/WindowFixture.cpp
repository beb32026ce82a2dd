#include "playback/window/WindowFixture.h"

#include <QCoreApplication>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/tree/qvChannelData.h"

namespace pbwindow {

const char kBegin[] = "2024-05-15 00:00:00";
const char kEnd[] = "2024-05-15 23:59:59";

void WindowTest::SetUp() {
  m_devices = std::make_unique<qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn>>();
  m_rights = std::make_unique<qvtest::ScopedService<QVUserRightApi, qvtest::RightsStandIn>>();
  (*m_rights)->localRecordSchedule = true;
  (*m_rights)->playback = true;
  m_notices = std::make_unique<qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder>>();
  for (quint64 id : {kDevice, kOtherDevice}) {
    auto object = std::make_unique<FakeDevBase>();
    auto item = std::make_unique<DeviceIteminfo>(true);
    item->m_ID = id;
    item->m_dev = object.get();
    (*m_devices)->devices.insert(id, item.get());
    // Moving the owning pointers does not move the objects, so the raw pointers stored in the item
    // and the device list stay valid.
    m_objects.push_back(std::move(object));
    m_items.push_back(std::move(item));
  }
  m_parent = std::make_unique<QWidget>();
  m_parent->resize(800, 600);
  m_timeLine = new Widget_Playback_TimeCtrl(m_parent.get());
  m_timeLine->setSearchChlNum(4);
}

void WindowTest::TearDown() {
  // Deleting the parent deletes its child widgets while the services and devices they refer to
  // still exist; events already posted are delivered before those go too.
  m_parent.reset();
  deliver();
  m_notices.reset();
  m_rights.reset();
  m_devices.reset();
  m_channels.clear();
  // The device items do not own the fake device objects.
  for (auto& item : m_items) item->m_dev = nullptr;
  m_items.clear();
  m_objects.clear();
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
  // Device 1 with channel 2 gives 112; ids stay distinct across devices as long as channel numbers
  // are below 10.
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
  // The id must be one registered in SetUp: an unknown one yields a null item, which is
  // dereferenced here.
  return *static_cast<FakeDevBase*>((*m_devices)->devices.value(deviceId)->m_dev);
}

DeviceIteminfo* WindowTest::device(quint64 deviceId) { return (*m_devices)->devices.value(deviceId); }

void WindowTest::setPlaybackRight(bool allowed) { (*m_rights)->playback = allowed; }

const QStringList& WindowTest::notices() const { return (*m_notices)->texts; }

void WindowTest::deliver() { QCoreApplication::sendPostedEvents(); }

}  // namespace pbwindow
