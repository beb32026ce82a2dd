// A cell whose device the simulator drops: the device object logs itself in
// to the simulator, the real group tree holds its channel, and a cell of the
// grid plays that channel. When the simulator closes every link of the
// device and the device object logs in again at once, the cell plays on;
// when the simulator goes away, the channel goes offline while held by the
// cell and the cell stops its session; when the device object logs in again
// by itself, the cell opens the stream again and the screen shows the
// channel's picture. When the device refuses the reopen of a stream it
// closed because it knows the login no longer, the cell plays on as well.
// Screenshots are kept under artifacts/preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "device/TreeFixture.h"
#include "device/models/qvTreeModel.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewScreenProbe.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "sdk/play/QVPlay.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "tools/devsim/SimStart.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr quint64 kDeviceId = 1;
constexpr quint64 kChannelNo = 2;
const QSize kSubSize(176, 144);

const char* const kDroppedSimConfig =
    "[device]\nname = Dropped\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 10\ngop = 10\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

bool hasStatus(const QSignalSpy& spy, int status) {
  for (const QList<QVariant>& args : spy)
    if (args.at(0).toInt() == status) return true;
  return false;
}

// What the cell looked like each time its channel reported a video loss or
// its return, after the cell handled the report.
struct VideoReport {
  bool lost;
  int previewStatus;
  bool sessionOpen;
};

class DeviceDropE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kDroppedSimConfig, "127.0.0.1", 150000);
    ASSERT_TRUE(sim);
    // The group tree the device object reports its channel states to, with
    // one channel of the device.
    tree = std::make_shared<qvTreeModel>();
    QVChannelRow row;
    row.id = 100;
    row.name = QStringLiteral("Gate cam");
    row.groupId = 7;
    row.deviceId = kDeviceId;
    row.no = kChannelNo;
    row.streamType = 1;
    qvtest::buildTree(*tree, qvtest::sampleGroups(), {row});
    ServiceRegistry::instance().install<QVTreeModelBase>(tree);
    QList<qvChannelData*> channels;
    tree->getChsForDev(kDeviceId, channels, int(kChannelNo));
    ASSERT_EQ(channels.size(), 1);
    channel = channels.first();

    device = devices.addDevice(kDeviceId, false);
    device->m_address = QString::fromStdString(sim->Endpoint().host);
    device->m_port = sim->Endpoint().port;
    device->m_user = QStringLiteral("admin");
    device->m_password = QStringLiteral("admin1");
    device->m_channelNum = 4;  // as stored: no channel rows to write
  }
  void TearDown() override {
    window.reset();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
    if (device) device->logout();
    ServiceRegistry::instance().remove<QVTreeModelBase>();
  }

  QRect onScreen(const QWidget* widget) const { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }
  // Whether the screen shows the channel's number and a colour near its own
  // inside the cell.
  bool shows(PreviewVideoFrame* target, QImage* shot) {
    QApplication::processEvents();
    *shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
    if (shot->isNull()) return false;
    const devsim::PictureReading reading = previewtest::readCell(*shot, onScreen(target), kSubSize);
    if (!reading.ok || reading.channel != int(kChannelNo)) return false;
    return devsim::ColoursClose(reading.background,
                                devsim::RgbToYuv(sim->Config().channels[kChannelNo].colour), 24);
  }
  bool streaming() { return liveStreamId() != 0; }
  // The id of the device's open stream of the channel, 0 without one.
  uint32_t liveStreamId() {
    for (const auto& stream : sim->SentStreams())
      if (stream.channel == kChannelNo && !stream.ended) return stream.id;
    return 0;
  }
  // Logs the device object in and plays the channel in the grid's first
  // cell of a shown window.
  void loginAndPlay(QSignalSpy& connect) {
    device->login(true);
    ASSERT_TRUE(qvtest::waitUntil([&] { return hasStatus(connect, 1); }, kWaitMs)) << "the device did not log in";
    ASSERT_TRUE(qvtest::waitUntil([&] { return device->getChState(int(kChannelNo)) == 2; }, kWaitMs));

    window = std::make_unique<QWidget>();
    QVVideoScreen* grid = previewtest::showGrid(window.get());
    QCursor::setPos(1900, 1060);  // no control bar over the cells

    frame = grid->cells().at(0);
    frame->setChannel(channel, true);
    cell = frame->video();
    ASSERT_NE(cell->session(), nullptr);
  }

  qvtest::ScopedTimeScale scale{10};
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::unique_ptr<devsim::DevSimServer> sim;
  std::shared_ptr<qvTreeModel> tree;
  qvChannelData* channel = nullptr;
  DeviceIteminfo* device = nullptr;
  std::unique_ptr<QWidget> window;
  PreviewVideoFrame* frame = nullptr;
  PreviewVideo* cell = nullptr;
};

}  // namespace

TEST_F(DeviceDropE2E, ACellOfADroppedDeviceShowsItOfflineAndPlaysAgainAfterTheLogin) {
  QSignalSpy connect(device, &DeviceIteminfo::sendConnectStatus);
  loginAndPlay(connect);
  if (HasFatalFailure()) return;
  std::vector<VideoReport> reports;
  QObject::connect(channel, &qvChannelData::videoState, cell, [&](bool lost) {
    reports.push_back({lost, channel->m_previewStatus, cell->session() != nullptr});
  });
  QImage shot;
  ASSERT_TRUE(qvtest::waitUntil([&] { return shows(frame, &shot); }, kWaitMs)) << "the channel never played";
  EXPECT_EQ(channel->m_previewStatus, qvChannelData::Playing);

  // A short drop: the simulator closes every link of the device, the device
  // object logs in again by itself at once and the stream comes back. The
  // cell plays on, shown playing, and no late loss report is left to stop it.
  connect.clear();
  const std::string closed = sim->Command("close all");
  ASSERT_EQ(closed.rfind("ok", 0), 0u) << closed;
  ASSERT_TRUE(qvtest::waitUntil([&] { return !connect.isEmpty(); }, kWaitMs)) << "the loss is not reported";
  EXPECT_NE(connect[0][0].toInt(), 1);
  EXPECT_TRUE(connect[0][1].toBool()) << "after an earlier login";
  ASSERT_TRUE(qvtest::waitUntil([&] { return hasStatus(connect, 1); }, kWaitMs)) << "the device never came back";
  ASSERT_TRUE(qvtest::waitUntil(
      [&] { return channel->m_previewStatus == qvChannelData::Playing && cell->session() != nullptr && streaming(); },
      kWaitMs))
      << "status " << channel->m_previewStatus;
  EXPECT_FALSE(channel->isStateTimerActive()) << "a loss report is still pending";
  EXPECT_TRUE(qvtest::waitUntil([&] { return shows(frame, &shot); }, kWaitMs)) << "the cell does not play again";
  if (!reports.empty()) {
    EXPECT_FALSE(reports.back().lost);
  }

  // A long drop: the simulator goes away. The channel is offline while held
  // by the cell, the cell stops its session but keeps its channel.
  reports.clear();
  connect.clear();
  const std::string host = sim->Endpoint().host;
  const uint16_t port = sim->Endpoint().port;
  sim->Stop();
  sim.reset();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !connect.isEmpty(); }, kWaitMs)) << "the loss is not reported";
  ASSERT_TRUE(qvtest::waitUntil([&] { return !reports.empty(); }, kWaitMs)) << "the cell heard of no loss";
  EXPECT_TRUE(reports[0].lost);
  EXPECT_EQ(reports[0].previewStatus, qvChannelData::OfflinePlaying);
  EXPECT_FALSE(reports[0].sessionOpen);
  EXPECT_EQ(frame->channel(), channel) << "a lost video keeps its cell";
  EXPECT_FALSE(device->m_connected);
  QApplication::processEvents();
  shot = qvtest::grabXScreen(QString::fromLocal8Bit(std::getenv("DISPLAY")));
  if (!shot.isNull()) shot.save(previewtest::artifactPath(QStringLiteral("device_drop_offline.png")));

  // The device is back where it was: the device object logs in again by
  // itself, the cell opens the stream and the screen shows the channel.
  sim = devsimtest::StartSimAt(kDroppedSimConfig, host, port, 120000);
  ASSERT_TRUE(sim);
  ASSERT_TRUE(qvtest::waitUntil([&] { return hasStatus(connect, 1); }, kWaitMs)) << "the device never came back";
  ASSERT_TRUE(qvtest::waitUntil([&] { return reports.size() >= 2; }, kWaitMs)) << "the cell heard of no return";
  EXPECT_FALSE(reports[1].lost);
  EXPECT_TRUE(reports[1].sessionOpen);
  EXPECT_EQ(channel->m_previewStatus, qvChannelData::Playing);
  ASSERT_TRUE(qvtest::waitUntil([&] { return streaming(); }, kWaitMs)) << "the device serves no stream again";
  const bool seen = qvtest::waitUntil([&] { return shows(frame, &shot); }, kWaitMs);
  if (!shot.isNull()) shot.save(previewtest::artifactPath(QStringLiteral("device_drop_recovered.png")));
  EXPECT_TRUE(seen) << "the cell does not show the channel again";
  EXPECT_EQ(services.log(), (QStringList{"start 2"})) << "one operator start: the returns are not logged";

  frame->stopPreview();
  EXPECT_TRUE(qvtest::waitUntil([&] { return !streaming(); }, kWaitMs));
}

// The device closes the cell's stream and refuses its reopen for the
// session (408), as it does when it ended the login before the device
// object's link learnt of it: on a loaded machine the stream may reopen
// first. The stream reconnects by itself, so the refusal is no lack of
// rights: the cell keeps its channel, shows no notice and plays again.
TEST_F(DeviceDropE2E, ACellWhoseReopenIsRefusedForAnEndedLoginPlaysAgain) {
  QSignalSpy connect(device, &DeviceIteminfo::sendConnectStatus);
  loginAndPlay(connect);
  if (HasFatalFailure()) return;
  QImage shot;
  ASSERT_TRUE(qvtest::waitUntil([&] { return shows(frame, &shot); }, kWaitMs)) << "the channel never played";
  const uint32_t before = liveStreamId();
  ASSERT_NE(before, 0u);

  ASSERT_EQ(sim->Command("refuse 71 408 1"), "ok");
  const std::string closed = sim->Command("close streams");
  ASSERT_EQ(closed.rfind("ok", 0), 0u) << closed;
  // The first reopen takes the refusal, a later one the stream, unless the
  // cell gives the channel up.
  ASSERT_TRUE(qvtest::waitUntil([&] { return liveStreamId() > before || frame->channel() == nullptr; }, kWaitMs))
      << "the stream was not opened again";
  ASSERT_EQ(frame->channel(), channel) << "the cell gave its channel up: " << services.notices().join('|').toStdString();
  ASSERT_TRUE(qvtest::waitUntil([&] { return liveStreamId() > before; }, kWaitMs)) << "the stream was not opened again";
  EXPECT_TRUE(qvtest::waitUntil([&] { return shows(frame, &shot); }, kWaitMs)) << "the cell does not play again";
  EXPECT_NE(cell->session(), nullptr);
  EXPECT_EQ(channel->m_previewStatus, qvChannelData::Playing);
  EXPECT_TRUE(services.notices().isEmpty()) << services.notices().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(services.log(), (QStringList{"start 2"})) << "the cell was stopped";
  EXPECT_TRUE(device->m_connected);

  frame->stopPreview();
  EXPECT_TRUE(qvtest::waitUntil([&] { return !streaming(); }, kWaitMs));
}
