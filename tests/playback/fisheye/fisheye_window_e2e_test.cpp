// The fisheye playback window against the device simulator's fisheye channel
// on the X server: the search around a time finds the channel's recording
// and plays it, and in the page's mode choosing the ceiling's 360-degree
// panorama on the panel makes the player unroll the recorded room, its four
// quadrant colours side by side in azimuth order. The screenshots are kept
// under artifacts/preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/sim/SimDeviceWait.h"
#include "devsim/DevSimFisheye.h"
#include "devsim/DevSimServer.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/window/WindowFixture.h"
#include "preview/PreviewTestSupport.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "sdk/play/QVPlay.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace pbwindow {
namespace {

using qvtest::kSimWaitMs;
constexpr int kFisheyeChannel = 1;

// A square main stream keeps the fisheye circle round.
const char* const kFisheyeSimConfig =
    "[device]\nname = Fisheye\nchannels = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 480\nheight = 480\nfps = 25\ngop = 25\nbitrate_kbps = 1500\n"
    "[channel 1]\nfisheye = 1\n"
    "[records]\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

// The quadrant colour nearest to the pixel, or -1 when none is near.
int nearestQuadrant(QRgb pixel) { return devsim::NearestFisheyeQuadrant(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

class FisheyeWindowE2E : public WindowTest, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    WindowTest::SetUp();
    // The window tests' rights grant playback.
    ASSERT_TRUE(startSimDevice(kFisheyeSimConfig, device()));
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    m_parent.reset();  // the windows' sessions end with them
    stopSimDevice(device());
    WindowTest::TearDown();
  }

  // The quadrants the screen shows across the picture at 0.4 of its height,
  // at 1/8, 3/8, 5/8 and 7/8 of its width.
  std::vector<int> probe(Widget_Playback_Fisheye* w, QImage* shot) {
    QApplication::processEvents();
    *shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
    if (shot->isNull()) return {};
    Widget_Video* video = w->videoWidget()->video();
    const QPoint origin = video->mapToGlobal(QPoint(0, 0));
    std::vector<int> out;
    const int y = origin.y() + int(0.4 * video->height());
    for (int i = 0; i < 4; ++i)
      out.push_back(nearestQuadrant(shot->pixel(origin.x() + int((0.125 + 0.25 * i) * video->width()), y)));
    return out;
  }

};

TEST_F(FisheyeWindowE2E, SearchPlaysAndThePanoramaUnrollsTheRecordedRoom) {
  m_parent->setGeometry(0, 0, 900, 640);
  m_timeLine->hide();
  m_parent->show();

  // The face page's search: the recording around 10:02:30 on window index 2.
  auto* face = new Widget_Playback_Fisheye(m_parent.get(), 1);
  face->setGeometry(0, 0, 861, 606);
  face->show();
  face->searchRecFile(channel(kDevice, kFisheyeChannel), 2, QDateTime(QDate(2024, 6, 10), QTime(10, 2, 30)));
  ASSERT_TRUE(qvtest::waitUntil([&] { return face->videoWidget()->m_bPlaying; }, kSimWaitMs)) << "no playback";
  EXPECT_EQ(face->timeLine()->getAllRecFilesCount(2), 1);
  ASSERT_TRUE(qvtest::waitUntil(
      [&] { return face->videoWidget()->timeText().startsWith(QStringLiteral("2024-06-10 10:0")); }, kSimWaitMs))
      << face->videoWidget()->timeText().toStdString();
  delete face;

  // The page's mode on the page window 0's recording.
  m_timeLine->AddWndRecTime(0, pbtest::record(QTime(10, 0), QTime(10, 5), 1, 10));
  auto* w = new Widget_Playback_Fisheye(m_parent.get(), 0);
  w->setGeometry(0, 0, 861, 606);
  w->show();
  ASSERT_TRUE(qvtest::waitUntil([&] { return w->videoWidget()->video()->isVisible(); }, kSimWaitMs));
  w->SetPBChannel(channel(kDevice, kFisheyeChannel), 0);
  w->SetRecordFile(m_timeLine->getWndRecTime(0));
  w->setStartRecoedInfo(QStringLiteral("2024-06-10 10:00:00"), QStringLiteral("2024-06-10 10:05:00"),
                        QStringLiteral("main stream"), 4294967295u);
  ASSERT_TRUE(w->videoWidget()->m_bPlaying);
  ASSERT_TRUE(qvtest::waitUntil(
      [&] { return w->videoWidget()->timeText().startsWith(QStringLiteral("2024-06-10 10:")); }, kSimWaitMs));
  QImage shot;
  std::vector<int> circle;
  EXPECT_TRUE(qvtest::waitUntil(
      [&] {
        circle = probe(w, &shot);
        return !circle.empty() && std::count(circle.begin(), circle.end(), -1) <= 1;
      },
      kSimWaitMs))
      << "no picture";
  shot.save(previewtest::artifactPath(QStringLiteral("playback_fisheye_circle.png")));

  // Ceiling, seventh button: the 360-degree panorama.
  const std::vector<int> panorama{2, 3, 0, 1};
  std::vector<int> unrolled;
  w->modePanel()->pageButtons(0).at(6)->click();
  qvtest::waitUntil(
      [&] {
        unrolled = probe(w, &shot);
        return unrolled == panorama;
      },
      kSimWaitMs);
  shot.save(previewtest::artifactPath(QStringLiteral("playback_fisheye_panorama.png")));
  EXPECT_NE(circle, panorama);
  EXPECT_EQ(unrolled, panorama);
  EXPECT_NE(w->fisheyeMode(), 0);
  w->videoWidget()->stop();
}

}  // namespace
}  // namespace pbwindow
