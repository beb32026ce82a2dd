// A playback window against the device simulator on the X server: its row
// of the time line is filled from the device object's day search, the
// window plays the channel's recording into its native video area, the
// screen shows that channel's pictures with their counter advancing, and
// after the stop the simulator has no stream open. The screenshot is kept
// under artifacts/playback.
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <cstdlib>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimServer.h"
#include "playback/support/SimDaySearch.h"
#include "playback/window/WindowFixture.h"
#include "preview/PreviewScreenProbe.h"
#include "sdk/play/QVPlay.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace pbwindow {
namespace {

constexpr int kWaitMs = 20000;
constexpr int kChannel = 2;
const QSize kPicture(352, 288);

const char* const kSimConfig =
    "[device]\nname = Recorder\nchannels = 4\n"
    "[devinfo]\nu8@282 = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 25\ngop = 25\nbitrate_kbps = 1024\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\nbitrate_kbps = 256\n"
    "[records]\n"
    "recording = 2 2024-06-10 10:00:00 300 1\n"
    "recording = 2 2024-06-10 11:00:00 60 4\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class WindowE2E : public WindowTest, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    WindowTest::SetUp();
    ASSERT_TRUE(startSimDevice(kSimConfig, device()));
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    m_parent.reset();  // the windows' sessions end with them
    stopSimDevice(device());
    WindowTest::TearDown();
  }

  // The channel's records of the day, as the page's day search finds them,
  // on the window's row of the time line; how many were found.
  int searchDay(int row, int channel) {
    return pbtest::fillRowFromDaySearch(sdk, rec, m_timeLine, row, channel, QStringLiteral("2024-06-10"), kWaitMs);
  }

  // What the screen shows in the window's video area.
  devsim::PictureReading readScreen(Widget_Playback_Video* w, QImage* shot) {
    QGuiApplication::processEvents();
    *shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    Widget_Video* video = w->video();
    const QRect area(video->mapToGlobal(QPoint(0, 0)), video->size());
    return previewtest::readCell(*shot, area, kPicture);
  }

};

TEST_F(WindowE2E, PlaysTheChannelOnTheScreenAndLeavesNoStreamOpen) {
  ASSERT_EQ(searchDay(0, kChannel), 2);
  EXPECT_EQ(m_timeLine->getAllRecFilesCount(0), 2);

  m_parent->setGeometry(0, 0, 800, 600);
  m_timeLine->hide();
  Widget_Playback_Video* w = window(0);
  w->setGeometry(0, 0, 640, 520);
  w->setChannel(channel(kDevice, kChannel));
  w->setStartRecoedInfo(QStringLiteral("2024-06-10 10:00:00"), QStringLiteral("2024-06-10 12:00:00"),
                        QStringLiteral("main stream"), 4294967295ull);
  m_parent->show();
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->isVisible() && w->video()->isVisible(); }, kWaitMs));
  w->controlBarEnter(false, 30);
  w->play();
  ASSERT_TRUE(w->m_bPlaying);

  // The picture on the screen is the channel's, and it moves on.
  QImage shot;
  devsim::PictureReading first;
  ASSERT_TRUE(qvtest::waitUntil([&] {
    first = readScreen(w, &shot);
    return first.ok && first.channel == kChannel;
  }, kWaitMs)) << "read channel " << first.channel << " ok " << first.ok;
  devsim::PictureReading later;
  ASSERT_TRUE(qvtest::waitUntil([&] {
    later = readScreen(w, &shot);
    return later.ok && later.channel == kChannel && later.counter != first.counter;
  }, kWaitMs));
  const QString artifacts = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback"));
  QDir().mkpath(artifacts);
  shot.save(artifacts + QStringLiteral("/window_playing.png"));

  // The title clock shows the play time of the recording.
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->timeText().startsWith(QStringLiteral("2024-06-10 10:")); }, kWaitMs))
      << w->timeText().toStdString();

  w->stop();
  ASSERT_TRUE(qvtest::waitUntil([&] {
    for (const devsim::SentStream& s : sim->SentStreams())
      if (!s.ended) return false;
    return true;
  }, kWaitMs));
  EXPECT_FALSE(sim->SentStreams().empty());
}

}  // namespace
}  // namespace pbwindow
