// A playback window against the device simulator on the X server: a
// snapshot of the playing recording opens as a picture, and a short clip
// is a video file that ffprobe reads with its frames.
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/sim/SimDevice.h"
#include "core/sim/SimDeviceWait.h"
#include "devsim/DevSimServer.h"
#include "playback/window/WindowFixture.h"
#include "sdk/play/QVPlay.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace pbwindow {
namespace {

using qvtest::kSimWaitMs;
constexpr int kRecordedChannel = 1;

const char* const kCaptureSimConfig =
    "[device]\nname = Recorder\nchannels = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 25\ngop = 25\nbitrate_kbps = 512\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\nbitrate_kbps = 256\n"
    "[records]\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

// The frames of the first video stream that ffprobe reads (0 when none).
long probedFrames(const QString& path) {
  std::string out;
  if (qvtest::runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0", path.toStdString()},
                         &out) != 0 || out.empty())
    return 0;
  return std::strtol(out.c_str(), nullptr, 10);
}

class CaptureE2E : public WindowTest, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!qvtest::haveProgram("ffprobe")) GTEST_SKIP() << "no ffprobe";
    WindowTest::SetUp();
    rights().capture = true;
    rights().record = true;
    QVSettingsStore* store = QVAppSettingItemBase::settings();
    QVAppSettings* settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), QString::fromStdString(dir.file("video")));
    store->setValue(settings->picturePath.key(), QString::fromStdString(dir.file("picture")));
    store->setValue(settings->recordType.key(), 2);   // .mp4
    store->setValue(settings->captureType.key(), 2);  // .png
    ASSERT_TRUE(startSimDevice(kCaptureSimConfig, device()));
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY") || !qvtest::haveProgram("ffprobe")) return;
    m_parent.reset();  // the windows' sessions end with them
    stopSimDevice(device());
    WindowTest::TearDown();
  }

  qvtest::TempDir dir;
};

TEST_F(CaptureE2E, ASnapshotIsAPictureAndAClipIsAVideo) {
  m_parent->setGeometry(0, 0, 800, 600);
  m_timeLine->hide();
  m_timeLine->AddWndRecTime(0, pbtest::record(QTime(10, 0), QTime(10, 5)));
  Widget_Playback_Video* w = window(0);
  w->setGeometry(0, 0, 640, 520);
  w->setChannel(channel(kDevice, kRecordedChannel));
  w->setStartRecoedInfo(QStringLiteral("2024-06-10 10:00:00"), QStringLiteral("2024-06-10 10:05:00"),
                        QStringLiteral("main stream"), 4294967295ull);
  m_parent->show();
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->isVisible() && w->video()->isVisible(); }, kSimWaitMs));
  w->play();
  ASSERT_TRUE(w->m_bPlaying);
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->timeText().startsWith(QStringLiteral("2024-06-10 10:")); }, kSimWaitMs))
      << w->timeText().toStdString();

  // The snapshot: named by the play time, a picture of the stream's size.
  const int noticesBefore = notices().size();
  w->capture();
  ASSERT_EQ(notices().size(), noticesBefore + 1) << "the toast with the picture's path";
  const QString picture = notices().last();
  // Channel 171 (device 7, number 1), type index 2, at a play time of 10:0x.
  EXPECT_TRUE(picture.contains(QStringLiteral("/Manual Capture/20240610/171_2_init_root_20240610100")))
      << picture.toStdString();
  QImage image;
  ASSERT_TRUE(qvtest::waitUntil([&] {
    QImageReader reader(picture);
    image = reader.read();
    return !image.isNull();
  }, kSimWaitMs)) << picture.toStdString();
  EXPECT_EQ(image.size(), QSize(352, 288));

  // The clip: a couple of seconds of play time, then ffprobe reads frames.
  w->record();
  ASSERT_TRUE(w->m_bRecording);
  const QString clip = w->clipRecordPath();
  const QString started = w->timeText();
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->timeText() > started && QFileInfo(clip).size() > 0; }, kSimWaitMs));
  const QString later = w->timeText();
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->timeText() > later; }, kSimWaitMs));
  w->record();
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_EQ(notices().last(), clip) << "the toast with the clip's path";
  EXPECT_GT(probedFrames(clip), 10) << clip.toStdString();
  w->stop();
}

}  // namespace
}  // namespace pbwindow
