// The fisheye window against the device simulator's fisheye channel on the X
// server: the window's own session plays the channel into its native
// picture, and choosing the ceiling's 360-degree panorama on the mode panel
// makes the player unroll the room, its four quadrant colours side by side
// in azimuth order where the plain fisheye view shows the circle. The window
// runs as the live cell runs it, framed and modal. The screenshots are kept
// under artifacts/preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVPreviewDialogsApi.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimFisheye.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewTestSupport.h"
#include "preview/fisheye/FisheyeServices.h"
#include "preview/fisheye/FisheyeWidget.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "sdk/play/QVPlay.h"
#include "support/TimeScale.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kWaitMs = 20000;

// A square main stream keeps the fisheye circle round.
const char* const kSimConfig =
    "[device]\nname = Fisheye\nchannels = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 480\nheight = 480\nfps = 25\ngop = 25\nbitrate_kbps = 1500\n"
    "[channel 1]\nfisheye = 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

// The quadrant colour nearest to the pixel, or -1 when none is near.
int nearestQuadrant(QRgb pixel) { return devsim::NearestFisheyeQuadrant(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

class FisheyeWindowE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    previewtest::prepare();
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    device = devices.addDevice(1);
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));
  }
  void TearDown() override {
    if (device) device->m_dev = nullptr;
    devBase::destroyDev(&sdk);
    rec.Drain();
  }

  // The quadrants the screen shows across the picture at 0.4 of its height
  // from the top, at 1/8, 3/8, 5/8 and 7/8 of its width.
  std::vector<int> probe(QImage* shot) {
    QApplication::processEvents();
    *shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
    if (shot->isNull()) return {};
    Widget_Video* video = window->videoWidget();
    const QPoint origin = video->mapToGlobal(QPoint(0, 0));
    std::vector<int> out;
    const int y = origin.y() + int(0.4 * video->height());
    for (int i = 0; i < 4; ++i) out.push_back(nearestQuadrant(shot->pixel(origin.x() + int((0.125 + 0.25 * i) * video->width()), y)));
    return out;
  }

  qvtest::ScopedTimeScale scale{10};
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  DeviceIteminfo* device = nullptr;
  FisheyeWidget* window = nullptr;  // while the frame runs
  int loginTag = 0;
};

}  // namespace

TEST_F(FisheyeWindowE2E, ThePanoramaModeUnrollsTheRoomOnTheScreen) {
  // The cell's road: the picture dialogs service frames the window and runs
  // it modally; the operator's part runs inside the frame.
  registerFisheyeServices(ServiceRegistry::instance());
  QVPreviewDialogsApi* dialogs = Model_ServiceLocator::service<QVPreviewDialogsApi>();
  ASSERT_NE(dialogs, nullptr);
  qvChannelData* ch = devices.channel(1, 1);
  ch->m_name = QStringLiteral("Hall fisheye");
  ch->m_streamType = 0;
  std::array<int, 5> buttons{0, 0, 0, 0, 0};  // the ceiling's plain fisheye view
  const std::vector<int> panorama{2, 3, 0, 1};
  std::vector<int> circle, unrolled;
  qvtest::ModalAnswers answers;
  answers.answer("Dialog_Base", [&](QDialog* dialog) {
    window = dialog->findChild<FisheyeWidget*>();
    dialog->move(0, 0);
    EXPECT_TRUE(window->isPreviewing());
    EXPECT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 1; }, kWaitMs));
    // The circle: some probes show a quadrant colour, but not in the
    // panorama's order (left of the centre at that height lies the 270-360
    // quadrant).
    QImage shot;
    EXPECT_TRUE(qvtest::waitUntil(
        [&] {
          circle = probe(&shot);
          return !circle.empty() && std::count(circle.begin(), circle.end(), -1) <= 1;
        },
        kWaitMs))
        << "no picture";
    shot.save(previewtest::artifactPath(QStringLiteral("fisheye_window_circle.png")));
    // Ceiling, seventh button: the 360-degree panorama (mode 3).
    window->modePanel()->pageButtons(0).at(6)->click();
    qvtest::waitUntil(
        [&] {
          unrolled = probe(&shot);
          return unrolled == panorama;
        },
        kWaitMs);
    shot.save(previewtest::artifactPath(QStringLiteral("fisheye_window_panorama.png")));
    static_cast<Dialog_Base*>(dialog)->closeDialog();
  });
  dialogs->runFisheye(ch, buttons);
  window = nullptr;
  ServiceRegistry::instance().remove<QVPreviewDialogsApi>();
  EXPECT_EQ(answers.pending(), 0);
  ASSERT_EQ(sim->SentStreams().size(), 1u);
  EXPECT_EQ(sim->SentStreams().back().channel, 1u);
  EXPECT_EQ(sim->SentStreams().back().streamType, 0);
  EXPECT_NE(circle, panorama);
  EXPECT_EQ(unrolled, panorama);
  EXPECT_EQ(buttons, (std::array<int, 5>{0, 6, 0, 0, 0}));
  // The window's session ended when the frame closed.
  EXPECT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 0; }, kWaitMs)) << "the device still sends";
}
