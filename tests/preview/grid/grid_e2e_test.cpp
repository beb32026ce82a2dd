// The grid against the device simulator on the X server: a group of sixteen
// channels opens into the grid, the grid asks for a layout of sixteen
// windows, and every cell shows its own channel's colour and number, read
// back from the screen; maximising a cell makes the device serve its main
// stream and restoring it the sub stream again. Screenshots are kept under
// artifacts/preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewScreenProbe.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "sdk/play/QVPlay.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kWaitMs = 60000;
constexpr int kChannels = 16;
const QSize kSubSize(176, 144);
const QSize kMainSize(352, 288);

const char* const kSimConfig =
    "[device]\nname = Grid16\nchannels = 16\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 10\ngop = 10\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class GridE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    QVPlayInitPlayLib(kChannels, 0, nullptr);
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 240000);
    ASSERT_TRUE(sim);
    device = devices.addDevice(1);
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));

    window = std::make_unique<QWidget>();
    window->setGeometry(0, 0, 1602, 902);
    grid = new QVVideoScreen(window.get());
    grid->setGeometry(0, 0, 1602, 902);
    grid->setLayout(layout(1));
    // The page's answer to the grid's request: the first layout of at least
    // that many windows.
    QObject::connect(grid, &QVVideoScreen::ChangeScreenLayoutRequest, grid, [this](int n) {
      QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
      for (int i = 0; i < layouts->count(); ++i) {
        if (layouts->getLayout(i)->count() >= n) {
          grid->setLayout(*layouts->getLayout(i));
          return;
        }
      }
    });
    // The pointer away from the grid: over a cell it would bring up the
    // cell's control bar, which covers the foot of the picture the probes read.
    QCursor::setPos(1900, 1060);
    window->show();
  }
  void TearDown() override {
    window.reset();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
    if (device) device->m_dev = nullptr;
    devBase::destroyDev(&sdk);
    rec.Drain();
  }
  static QVVideoScreenLayout& layout(int index) { return *QVVideoScreenLayoutManager::instance()->getLayout(index); }
  QImage screenShot() {
    QApplication::processEvents();
    return qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
  }
  QRect onScreen(const QWidget* widget) const { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }
  // Whether the cell shows the channel's number and a colour nearer to its
  // own than to any other channel's.
  bool shows(const QImage& shot, PreviewVideoFrame* frame, uint32_t channel, const QSize& picture = kSubSize) {
    const devsim::PictureReading reading = previewtest::readCell(shot, onScreen(frame), picture);
    if (!reading.ok || reading.channel != int(channel)) return false;
    const devsim::DevSimConfig& config = sim->Config();
    return devsim::ColoursClose(reading.background, devsim::RgbToYuv(config.channels[channel].colour), 24);
  }
  // The last stream the device opened for the channel, still running, is of
  // the type.
  bool serves(uint32_t channel, int type) {
    const auto streams = sim->SentStreams();
    for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
      if (it->channel == channel && !it->ended) return it->streamType == type;
    }
    return false;
  }

  qvtest::ScopedTimeScale scale{10};
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope fakes;
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  DeviceIteminfo* device = nullptr;
  std::unique_ptr<QWidget> window;
  QVVideoScreen* grid = nullptr;
  int loginTag = 0;
};

}  // namespace

TEST_F(GridE2E, SixteenChannelsShowTheirOwnPicturesAndMaximisingSwitchesTheStream) {
  qvGroupData group;
  QList<qvChannelData*> chs;
  for (int t = 0; t < kChannels; ++t) chs << devices.channel(1, quint64(t));
  fakes.tree->groups.insert(&group, chs);
  grid->openGroupRequest(&group);

  ASSERT_EQ(grid->shownLayout()->count(), 16) << "the grid asked for a layout of sixteen windows";
  for (int t = 0; t < kChannels; ++t) {
    ASSERT_EQ(grid->cells().at(t)->channel(), chs.at(t)) << t;
    EXPECT_FALSE(grid->cells().at(t)->isHidden()) << t;
  }
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == size_t(kChannels); }, kWaitMs));
  for (const auto& stream : sim->SentStreams()) EXPECT_EQ(stream.streamType, 1) << "sub streams in the grid";

  QImage shot;
  QList<int> wrong;
  const bool allShown = qvtest::waitUntil(
      [&] {
        shot = screenShot();
        if (shot.isNull()) return false;
        wrong.clear();
        for (int t = 0; t < kChannels; ++t) {
          if (!shows(shot, grid->cells().at(t), uint32_t(t))) wrong << t;
        }
        return wrong.isEmpty();
      },
      kWaitMs);
  ASSERT_FALSE(shot.isNull());
  shot.copy(onScreen(grid)).save(previewtest::artifactPath(QStringLiteral("grid_16_channels.png")));
  EXPECT_TRUE(allShown) << "cells not showing their channel: " << wrong.size() << " first "
                        << (wrong.isEmpty() ? -1 : wrong.first());

  // Maximising cell 5 asks the device for its main stream; the cell fills
  // the grid with channel 5.
  PreviewVideoFrame* five = grid->cells().at(5);
  grid->setSelectedVideo(five);
  grid->maxmizeOrRestoreVideo();
  EXPECT_EQ(grid->shownLayout()->count(), 1);
  EXPECT_TRUE(qvtest::waitUntil([&] { return serves(5, 0); }, kWaitMs)) << "the device serves the main stream";
  const bool maxShown = qvtest::waitUntil(
      [&] {
        shot = screenShot();
        return !shot.isNull() && shows(shot, five, 5, kMainSize);
      },
      kWaitMs);
  shot.copy(onScreen(grid)).save(previewtest::artifactPath(QStringLiteral("grid_16_maximised_5.png")));
  EXPECT_TRUE(maxShown);

  // Restoring goes back to the sixteen windows and the sub stream.
  grid->maxmizeOrRestoreVideo();
  EXPECT_EQ(grid->shownLayout()->count(), 16);
  EXPECT_TRUE(qvtest::waitUntil([&] { return serves(5, 1); }, kWaitMs)) << "the device serves the sub stream again";
  EXPECT_TRUE(qvtest::waitUntil(
      [&] {
        shot = screenShot();
        return !shot.isNull() && shows(shot, five, 5) && shows(shot, grid->cells().at(6), 6);
      },
      kWaitMs));

  grid->stopAllPreview();
  EXPECT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 0; }, kWaitMs)) << "the device still sends";
  EXPECT_TRUE(grid->isAllPreviewStop());
}
