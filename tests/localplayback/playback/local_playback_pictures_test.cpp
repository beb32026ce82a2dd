// The local playback page on the real player: record files written by the
// player SDK's recorder for four channels, indexed as local recording
// indexes them, searched by the page and played all at once; each window's
// pictures (measured by the renderer the test installs in the player) must
// be bright and changing, so a black or frozen window fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/RightsStandIn.h"
#include "core/standins/ScopedRegistry.h"
#include "core/tree/qvChannelData.h"
#include "fixtures/MediaFixtures.h"
#include "localplayback/playback/IndexedRecording.h"
#include "localplayback/playback/PictureProbe.h"
#include "localplayback/playback/QVLocalPlaybackSearch.h"
#include "localplayback/playback/Widget_LocalPlayback.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/player/QVDevLocalPlay.h"
#include "localplayback/support/FileFolders.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "settings/QVSessionState.h"
#include "sdk/play/QVPlay.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/video/Widget_Video.h"

namespace qvtest {
namespace {

// The device in the device list, each channel's m_deviceID and the index rows all carry this id;
// change one without the others and the channels no longer belong to the registered device.
constexpr quint64 kPictureDevice = 9;
// Spent per window, not per test: the windows are waited for one after another, so four that show
// nothing cost 4 x 20 s = 80 s before the test ends.
constexpr int kPictureWaitMs = 20000;

// Answers the page's question for the ticked channels. The list holds plain pointers into the
// fixture's channels, so those must outlive every use of it, and its order decides which window
// gets which channel.
class TickedForPictures : public QVPlaybackChecksApi {
 public:
  QList<qvChannelData*> localPlaybackCheckList() const override { return ticked; }
  QList<qvChannelData*> ticked;
};

class LocalPlaybackPicturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    preparePageTests();
    // As the program does at its start: the core-profile renderer's type.
    QVPlayInitPlayLib(4, 0, nullptr);
  }

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(lptest::useFileFolders(QString::fromStdString(dir.file("pictures")),
                                       QString::fromStdString(dir.file("videos"))));
    QVSessionState::setLoginType(QVSessionState::kAccountLogin);
    auto device = std::make_unique<DeviceIteminfo>(true);
    device->m_ID = kPictureDevice;
    // The map takes the plain pointer while device still owns the object; after the std::move
    // below, device.get() would be null. The object itself stays at the same address, so the
    // stored pointer remains good as long as items lives.
    devices->devices.insert(kPictureDevice, device.get());
    items.push_back(std::move(device));
    services.install<QVDeviceListApi>(devices);
    services.install<QVLocalPlayApi>(std::make_shared<QVDevLocalPlay>());
    services.install<QVLocalRecordIndexApi>(std::make_shared<QVLocalRecordIndexSearch>(db.wrap()));
    services.install<QVNoticeApi>(notices);
    services.install<QVUserRightApi>(rights);
    services.install<QVPlaybackChecksApi>(checks);
    rights->localPlayback = true;
    frames = loadFrameFile(fixturePath("h264_cif.qvframes"));
    ASSERT_FALSE(frames.empty());
    // Channel i gets id 31 + i, number i + 1 and a recording that starts i minutes after 09:00:
    // for i = 2 that is id 33, cam3 and 09:02. The recordings are indexed before the page is
    // built, so its first search can already find them.
    for (int i = 0; i < 4; ++i) {
      auto ch = std::make_unique<qvChannelData>();
      ch->m_ID = quint64(31 + i);
      ch->m_deviceID = kPictureDevice;
      ch->m_no = quint64(i + 1);
      ch->setTreeItemType(3);
      ch->setTreeItemName(QStringLiteral("cam%1").arg(i + 1));
      record(ch->m_ID, QStringLiteral("%1_0_cam%2_20261215090%300.rf").arg(ch->m_ID).arg(i + 1).arg(i),
             indexTime(2026, 12, 15, 9, i));
      checks->ticked << ch.get();
      channels.push_back(std::move(ch));
    }
    page = std::make_unique<Widget_LocalPlayback>();
    page->resize(1400, 900);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }

  // The page goes first, and events still queued are delivered while the services, channels and
  // devices exist. Left to the member destructors, the page would die after this flush and
  // whatever it posts on its way out would stay in the queue.
  void TearDown() override {
    page.reset();
    QCoreApplication::sendPostedEvents();
  }

  // A record file of the fixture's frames from first on, indexed.
  void record(quint64 channel, const QString& name, const QDateTime& first) {
    const QString path = QString::fromStdString(dir.file("20261215/" + name.toStdString()));
    // A failure returns from this helper only, so SetUp carries on with the next channel;
    // GoogleTest then skips the test body because a fatal failure was recorded.
    ASSERT_TRUE(lpptest::writeIndexedRecording(table, frames, path, channel, kPictureDevice, first));
  }
  Widget_LocalPlayback_Video* window(int i) { return page->getPlaybackWndByIndex(i); }
  // The probe looks pictures up by native window handle, so the handle must be that of the video
  // area, not of the playback window around it. winId() creates the native window if there is none
  // yet.
  static quintptr handleOf(Widget_LocalPlayback_Video* w) { return quintptr(w->videoArea()->winId()); }

  // Members are destroyed from the last to the first: the page before the channels, devices and
  // services it works with, and the folder after the database and everything else that may hold a
  // file in it.
  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfoTable table{nullptr, db.wrap()};
  ScopedRegistry services;
  lpptest::PictureProbe probe;
  std::shared_ptr<DeviceListStandIn> devices = std::make_shared<DeviceListStandIn>();
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  std::shared_ptr<RightsStandIn> rights = std::make_shared<RightsStandIn>();
  std::shared_ptr<TickedForPictures> checks = std::make_shared<TickedForPictures>();
  std::vector<MediaFrame> frames;
  std::vector<std::unique_ptr<DeviceIteminfo>> items;
  std::vector<std::unique_ptr<qvChannelData>> channels;
  std::unique_ptr<Widget_LocalPlayback> page;
};

TEST_F(LocalPlaybackPicturesTest, FourRecordedChannelsPlayWithBrightChangingPicturesInEachWindow) {
  // The month search has to come first: the day search is refused while the selected day has no
  // mark on the calendar.
  page->calendar()->setSelectDate(QDate(2026, 12, 15));
  page->searchCalendarRecFilesByMonth();
  ASSERT_TRUE(waitUntil([&] { return page->search()->mode() == QVLocalPlaybackSearch::Mode::Idle; }));
  ASSERT_TRUE(page->calendar()->curDateHasRecord()) << "the day is marked";
  // If the click started no search, the wait below would end at once, since the mode is Idle
  // already; the file counts after it catch that case.
  QTest::mouseClick(page->searchButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->search()->mode() == QVLocalPlaybackSearch::Mode::Idle; }));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(window(i)->getRecFileCount(), 1) << i;

  QTest::mouseClick(page->button("m_pBtnPlayAll"), Qt::LeftButton);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(window(i)->isPlaying()) << i;
    const quintptr handle = handleOf(window(i));
    const bool moving = waitUntil(
        [&] {
          // Both limits are needed. A frozen window can reach any count with a single digest, say
          // 200 pictures and 1 distinct, and fails on the second; a window that stops after a few
          // pictures fails on the first.
          const lpptest::WindowPictures p = probe.of(handle);
          return p.count >= 10 && p.digests.size() >= 3;
        },
        kPictureWaitMs);
    // Read again after the wait, so that on a timeout the messages show what the window had
    // reached by then.
    const lpptest::WindowPictures seen = probe.of(handle);
    EXPECT_TRUE(moving) << "window " << i << ": " << seen.count << " pictures, " << seen.digests.size() << " distinct";
    EXPECT_GT(seen.brightest, 40) << "window " << i << " shows no black picture only";
  }
  QTest::mouseClick(page->button("m_pBtnStopAll"), Qt::LeftButton);
  // Checked without a wait, so stopping all windows has to take effect within the click itself.
  EXPECT_FALSE(page->isVideoPlaying());
  EXPECT_TRUE(notices->texts.isEmpty()) << notices->texts.join(", ").toStdString();
}

}  // namespace
}  // namespace qvtest
