// The cell frame: binding and starting a channel, one channel in one cell,
// stopping, the room left for the control bar, the device's logout and the
// session's failure statuses, and the drag of a cell onto another by id.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QCoreApplication>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoDrag.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "preview/cell/PreviewMap.h"

namespace {

// Drives PreviewVideoFrame and the cell inside it without a simulator: a test binds a channel of a
// listed device, sends the signal or event under test by hand, then reads the result straight away
// from the frame, the channel's status, PreviewMap and the services log. The maps are static, so
// they outlive a test and are emptied after it. Frames are locals of the test bodies and are freed
// before that, while the devices and services of the fixture outlive them. The drag tests need no
// device and work on bare frames.
class FrameTest : public ::testing::Test {
 protected:
  // Device 3 takes addDevice's default login state; its channels return to Online after a stop,
  // unlike those of device 4 below, which is added with false.
  void SetUp() override { dev = devices.addDevice(3); }
  void TearDown() override {
    // An entry left here would hand the next test a pointer to a cell that is already freed.
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // A frame of 200 x 150, not shown.
  std::unique_ptr<PreviewVideoFrame> frame() {
    auto f = std::make_unique<PreviewVideoFrame>();
    f->resize(200, 150);
    return f;
  }
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  DeviceIteminfo* dev = nullptr;
};

}  // namespace

TEST_F(FrameTest, BindingAnOnlineChannelStartsItAndMapsIt) {
  auto f = frame();
  qvChannelData* ch = devices.channel(3, 1);
  f->setChannel(ch, true);
  EXPECT_EQ(f->channel(), ch);
  EXPECT_EQ(f->video()->channel(), ch);
  EXPECT_TRUE(f->video()->isPlaying());
  EXPECT_EQ(ch->m_previewStatus, qvChannelData::Playing);
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), f->video());
  // The second map is keyed by device id and channel number, so the cell is also found without the
  // channel object.
  devch_index key{3, 1};
  EXPECT_EQ(PreviewMap::getPreviewVideo(key), f->video());
  EXPECT_EQ(services.log(), QStringList{"start 1"});
  // One pixel stays free on each side: 200 - 2 = 198 and 150 - 2 = 148.
  EXPECT_EQ(f->video()->geometry(), QRect(1, 1, 198, 148));
}

TEST_F(FrameTest, StatusesThatMayPlayAreStartedOthersAreHeldOnly) {
  const struct {
    int status;
    bool plays;
  } cases[] = {{qvChannelData::Offline, false}, {qvChannelData::Online, true}, {qvChannelData::Alarm, true},
               {qvChannelData::Asleep, true},   {qvChannelData::OfflinePlaying, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto f = frame();
    qvChannelData* ch = devices.channel(3, 2, c.status);
    f->setChannel(ch, true);
    EXPECT_EQ(f->channel(), ch);
    EXPECT_EQ(f->video()->isPlaying(), c.plays);
    // Stopping in each round frees channel 2 for the next frame. Offline adds only "stop 2",
    // Online adds "start 2" and "stop 2", so three playing and two held statuses make eight
    // entries.
    f->stopPreview();
  }
  // A held channel that never started is logged as stopped all the same.
  EXPECT_EQ(services.log(),
            (QStringList{"stop 2", "start 2", "stop 2", "start 2", "stop 2", "start 2", "stop 2", "stop 2"}));
  // Without play the frame only holds; startPreview later starts it.
  auto f = frame();
  qvChannelData* ch = devices.channel(3, 4);
  f->setChannel(ch, false);
  EXPECT_FALSE(f->video()->isPlaying());
  // Takes no channel: it starts the one setChannel left in the frame.
  f->startPreview();
  EXPECT_TRUE(f->video()->isPlaying());
}

TEST_F(FrameTest, AChannelPlaysInOneCellOnly) {
  auto first = frame();
  auto second = frame();
  qvChannelData* ch = devices.channel(3, 5);
  first->setChannel(ch, true);
  // Connected after the first start, so it counts only what the takeover by the second frame
  // causes.
  QSignalSpy stopped(first.get(), &PreviewVideoFrame::previewStoped);
  second->setChannel(ch, true);
  ASSERT_EQ(stopped.count(), 1);
  EXPECT_EQ(stopped.at(0).at(0).value<PreviewVideoFrame*>(), first.get());
  EXPECT_EQ(first->channel(), nullptr);
  EXPECT_EQ(first->video()->channel(), nullptr);
  EXPECT_EQ(second->channel(), ch);
  // The entry has to name the new cell: the first frame's stop must not take away the mapping of
  // the second. The log shows the order, stop before start.
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), second->video());
  EXPECT_EQ(services.log(), (QStringList{"start 5", "stop 5", "start 5"}));
}

TEST_F(FrameTest, ThePlayingChannelAgainIsNotRestartedButAPausedOneIs) {
  auto f = frame();
  qvChannelData* ch = devices.channel(3, 6);
  f->setChannel(ch, true);
  // Changed by hand while the cell still plays, so the test can tell that binding again sets
  // Playing without a new "start 6" in the log.
  ch->m_previewStatus = qvChannelData::Online;
  QSignalSpy stopped(f.get(), &PreviewVideoFrame::previewStoped);
  f->setChannel(ch, true);
  EXPECT_EQ(stopped.count(), 0);
  EXPECT_EQ(ch->m_previewStatus, qvChannelData::Playing);
  EXPECT_EQ(services.log(), QStringList{"start 6"});

  f->video()->pausePlayer();
  EXPECT_FALSE(f->video()->isPlaying());
  EXPECT_EQ(f->video()->channel(), ch);  // a pause keeps the binding
  EXPECT_EQ(ch->m_previewStatus, qvChannelData::Online);
  f->setChannel(ch, true);
  // The pause and the new binding together give one previewStoped and one "stop 6", so a paused
  // cell goes through a full stop before it starts again.
  EXPECT_EQ(stopped.count(), 1);
  EXPECT_TRUE(f->video()->isPlaying());
  EXPECT_EQ(services.log(), (QStringList{"start 6", "stop 6", "start 6"}));
}

TEST_F(FrameTest, StoppingEmptiesTheFrameOnceAndUnmapsTheChannel) {
  auto f = frame();
  QSignalSpy stopped(f.get(), &PreviewVideoFrame::previewStoped);
  f->stopPreview();  // empty: nothing
  f->setChannel(nullptr, true);
  EXPECT_EQ(stopped.count(), 0);
  qvChannelData* ch = devices.channel(3, 7);
  f->setChannel(ch, true);
  // Binding null to a frame that holds a channel is a stop; on the empty frame above it did
  // nothing.
  f->setChannel(nullptr, true);
  EXPECT_EQ(stopped.count(), 1);
  EXPECT_EQ(f->channel(), nullptr);
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), nullptr);
  EXPECT_EQ(ch->m_previewStatus, qvChannelData::Online);  // the device reports it online
  DeviceIteminfo* loggedOut = devices.addDevice(4, false);
  qvChannelData* offline = devices.channel(4, 0);
  f->setChannel(offline, true);
  f->stopPreview();
  EXPECT_NE(loggedOut, nullptr);
  // The status after a stop follows the device: Online for device 3, Offline for device 4, which
  // is not logged in.
  EXPECT_EQ(offline->m_previewStatus, qvChannelData::Offline);
  EXPECT_EQ(f->video()->vendorType(), PreviewVideo::kNoVendor);
}

TEST_F(FrameTest, TheControlBarTakesRoomOnlyOverAHeldChannel) {
  auto f = frame();
  f->show();
  f->controlBarEnter(true, 30);
  EXPECT_EQ(f->video()->geometry(), QRect(1, 1, 198, 148));
  f->setChannel(devices.channel(3, 8), true);
  f->controlBarEnter(true, 30);
  // The bar's 30 pixels come off the bottom: 148 - 30 = 118, with the top left corner unmoved.
  EXPECT_EQ(f->video()->geometry(), QRect(1, 1, 198, 118));
  f->controlBarEnter(false, 30);
  EXPECT_EQ(f->video()->geometry(), QRect(1, 1, 198, 148));
  // Qt delivers the resize event of a visible widget within resize(), so the new geometry can be
  // read on the next line.
  f->resize(300, 100);
  EXPECT_EQ(f->video()->geometry(), QRect(1, 1, 298, 98));
}

TEST_F(FrameTest, TheDeviceLogoutStopsItsCells) {
  auto a = frame();
  auto b = frame();
  a->setChannel(devices.channel(3, 0), true);
  b->setChannel(devices.channel(3, 1), true);
  // The second argument picks one channel: the cell of channel 1 stops, the one of channel 0
  // stays.
  emit dev->DevLogout(3, 1);
  EXPECT_NE(a->channel(), nullptr);
  EXPECT_EQ(b->channel(), nullptr);
  // Sent by the same device object but with id 4, so the cell must compare the id and not rely on
  // who emitted the signal.
  emit dev->DevLogout(4, -1);  // another device
  EXPECT_NE(a->channel(), nullptr);
  // -1 stands for all channels of the device.
  emit dev->DevLogout(3, -1);
  EXPECT_EQ(a->channel(), nullptr);
}

TEST_F(FrameTest, FailureStatusesOfTheSessionStopTheCellWithTheirNotice) {
  // Statuses are matched by their exact text, case included: "no authority" stops the cell, "No
  // Authority" does nothing.
  const struct {
    const char* status;
    int textId;  // 0: nothing happens
  } cases[] = {{"max preivew number", 135}, {"not enough bandwidth", 220}, {"no authority", 184},
               {"create decoder failed", 1227}, {"network frame arrieved", 0}, {"something else", 0},
               {"No Authority", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The services are shared by all rounds, so an earlier notice would spoil the comparison with
    // a single text.
    services.notices().clear();
    auto f = frame();
    f->setChannel(devices.channel(3, 9), true);
    const QByteArray json = QByteArray("{\"status\":\"") + c.status + "\"}";
    QDevDataEvent event(EVT_PREVIEW_STATUS, json.constData(), nullptr);
    // sendEvent handles the event before it returns, so the local event and the JSON bytes it was
    // built from are still alive.
    QCoreApplication::sendEvent(f->video(), &event);
    if (c.textId != 0) {
      EXPECT_EQ(f->channel(), nullptr);
      EXPECT_EQ(services.notices(), QStringList{coreText(c.textId)});
    } else {
      EXPECT_NE(f->channel(), nullptr);
      EXPECT_TRUE(services.notices().isEmpty());
    }
  }
}

TEST_F(FrameTest, VideoLossPausesAndRecoveryRestarts) {
  auto f = frame();
  qvChannelData* ch = devices.channel(3, 10);
  f->setChannel(ch, true);
  emit ch->videoState(true);
  EXPECT_FALSE(f->video()->isPlaying());
  EXPECT_EQ(f->channel(), ch);
  // The cell kept its channel through the loss, so the return alone restarts it, with no new
  // setChannel.
  emit ch->videoState(false);
  EXPECT_TRUE(f->video()->isPlaying());
}

TEST_F(FrameTest, AFreedCellLeavesTheMapEvenWhilePaused) {
  qvChannelData* ch = devices.channel(3, 11);
  {
    auto f = frame();
    f->setChannel(ch, true);
    f->video()->pausePlayer();
    // A paused cell is still mapped, so only the frame's destruction can remove the entry;
    // otherwise the map would point to freed memory.
    ASSERT_NE(PreviewMap::getPreviewVideo(ch), nullptr);
  }
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), nullptr);
  EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
}

TEST(DragFormat, CarriesTheFrameIdInEightBytesAndResolvesLiveFramesOnly) {
  auto frame = std::make_unique<PreviewVideoFrame>();
  std::unique_ptr<QMimeData> data(PreviewVideoDrag::mimeData(frame->dragId()));
  ASSERT_TRUE(data->hasFormat("preview-video-drag"));
  const QByteArray bytes = data->data("preview-video-drag");
  ASSERT_EQ(bytes.size(), 8);
  quint64 id = 0;
  // Copied rather than cast, as the bytes of a QByteArray need not be aligned for a quint64.
  memcpy(&id, bytes.constData(), 8);
  EXPECT_EQ(id, frame->dragId());
  EXPECT_EQ(PreviewVideoDrag::resolve(data.get()), frame.get());

  QMimeData shortData;
  // One byte short of an id: the size has to be checked before eight bytes are read.
  shortData.setData("preview-video-drag", bytes.left(7));
  EXPECT_EQ(PreviewVideoDrag::resolve(&shortData), nullptr);
  QMimeData otherFormat;
  otherFormat.setData("grouptree-drag", bytes);
  EXPECT_EQ(PreviewVideoDrag::resolve(&otherFormat), nullptr);
  EXPECT_EQ(PreviewVideoDrag::resolve(nullptr), nullptr);

  frame.reset();  // freed during the drag
  // The drag data outlives the frame. Because it carries an id and no pointer, the lookup finds
  // nothing instead of a dangling frame.
  EXPECT_EQ(PreviewVideoDrag::resolve(data.get()), nullptr);
}

TEST(DragFormat, ADropSwapsOnlyWithAnotherLiveFrameThatStartedTheDrag) {
  auto source = std::make_unique<PreviewVideoFrame>();
  auto target = std::make_unique<PreviewVideoFrame>();
  QSignalSpy swaps(target.get(), &PreviewVideoFrame::switchVideoFrame);
  std::unique_ptr<QMimeData> fromSource(PreviewVideoDrag::mimeData(source->dragId()));
  std::unique_ptr<QMimeData> fromTarget(PreviewVideoDrag::mimeData(target->dragId()));

  // A drop needs two things to agree: the frame named by the id in the data and the frame given as
  // the drag's source. That frame must also differ from the target.
  EXPECT_FALSE(target->dropCell(fromTarget.get(), target.get()));  // onto itself
  EXPECT_FALSE(target->dropCell(fromSource.get(), nullptr));       // not from this program's drag
  EXPECT_FALSE(target->dropCell(fromSource.get(), target.get()));  // the id names another frame
  EXPECT_EQ(swaps.count(), 0);
  EXPECT_TRUE(target->dropCell(fromSource.get(), source.get()));
  ASSERT_EQ(swaps.count(), 1);
  // The frame dropped on emits the signal, with the source first and itself second.
  EXPECT_EQ(swaps.at(0).at(0).value<PreviewVideoFrame*>(), source.get());
  EXPECT_EQ(swaps.at(0).at(1).value<PreviewVideoFrame*>(), target.get());
}

TEST_F(FrameTest, AStreamTheDeviceLacksFallsBackToTheSubStream) {
  auto f = frame();
  qvChannelData* ch = devices.channel(3, 12);
  ch->m_streamType = 2;  // mobile, which this device does not offer
  f->setChannel(ch, true);
  EXPECT_EQ(f->video()->streamType(), 1);
  // The type really used is written back to the channel, so cell and channel agree: 2 was asked
  // for, both now hold 1.
  EXPECT_EQ(ch->m_streamType, 1u);
  f->video()->setStreamType(0);
  EXPECT_EQ(f->video()->streamType(), 0);
  EXPECT_EQ(ch->m_streamType, 0u);
  f->video()->setStreamType(2);
  EXPECT_EQ(f->video()->streamType(), 1);
  EXPECT_EQ(ch->m_streamType, 1u);

  // A cell that does not play keeps its stream type, and so does the channel.
  f->video()->pausePlayer();
  // Type 0 was accepted above while the cell played, so it is the pause that makes this call
  // change nothing.
  f->video()->setStreamType(0);
  EXPECT_EQ(f->video()->streamType(), 1);
  EXPECT_EQ(ch->m_streamType, 1u);
}
