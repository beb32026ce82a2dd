// A live cell against the device simulator on the X server: the frame binds
// a channel of a logged-in device, the cell opens the sub stream through the
// device object, the player draws into the cell's native window and the
// screen shows the channel's own colour there; maximising asks the device
// for the main stream; a stop ends the stream at the device. The screenshot
// is kept under artifacts/preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "core/sim/SimDeviceWait.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewOverlay.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoScreen.h"
#include "preview/grid/QVVideoScreen.h"
#include "sdk/play/QVPlay.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/WrapperTestSupport.h"
#include "events/EventTypes.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

using qvtest::kSimWaitMs;

const char* const kLiveCellSimConfig =
    "[device]\nname = LiveCell\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 320\nheight = 240\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 160\nheight = 120\nfps = 25\ngop = 25\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

int distance(const QColor& a, const devsim::Rgb& b) {
  return std::abs(a.red() - b.r) + std::abs(a.green() - b.g) + std::abs(a.blue() - b.b);
}

// The most frequent colour of the rectangle (the channel's ground, around
// its number and counter), in steps of 8.
QColor dominant(const QImage& image, const QRect& area) {
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) ++counts[image.pixel(x, y) & 0xfff8f8f8];
  QRgb best = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  }
  return QColor(best);
}

class LiveCellE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kLiveCellSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    device = devices.addDevice(1);
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));
  }
  void TearDown() override {
    window.reset();
    if (device) device->m_dev = nullptr;
    devBase::destroyDev(&sdk);
    rec.Drain();
  }

  // The cell's area on the screen, as the X server shows it.
  QColor shownColour(PreviewVideoFrame* frame, QImage* shot) {
    QApplication::processEvents();
    *shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
    if (shot->isNull()) return QColor();
    const QRect cell(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    return dominant(*shot, cell.adjusted(8, 8, -8, -8));
  }

  qvtest::ScopedTimeScale scale{10};
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  DeviceIteminfo* device = nullptr;
  std::unique_ptr<QWidget> window;
  int loginTag = 0;
};

}  // namespace

TEST_F(LiveCellE2E, ACellShowsItsChannelAndMaximisingAsksForTheMainStream) {
  window = std::make_unique<QWidget>();
  QVVideoScreen* grid = previewtest::showGrid(window.get());

  qvChannelData* ch = devices.channel(1, 2);
  ch->m_streamType = 1;
  PreviewVideoFrame* frame = grid->cells().at(3);
  frame->setChannel(ch, true);
  ASSERT_NE(frame->video()->session(), nullptr);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 1; }, kSimWaitMs));
  EXPECT_EQ(sim->SentStreams().back().channel, 2u);
  EXPECT_EQ(sim->SentStreams().back().streamType, 1);

  // The channel's own colour fills the cell, nearer to it than to any other.
  const devsim::DevSimConfig& config = sim->Config();
  QImage shot;
  QColor shown;
  const bool seen = qvtest::waitUntil(
      [&] {
        shown = shownColour(frame, &shot);
        return shown.isValid() && distance(shown, config.channels[2].colour) < 60;
      },
      kSimWaitMs);
  ASSERT_FALSE(shot.isNull());
  shot.save(previewtest::artifactPath(QStringLiteral("live_cell_channel2.png")));
  EXPECT_TRUE(seen) << "the cell shows (" << shown.red() << ", " << shown.green() << ", " << shown.blue() << ")";
  for (uint32_t other = 0; other < config.channels.size(); ++other) {
    if (other != 2) {
      EXPECT_LT(distance(shown, config.channels[2].colour), distance(shown, config.channels[other].colour));
    }
  }
  EXPECT_EQ(ch->m_previewStatus, qvChannelData::Playing);

  // A double click maximises the cell and asks the device for the main stream.
  grid->setSelectedVideo(frame);
  grid->maxmizeOrRestoreVideo();
  EXPECT_EQ(frame->video()->streamType(), 0);
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        const auto streams = sim->SentStreams();
        return !streams.empty() && streams.back().streamType == 0 && !streams.back().ended;
      },
      kSimWaitMs))
      << "the device serves the main stream";

  // The stop ends the stream at the device.
  frame->stopPreview();
  EXPECT_EQ(frame->video()->session(), nullptr);
  EXPECT_TRUE(qvtest::waitUntil([&] { return sim->Streams() == 0; }, kSimWaitMs)) << "the device still sends";
  EXPECT_EQ(services.log(), (QStringList{"start 2", "stop 2"}));
}

// The marks over the picture are drawn by the player's draw callback: an
// alarm mark in the top right corner and the recording mark left of it; the
// digital zoom follows a drag of the mouse and a click gives the whole
// picture back; the stop detaches the overlay before the session ends.
TEST_F(LiveCellE2E, TheCellDrawsItsMarksOverThePictureAndZoomsIntoADraggedArea) {
  window = std::make_unique<QWidget>();
  QVVideoScreen* grid = previewtest::showGrid(window.get());

  qvChannelData* ch = devices.channel(1, 1);
  ch->m_streamType = 1;
  PreviewVideoFrame* frame = grid->cells().at(0);
  frame->setChannel(ch, true);
  PreviewVideo* cell = frame->video();
  ASSERT_NE(cell->session(), nullptr);
  const devsim::DevSimConfig& config = sim->Config();
  QImage shot;
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        const QColor shown = shownColour(frame, &shot);
        return shown.isValid() && distance(shown, config.channels[1].colour) < 60;
      },
      kSimWaitMs));

  // Pictures of one plain colour, so that the screen shows where they are.
  QImage magenta(32, 32, QImage::Format_ARGB32);
  magenta.fill(QColor(255, 0, 255));
  QList<QImage> pictures;
  for (int i = 0; i < 6; ++i) pictures.append(magenta);
  cell->overlay()->setStandardPictures(sdk->uploadPictureFromMemory(cell->session(), pictures));

  // Alarm types: two motion alarms and one clear take the mark away; the
  // picture follows the latest type set and stays when another is cleared.
  cell->updatePreviewPic(191, 1);
  cell->updatePreviewPic(191, 1);
  cell->updatePreviewPic(191, 0);
  EXPECT_FALSE(cell->overlay()->state().alarmShown);
  cell->updatePreviewPic(191, 1);
  cell->updatePreviewPic(192, 1);
  EXPECT_EQ(cell->overlay()->state().alarmPicture, 5);
  cell->updatePreviewPic(192, 0);
  EXPECT_TRUE(cell->overlay()->state().alarmShown);
  EXPECT_EQ(cell->overlay()->state().alarmPicture, 5);
  cell->updatePreviewPic(190, 1);  // not a mark type
  EXPECT_EQ(cell->overlay()->state().alarmPicture, 5);

  ch->m_recordState = 1;
  ASSERT_TRUE(qvtest::waitUntil([&] { return cell->overlay()->state().recordState == 1; }, kSimWaitMs));
  const int w = cell->width();
  const QPoint origin = cell->mapToGlobal(QPoint(0, 0));
  const auto markShown = [&](const QRect& mark) {
    shownColour(frame, &shot);
    if (shot.isNull()) return false;
    const QColor c = dominant(shot, mark.translated(origin).adjusted(4, 4, -4, -4));
    return distance(c, devsim::Rgb{255, 0, 255}) < 40;
  };
  const QRect alarm(w - 37, 5, 32, 32);
  const QRect recording(w - 37 - 34, 5, 32, 32);
  EXPECT_TRUE(qvtest::waitUntil([&] { return markShown(alarm) && markShown(recording); }, kSimWaitMs))
      << "the marks are not on the screen";
  shot.save(previewtest::artifactPath(QStringLiteral("live_cell_marks.png")));

  // Zoom: a 3-pixel drag draws nothing; a real drag sets the area; a click resets it.
  cell->Zoom();
  ASSERT_TRUE(cell->isZoomOn());
  QWidget* picture = cell->pictureWidget();
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, picture->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(picture, &event);
  };
  mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
  mouse(QEvent::MouseMove, {23, 80}, Qt::LeftButton);
  EXPECT_TRUE(cell->overlay()->state().zoomDrawing.isNull());
  mouse(QEvent::MouseMove, {120, 100}, Qt::LeftButton);
  EXPECT_EQ(cell->overlay()->state().zoomDrawing, QRect(20, 20, 100, 80));
  mouse(QEvent::MouseButtonRelease, {120, 100}, Qt::NoButton);
  EXPECT_EQ(cell->appliedZoomRect(), QRect(20, 20, 100, 80));
  mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::NoButton);
  EXPECT_TRUE(cell->appliedZoomRect().isNull());

  // The stop ends the zoom and detaches the overlay first.
  frame->stopPreview();
  EXPECT_FALSE(cell->isZoomOn());
  EXPECT_FALSE(cell->overlay()->state().sessionOpen);
  EXPECT_FALSE(cell->overlay()->hasStandardPictures());
}
