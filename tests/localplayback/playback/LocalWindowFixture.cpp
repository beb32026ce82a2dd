/*
 * Gives each test one parent widget that holds the time line and the windows, while the fixture
 * keeps the devices and channels alive, since the list and the windows are handed bare pointers. A
 * window from ready() gets its channel, search interval and files before it is prepared, and a
 * repair asked for on the way is answered at once, so play() finds nothing pending. TearDown()
 * deletes the widgets while the services are still installed.
 */
#include "localplayback/playback/LocalWindowFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "core/standins/PageTestHome.h"
#include "localplayback/support/FileFolders.h"

namespace lpwtest {

const QDate kDay(2026, 3, 4);

std::unique_ptr<QObject> FakeRepair::repairFiles(const QList<QVLocalPlayFile>& files, const QDateTime& begin,
                                                 const QDateTime& end, Done done) {
  ++calls;
  asked = files;
  from = begin;
  to = end;
  pending = std::move(done);
  auto made = std::make_unique<QObject>();
  // The caller owns the returned object. The QPointer turns null when the caller deletes it, which
  // finish() takes as a cancelled repair.
  job = made.get();
  return made;
}

void FakeRepair::finish(const std::function<void(QVLocalPlayFile&)>& fill) {
  ASSERT_TRUE(job) << "the job was cancelled";
  QList<QVLocalPlayFile> files = asked;
  for (QVLocalPlayFile& f : files) fill(f);
  // Called through a copy, because the answer may lead to another repairFiles(), which would
  // replace pending during the call.
  Done done = pending;
  done(files);
}

void LocalWindowTest::SetUpTestSuite() { qvtest::preparePageTests(); }

void LocalWindowTest::SetUp() {
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(lptest::useFileFolders(picture, video));
  for (quint64 id : {kOwnDevice, kOtherDevice}) {
    auto item = std::make_unique<DeviceIteminfo>(true);
    item->m_ID = id;
    item->m_factoryType = id == kOtherDevice ? 2 : 0;
    m_devices->devices.insert(id, item.get());
    m_items.push_back(std::move(item));
  }
  m_parent = std::make_unique<QWidget>();
  m_parent->resize(800, 600);
  m_timeLine = new Widget_LocalPlayback_TimeCtrl(m_parent.get());
  m_timeLine->setSearchChlNum(Widget_LocalPlayback_TimeCtrl::kFourRows);
  m_timeLine->setSearchDay(kDay);
}

void LocalWindowTest::TearDown() {
  // Deleting the parent takes the time line and the windows with it, before the page holder,
  // channels and services go.
  m_parent.reset();
  deliver();
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

Widget_LocalPlayback_Video* LocalWindowTest::window(int index) {
  auto* w = new Widget_LocalPlayback_Video(m_parent.get(), &m_page);
  w->setWndIndex(index);
  w->setTimeControl(m_timeLine);
  w->resize(400, 300);
  return w;
}

qvChannelData* LocalWindowTest::channel(quint64 deviceId, quint64 no) {
  auto ch = std::make_unique<qvChannelData>();
  ch->m_deviceID = deviceId;
  ch->m_no = no;
  ch->setTreeItemType(3);
  // Device 7 with number 1 gives 171, device 8 gives 181. Numbers above 10 on device 7 would run
  // into the IDs of device 8.
  ch->m_ID = 100 + no + 10 * deviceId;
  ch->m_name = QStringLiteral("Gate");
  m_channels.push_back(std::move(ch));
  return m_channels.back().get();
}

QVLocalPlayFile LocalWindowTest::file(const QString& path, const QTime& start, const QTime& end, bool playable) {
  QVLocalPlayFile f;
  f.filePath = path;
  if (start.isValid()) f.StartTime = QDateTime(kDay, start, Qt::UTC);
  if (end.isValid()) f.EndTime = QDateTime(kDay, end, Qt::UTC);
  f.playable = playable;
  return f;
}

Widget_LocalPlayback_Video* LocalWindowTest::ready(int index, const QList<QVLocalPlayFile>& files, bool play,
                                                   quint64 deviceId) {
  Widget_LocalPlayback_Video* w = window(index);
  w->setCurChannel(channel(deviceId));
  w->setSearchTimeInterval(QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
  w->recordFiles() = files;
  w->resetTimeCtrlBarRespone();
  // Answered with the files unchanged, so the window keeps the playable flags the test gave it.
  if (w->isRepairing()) repair().finish([](QVLocalPlayFile&) {});
  EXPECT_FALSE(w->isRepairing());
  if (play) {
    w->play();
    EXPECT_TRUE(w->isPlaying());
  }
  return w;
}

void LocalWindowTest::deliver() { QCoreApplication::sendPostedEvents(); }

}  // namespace lpwtest
