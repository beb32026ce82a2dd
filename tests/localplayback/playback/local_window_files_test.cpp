// A local playback window on the device interface's real local playback,
// on the X server: three record files of one day, written by the player
// SDK's recorder from one continuous stream (25 pictures a second, cut at
// key frames), play as the window's one session from the first picture to
// the last; across both file boundaries the pictures follow each other
// without a gap larger than one frame, and the end of the last file stops
// the window once. The window's spans and its title clock come from the
// files' times.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "localplayback/playback/QvLocalIndexObject.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/player/QVDevLocalPlay.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/StreamHarness.h"
#include "support/qt/QtTestWait.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/sessions/base_instance.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr uint64_t kFrameUs = 40000;  // 25 pictures a second

// The pictures a player showed, by their times.
class ShownTimes {
 public:
  static void On(const QVPlayPictureInfo* picture, void* user) {
    auto* self = static_cast<ShownTimes*>(user);
    std::lock_guard<std::mutex> lock(self->m_lock);
    if (self->m_times.empty() || self->m_times.back() != picture->time) self->m_times.push_back(picture->time);
  }
  std::vector<uint64_t> times() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_times;
  }

 private:
  mutable std::mutex m_lock;
  std::vector<uint64_t> m_times;
};

class LocalWindowFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qvtest::preparePageTests(); }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(dir.ok());
    m_device = std::make_unique<DeviceIteminfo>(true);
    m_device->m_ID = 7;
    m_devices->devices.insert(7, m_device.get());
    m_channel.m_deviceID = 7;
    m_channel.m_no = 1;
    m_channel.m_ID = 101;
    m_channel.setTreeItemType(3);
  }

  // Records frames [first, last) of the stream into a file of the own
  // format; its first and last frame times.
  QVLocalPlayFile record(const std::vector<qvtest::MediaFrame>& frames, size_t first, size_t last,
                         const std::string& name) {
    QVLocalPlayFile file;
    const std::string path = dir.file(name);
    qvplaytest::StreamHarness h(QVPLAY_KIND_NET_STREAM, false);
    EXPECT_EQ(QVPlayStartPlay(h.handle()), 0);
    QVFILE_INFO info{path.c_str(), nullptr, 0, 0};
    EXPECT_EQ(QVPlayStartlocalrecordFile(h.handle(), &info), 0);
    for (size_t i = first; i < last; ++i) h.feed(frames[i]);
    uint64_t begin = 0;
    uint64_t end = 0;
    EXPECT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
    file.filePath = QString::fromStdString(path);
    file.StartTime = QDateTime::fromMSecsSinceEpoch(qint64(begin / 1000), Qt::UTC);
    file.EndTime = QDateTime::fromMSecsSinceEpoch(qint64(end / 1000), Qt::UTC);
    file.playable = true;
    return file;
  }

  qvtest::TempDir dir;
  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> m_devices;
  qvtest::ScopedService<QVLocalPlayApi, QVDevLocalPlay> m_play;
  std::unique_ptr<DeviceIteminfo> m_device;
  qvChannelData m_channel;
};

TEST_F(LocalWindowFiles, ThreeRecordedFilesPlayAcrossTheirBoundariesWithoutAGap) {
  const std::vector<qvtest::MediaFrame> frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_EQ(frames.size(), 100u);
  // Cut at the key frames 25 and 75: 1 s, 2 s and 1 s.
  const QList<QVLocalPlayFile> files{record(frames, 0, 25, "a.rf"), record(frames, 25, 75, "b.rf"),
                                     record(frames, 75, 100, "c.rf")};
  for (const QVLocalPlayFile& f : files) ASSERT_TRUE(f.StartTime.isValid() && f.EndTime.isValid());
  const QDate day = files.first().StartTime.date();

  QWidget parent;
  parent.setGeometry(0, 0, 800, 600);
  auto* timeLine = new Widget_LocalPlayback_TimeCtrl(&parent);
  timeLine->setSearchDay(day);
  timeLine->hide();
  QvLocalIndexObject page;
  auto* w = new Widget_LocalPlayback_Video(&parent, &page);
  w->setGeometry(0, 0, 640, 520);
  w->setWndIndex(0);
  w->setTimeControl(timeLine);
  w->setCurChannel(&m_channel);
  w->setSearchTimeInterval(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)));
  w->recordFiles() = files;
  w->resetTimeCtrlBarRespone();  // all three have their times: nothing to repair
  ASSERT_FALSE(w->isRepairing());
  EXPECT_EQ(w->getRecFileCount(), 3);
  EXPECT_EQ(timeLine->GetWndRecFileNum(0), 3);
  parent.show();
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->isVisible() && w->videoArea()->isVisible(); }, kWaitMs));

  QSignalSpy ended(w, &Widget_LocalPlayback_Video::curWndPlayFileEnd);
  ShownTimes shown;
  w->play();
  ASSERT_TRUE(w->isPlaying());
  auto* session = static_cast<base_instance*>(w->session().handle());
  PictureCallbackParam watch{};
  watch.callback = &ShownTimes::On;
  watch.user = &shown;
  ASSERT_EQ(QVPlayRegisterPictureCallback(session->player(), &watch), 0);

  // The title clock shows the played moment of the day.
  ASSERT_TRUE(qvtest::waitUntil([&] {
    w->SetTitelTime();
    return w->timeText().startsWith(day.toString(QStringLiteral("yyyy-MM-dd")));
  }, kWaitMs)) << w->timeText().toStdString();

  ASSERT_TRUE(qvtest::waitUntil([&] { return ended.count() > 0; }, kWaitMs)) << "no end of the last file";
  EXPECT_FALSE(w->isPlaying());
  const uint64_t lastFrame = frames.back().head.Time;
  const std::vector<uint64_t> times = shown.times();
  ASSERT_GE(times.size(), 2u);
  // Watched from shortly after the start: both boundaries lie ahead of the
  // first picture seen. The session reports its end when the last frame is
  // read, and the window stops it then: the last picture shown is the
  // stream's last or the one before.
  const uint64_t firstBoundary = frames[25].head.Time;
  const uint64_t secondBoundary = frames[75].head.Time;
  EXPECT_LT(times.front(), firstBoundary);
  EXPECT_LE(times.back(), lastFrame);
  EXPECT_GE(times.back() + kFrameUs, lastFrame);
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_LE(times[i] - times[i - 1], kFrameUs)
        << "gap of " << (times[i] - times[i - 1]) << " us after the picture at " << times[i - 1];
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  for (uint64_t boundary : {firstBoundary, secondBoundary}) {
    EXPECT_NE(std::find(times.begin(), times.end(), boundary - kFrameUs), times.end()) << boundary;
    EXPECT_NE(std::find(times.begin(), times.end(), boundary), times.end()) << boundary;
  }
  // Nothing more comes after the end.
  QCoreApplication::processEvents();
  EXPECT_EQ(ended.count(), 1);
}

}  // namespace
