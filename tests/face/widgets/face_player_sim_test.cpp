// The event player against the device simulator on the X server: Play on
// an event at 23:59:55 asks the device for the span to 00:00:05 of the next
// day (the simulator's log), the video area shows the channel's own picture
// with its counter moving on (pixel probe), pause and resume keep the one
// session, the end of the span and the device's logout bring the picture
// back, the relay's time limit (on the test's clock) ends the playback,
// and destroying the player ends the device's stream. The screenshot
// is kept under artifacts/face.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimRecordWire.h"
#include "devsim/DevSimServer.h"
#include "face/widgets/FacePlayMarkPicWidget.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "preview/PreviewScreenProbe.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr quint64 kDeviceId = 7;
constexpr int kChannel = 1;
constexpr uint16_t kPlaybackOpen = 121;
const QSize kPicture(352, 288);
const QDateTime kEvent(QDate(2024, 5, 1), QTime(23, 59, 55), Qt::UTC);

const char* const kSimConfig =
    "[device]\nname = Recorder\nchannels = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 25\ngop = 25\nbitrate_kbps = 1024\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\nbitrate_kbps = 256\n"
    "[records]\n"
    "recording = 1 2024-05-01 23:59:00 180 1\n"
    "recording = 0 2024-05-01 23:59:00 180 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class FacePlayerSim : public ::testing::Test, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    qvtest::installWidgetServices();
    device.m_ID = kDeviceId;
    devices->devices.insert(kDeviceId, &device);
    channel.m_deviceID = kDeviceId;
    channel.m_no = kChannel;
    ASSERT_TRUE(startSimDevice(kSimConfig, &device));
    player = std::make_unique<QVFacePlaybackWidget>();
    player->setGeometry(0, 0, 640, 520);
    player->setPlaybackParam(&channel, kEvent, facewidgettest::pictureBytes(Qt::darkCyan, QSize(154, 150), "JPG"));
    player->show();
    ASSERT_TRUE(qvtest::waitUntil([&] { return player->isVisible(); }, kWaitMs));
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    player.reset();
    stopSimDevice(&device);
  }

  std::vector<devsim::LogEntry> opens() const {
    std::vector<devsim::LogEntry> out;
    for (devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == kPlaybackOpen) out.push_back(std::move(e));
    return out;
  }
  // What the screen shows in the player's video area.
  devsim::PictureReading readScreen(QImage* shot) {
    QGuiApplication::processEvents();
    *shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    Widget_Video* video = player->video();
    return previewtest::readCell(*shot, QRect(video->mapToGlobal(QPoint(0, 0)), video->size()), kPicture);
  }
  // A reading of the channel whose counter differs from the one given.
  ::testing::AssertionResult movesOn(int from, devsim::PictureReading* out, QImage* shot) {
    const bool seen = qvtest::waitUntil([&] {
      *out = readScreen(shot);
      return out->ok && out->channel == kChannel && out->counter != from;
    }, kWaitMs);
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read channel " << out->channel << " counter " << out->counter;
  }
  bool streamsEnded() const {
    for (const devsim::SentStream& s : sim->SentStreams())
      if (!s.ended) return false;
    return true;
  }
  void click(const char* button) { player->button(button)->click(); }

  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> devices;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  DeviceIteminfo device;
  qvChannelData channel;
  std::unique_ptr<QVFacePlaybackWidget> player;
};

TEST_F(FacePlayerSim, PlaysTheTenSecondsOfTheEventAcrossMidnightAndEndsWithTheSpan) {
  click("m_pBtnPlay");
  ASSERT_TRUE(player->hasSession());
  ASSERT_TRUE(qvtest::waitUntil([&] { return !opens().empty(); }, kWaitMs));
  const devsim::LogEntry open = opens().front();
  ASSERT_GE(open.body.size(), 28u);
  int64_t begin = 0, end = 0;
  ASSERT_TRUE(devsim::ReadDateTime(open.body.data() + 12, begin));
  ASSERT_TRUE(devsim::ReadDateTime(open.body.data() + 20, end));
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(begin, Qt::UTC), kEvent);
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(end, Qt::UTC), QDateTime(QDate(2024, 5, 2), QTime(0, 0, 5), Qt::UTC));

  // The channel's own picture, moving on.
  QImage shot;
  devsim::PictureReading first, later;
  ASSERT_TRUE(movesOn(-1, &first, &shot));
  ASSERT_TRUE(movesOn(first.counter, &later, &shot));
  const QString artifacts = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/face"));
  QDir().mkpath(artifacts);
  shot.copy(player->geometry()).save(artifacts + QStringLiteral("/event_player_playing.png"));

  // Pause and resume: the same session, the picture moves again.
  click("m_pBtnPause");
  ASSERT_TRUE(player->isPaused());
  EXPECT_TRUE(player->button("m_pBtnPlay")->isEnabled());
  click("m_pBtnPlay");
  EXPECT_FALSE(player->isPaused());
  EXPECT_TRUE(player->hasSession());
  devsim::PictureReading resumed;
  ASSERT_TRUE(movesOn(later.counter, &resumed, &shot));

  // The span's end ("file play end") brings the picture back.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !player->isPlaying(); }, 4 * kWaitMs));
  EXPECT_FALSE(player->hasSession());
  EXPECT_FALSE(player->picture()->isHidden());
  EXPECT_TRUE(player->video()->isHidden());
  EXPECT_TRUE(player->button("m_pBtnPlay")->isEnabled());
  EXPECT_TRUE(notices->texts.isEmpty());
  ASSERT_TRUE(qvtest::waitUntil([&] { return streamsEnded(); }, kWaitMs));
  const QImage idle = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  idle.copy(player->geometry()).save(artifacts + QStringLiteral("/event_player_idle.png"));
}

TEST_F(FacePlayerSim, APlaybackThroughTheRelayEndsAtItsTimeLimit) {
  device.m_relayMode = 1;  // as a login through the relay leaves it
  click("m_pBtnPlay");
  QImage shot;
  devsim::PictureReading first;
  ASSERT_TRUE(movesOn(-1, &first, &shot));
  ASSERT_TRUE(player->relayTimer()->isActive());
  EXPECT_EQ(player->relayTimer()->interval(), QVFacePlaybackWidget::kRelayLimitMs);
  // The test's clock: the limit is reached now.
  QMetaObject::invokeMethod(player->relayTimer(), "timeout");
  EXPECT_FALSE(player->hasSession());
  EXPECT_FALSE(player->picture()->isHidden());
  ASSERT_EQ(notices->texts.size(), 1);
  EXPECT_EQ(notices->types.first(), QVNoticeType::Information);
  ASSERT_TRUE(qvtest::waitUntil([&] { return streamsEnded(); }, kWaitMs));
}

TEST_F(FacePlayerSim, TheDevicesLogoutAndTheEndOfThePlayerStopTheStream) {
  click("m_pBtnPlay");
  QImage shot;
  devsim::PictureReading first;
  ASSERT_TRUE(movesOn(-1, &first, &shot));
  // The device object goes with the logout.
  if (device.m_dev == sdk) sdk = nullptr;
  device.logout();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->hasSession());
  EXPECT_FALSE(player->picture()->isHidden());
  ASSERT_TRUE(qvtest::waitUntil([&] { return streamsEnded(); }, kWaitMs));

  // Logged in again: a playback ends with its player.
  ASSERT_TRUE(qvtest::loginToSim(*sim, &device, rec, &loginTag, &sdk));
  player->setPlaybackParam(&channel, kEvent, facewidgettest::pictureBytes(Qt::darkCyan, QSize(154, 150), "JPG"));
  click("m_pBtnPlay");
  ASSERT_TRUE(player->hasSession());
  ASSERT_TRUE(qvtest::waitUntil([&] { return !streamsEnded(); }, kWaitMs));
  player.reset();
  ASSERT_TRUE(qvtest::waitUntil([&] { return streamsEnded(); }, kWaitMs));
}

}  // namespace
