// The event player over a device object that records what it is asked:
// its idle, playing and paused layouts, the request of the 10 seconds from
// the event, pause and resume on one session, single frame, the speed
// steps with their refusals, sound, the statuses, the device's logout, the
// relay's time limit, the full-screen requests, a refused playback (back to
// the picture with a notice) and the session's end with the widget.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "face/widgets/FacePlayMarkPicWidget.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "playback/support/FakeDevBase.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/video/Widget_Video.h"

using namespace facewidgettest;

namespace {

const QDateTime kEvent(QDate(2024, 3, 1), QTime(10, 0, 0), Qt::UTC);

// Fixture that drives the player without ever showing it, so its checks rest on explicit state
// (enabled, hidden, flags) and on the calls the fake records. The fake is declared before the
// device objects and the player, so it outlives them when the members are destroyed in reverse
// order.
class FacePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    device.m_ID = 7;
    // Only device 7 gets a device object behind it. Device 8 is there to send a logout that is not
    // the player's own.
    device.m_dev = &fake;
    other.m_ID = 8;
    devices->devices.insert(7, &device);
    devices->devices.insert(8, &other);
    channel.m_deviceID = 7;
    channel.m_no = 2;
    player = std::make_unique<QVFacePlaybackWidget>();
  }
  void TearDown() override {
    // The player goes first, while the device still points at the fake, because destroying it ends
    // an open session there. The pointer is cleared afterwards, since the fake is a plain member
    // of this fixture.
    player.reset();
    device.m_dev = nullptr;
  }

  // The enabled buttons, by name, in bar order.
  QStringList enabled() const {
    QStringList out;
    // The names share the six-character prefix "m_pBtn", which mid(6) cuts off, so "m_pBtnSlow" is
    // listed as "Slow". The order of this list is the order the expected lists must follow.
    for (const char* name : {"m_pBtnSlow", "m_pBtnPlay", "m_pBtnPause", "m_pBtnStop", "m_pBtnFast", "m_pBtnSingle",
                             "m_pBtnSound", "m_pBtnFullScreen"})
      if (player->button(name)->isEnabled()) out << QString::fromLatin1(name).mid(6);
    return out;
  }
  // isHidden() reports an explicit hide, so it tells the two areas apart even though their parent
  // is not on screen. isVisible() would be false for both.
  bool showsPicture() const { return !player->picture()->isHidden() && player->video()->isHidden(); }
  // A failed assertion here returns only from this helper: the test is marked as failed, but its
  // body runs on.
  void playEvent() {
    player->setPlaybackParam(&channel, kEvent, pictureBytes(Qt::red));
    player->button("m_pBtnPlay")->click();
    ASSERT_TRUE(player->hasSession());
  }
  // The handle of the latest open, needed to address a status to the running session.
  void* session() const { return fake.lastOpened(QStringLiteral("startRemotePlay")).handle; }
  // Collects the "operation type" of the setPlayMode requests recorded since the last
  // clearCalls(), which lets a test check both what was sent and that nothing else was.
  QStringList modes() const {
    QStringList out;
    for (const FakeDevBase::Call& c : fake.calls(QStringLiteral("setPlayMode")))
      out << QJsonDocument::fromJson(c.text).object().value("operation type").toString();
    return out;
  }
  // Hands out the posted events at once, without an event loop. A posted status has no effect on
  // the player until this runs.
  static void deliver() { QCoreApplication::sendPostedEvents(); }

  qvtest::ScopedService<QVDeviceListApi, qvtest::DeviceListStandIn> devices;
  qvtest::ScopedService<QVNoticeApi, qvtest::NoticeRecorder> notices;
  FakeDevBase fake;
  DeviceIteminfo device;
  DeviceIteminfo other;
  qvChannelData channel;
  std::unique_ptr<QVFacePlaybackWidget> player;
};

TEST_F(FacePlayer, IdleItShowsTheEventPictureAndOffersPlayOnlyWithAChannel) {
  // Nothing has been set yet, so even Play and full screen are off.
  EXPECT_TRUE(enabled().isEmpty());
  EXPECT_TRUE(showsPicture());
  EXPECT_TRUE(player->picture()->playMark());
  EXPECT_TRUE(player->button("m_pBtnSlow")->isHidden());
  EXPECT_TRUE(player->button("m_pBtnFast")->isHidden());
  EXPECT_EQ(player->speedText()->objectName(), "faceCtrSpeed");

  player->setPlaybackParam(&channel, kEvent, pictureBytes(Qt::red));
  EXPECT_EQ(enabled(), QStringList({"Play", "FullScreen"}));
  EXPECT_TRUE(player->picture()->hasImage());
  // A null channel must also take back the buttons that the earlier channel had enabled.
  player->setPlaybackParam(nullptr, kEvent, pictureBytes(Qt::blue));
  EXPECT_TRUE(enabled().isEmpty());
  EXPECT_TRUE(showsPicture());
}

TEST_F(FacePlayer, PlayAsksForTheTenSecondsFromTheEvent) {
  struct Case {
    QDateTime event;
    const char *begin, *end;
  };
  // The second and third cases cross a day and a year: 23:59:58 plus 10 seconds gives 00:00:08 on
  // 1 January 2025. The third is in local time and the others in UTC, yet each request carries the
  // event's own clock reading, with no conversion between zones.
  const Case cases[] = {
      {kEvent, "2024-03-01 10:00:00", "2024-03-01 10:00:10"},
      {QDateTime(QDate(2024, 5, 1), QTime(23, 59, 55), Qt::UTC), "2024-05-01 23:59:55", "2024-05-02 00:00:05"},
      {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58), Qt::LocalTime), "2024-12-31 23:59:58", "2025-01-01 00:00:08"},
  };
  for (const Case& c : cases) {
    const QJsonObject request = QJsonDocument::fromJson(QVFacePlaybackWidget::playRequest(2, c.event)).object();
    EXPECT_EQ(request.value("begin time").toString(), c.begin);
    EXPECT_EQ(request.value("end time").toString(), c.end);
    EXPECT_EQ(request.value("channel").toInt(), 2);
    // The value is 2^32 - 1, which does not fit an int, so it is read as a double. toInt() would
    // return its default of 0.
    EXPECT_EQ(request.value("record type").toDouble(), 4294967295.0);
    EXPECT_EQ(request.value("stream type").toString(), "main stream");
  }

  playEvent();
  const FakeDevBase::Opened opened = fake.lastOpened(QStringLiteral("startRemotePlay"));
  const QJsonObject sent = QJsonDocument::fromJson(opened.json).object();
  EXPECT_EQ(sent.value("begin time").toString(), "2024-03-01 10:00:00");
  EXPECT_EQ(sent.value("end time").toString(), "2024-03-01 10:00:10");
  // The player is named as the receiver and the video area's native window as the target, so
  // statuses and pictures have the right place to go.
  EXPECT_EQ(opened.receiver, player.get());
  EXPECT_EQ(opened.wnd, reinterpret_cast<void*>(player->video()->winId()));
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->video()->isRendering());
  // Step 5 is normal speed, the middle of the range 1 to 9.
  EXPECT_EQ(player->speedStep(), 5);
  EXPECT_FALSE(player->relayTimer()->isActive()) << "a direct connection has no time limit";
  EXPECT_EQ(enabled(), QStringList({"Slow", "Pause", "Stop", "Fast", "Single", "Sound", "FullScreen"}));

  player->button("m_pBtnStop")->click();
  EXPECT_TRUE(showsPicture());
  EXPECT_FALSE(player->hasSession());
  // openCount() drops when a session is stopped, while count() keeps the number of calls made.
  // This line therefore shows that Stop closed the session.
  EXPECT_EQ(fake.openCount(QStringLiteral("startRemotePlay")), 0);
  EXPECT_EQ(enabled(), QStringList({"Play", "FullScreen"}));
}

TEST_F(FacePlayer, PauseAndSingleFrameResumeOnTheSameSession) {
  playEvent();
  player->button("m_pBtnPause")->click();
  EXPECT_TRUE(player->isPaused());
  EXPECT_EQ(enabled(), QStringList({"Slow", "Play", "Stop", "Fast", "Single", "Sound", "FullScreen"}));
  player->button("m_pBtnPlay")->click();
  EXPECT_FALSE(player->isPaused());
  EXPECT_TRUE(player->button("m_pBtnPause")->isEnabled());
  EXPECT_EQ(fake.count(QStringLiteral("startRemotePlay")), 1) << "no new session";

  player->button("m_pBtnSingle")->click();
  EXPECT_TRUE(player->isSingleFrame());
  EXPECT_EQ(player->speedText()->text(), "Single frame");
  EXPECT_TRUE(player->button("m_pBtnPlay")->isEnabled());
  player->button("m_pBtnPlay")->click();
  EXPECT_TRUE(player->speedText()->text().isEmpty());
  // Both resumes went out as a "normal" mode request on the open session. The list is read before
  // the refusal below, so that later request is not part of it.
  EXPECT_EQ(modes(), QStringList({"pause", "normal", "single frame", "normal"}));

  // A refused pause leaves it playing.
  fake.setResult(QStringLiteral("setPlayMode"), -1);
  player->button("m_pBtnPause")->click();
  EXPECT_FALSE(player->isPaused());
  EXPECT_FALSE(player->button("m_pBtnPlay")->isEnabled());
}

// Each row starts a playback, puts the player at a given step, makes one slow or fast move and
// compares the request, step, label and Play button. Step 6 is 2 times faster and step 9 is 16
// times; below normal, step 3 is 1/4 and step 1 is 1/16.
TEST_F(FacePlayer, SpeedStepsMoveByOneWithinOneToNine) {
  struct Case {
    const char* what;
    int step;
    bool singleFirst;
    bool fast;
    // What the fake answers to the speed request: 0 accepts it, -1 refuses it.
    int result;
    QStringList sent;  // after the single frame, if any
    int stepAfter;
    const char* label;
    bool playEnabled;
  };
  // At either limit nothing is sent. After single frame the move counts from step 4, whatever step
  // was set: slow from 7 gives 3, fast from 2 gives 5, and a refusal leaves 4 with the old label.
  // Play is disabled only in the two rows where an accepted request brings back normal speed.
  const Case cases[] = {
      {"fast at 9", 9, false, true, 0, {}, 9, "", true},
      {"slow at 1", 1, false, false, 0, {}, 1, "", true},
      {"6 down to normal", 6, false, false, 0, {"normal"}, 5, "", false},
      {"normal up", 5, false, true, 0, {"2 times faster"}, 6, "2", true},
      {"8 up", 8, false, true, 0, {"16 times faster"}, 9, "16", true},
      {"2 down", 2, false, false, 0, {"16 times slower"}, 1, "1/16", true},
      {"refused", 5, false, true, -1, {"2 times faster"}, 5, "", true},
      {"slow after single frame", 7, true, false, 0, {"4 times slower"}, 3, "1/4", true},
      {"fast after single frame", 2, true, true, 0, {"normal"}, 5, "", false},
      {"refused after single frame", 7, true, true, -1, {"normal"}, 4, "Single frame", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    playEvent();
    if (c.singleFirst) player->button("m_pBtnSingle")->click();
    player->setSpeedStep(c.step);
    // Clearing here drops the single frame request, so the list holds only what the move sends.
    // The answer is also set only now, so that a refusal hits the move and not the setup.
    fake.clearCalls();
    fake.setResult(QStringLiteral("setPlayMode"), c.result);
    // The slots are called directly because click() does nothing on a disabled button. The limits
    // are thus tested whatever state the buttons are in.
    if (c.fast)
      player->OnFastBtnClick();
    else
      player->OnSlowBtnClick();
    EXPECT_EQ(modes(), c.sent);
    EXPECT_EQ(player->speedStep(), c.stepAfter);
    EXPECT_EQ(player->speedText()->text(), c.label);
    EXPECT_EQ(player->button("m_pBtnPlay")->isEnabled(), c.playEnabled);
    EXPECT_FALSE(player->isSingleFrame()) << "slow and fast leave single frame";
    // The answer must be back to 0 before the next row, whose single frame click has to be
    // accepted.
    fake.setResult(QStringLiteral("setPlayMode"), 0);
    player->button("m_pBtnStop")->click();
    EXPECT_EQ(player->speedStep(), 5) << "Stop resets the step";
  }
}

TEST_F(FacePlayer, SoundFollowsTheDevicesAnswerAndGoesOffWithStop) {
  player->button("m_pBtnSound")->click();
  EXPECT_FALSE(player->isSoundOn()) << "no session: the flag stays";
  playEvent();
  player->button("m_pBtnSound")->click();
  EXPECT_TRUE(player->isSoundOn());
  fake.setResult(QStringLiteral("soundControl"), -1);
  player->button("m_pBtnSound")->click();
  EXPECT_TRUE(player->isSoundOn()) << "refused: kept";
  fake.setResult(QStringLiteral("soundControl"), 0);
  player->button("m_pBtnStop")->click();
  EXPECT_FALSE(player->isSoundOn());
  QList<qint64> values;
  for (const FakeDevBase::Call& c : fake.calls(QStringLiteral("soundControl"))) values << c.value;
  // The accepted switch-on, the refused switch-off and the switch-off sent by Stop. The first
  // click had no session and sent nothing.
  EXPECT_EQ(values, QList<qint64>({1, 0, 0}));
}

TEST_F(FacePlayer, OnlyTheEndOfTheSpanAndThisDevicesLogoutEndThePlayback) {
  playEvent();
  // These statuses, an error among them, must leave the playback running.
  for (const char* status : {"record no data", "normal frame", "create decoder failed"}) {
    fake.postPlaybackStatus(session(), QString::fromLatin1(status));
    deliver();
    EXPECT_TRUE(player->isPlaying()) << status;
  }
  fake.postPlaybackStatus(session(), QStringLiteral("file play end"));
  deliver();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(showsPicture());
  EXPECT_EQ(fake.openCount(QStringLiteral("startRemotePlay")), 0);

  struct Case {
    quint64 device;
    int chno;
    bool stops;
  };
  // The player shows channel 2 of device 7. Another device and another channel are ignored, while
  // its own channel or -1 for the channel ends the playback.
  for (const Case& c : {Case{8, -1, false}, Case{7, 3, false}, Case{7, 2, true}, Case{7, -1, true}}) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.device).arg(c.chno).toStdString());
    // Play works again without a new setPlaybackParam(), so the channel and event outlast the end
    // of a playback.
    player->button("m_pBtnPlay")->click();
    ASSERT_TRUE(player->hasSession());
    emit devices->devices.value(c.device)->DevLogout(c.device, c.chno);
    // Checked without delivering posted events, so the logout has to take effect within the emit
    // itself.
    EXPECT_EQ(player->hasSession(), !c.stops);
    if (!c.stops) player->button("m_pBtnStop")->click();
  }
}

TEST_F(FacePlayer, ARelayPlaybackEndsAtTheTimeLimitWithANotice) {
  // Set before Play, because the time limit is started with the playback. With the default mode
  // the timer stays inactive.
  device.m_relayMode = 1;
  playEvent();
  ASSERT_TRUE(player->relayTimer()->isActive());
  EXPECT_EQ(player->relayTimer()->interval(), QVFacePlaybackWidget::kRelayLimitMs);
  // The test's clock: the timer's time is up.
  QMetaObject::invokeMethod(player->relayTimer(), "timeout");
  EXPECT_FALSE(player->hasSession());
  EXPECT_TRUE(showsPicture());
  ASSERT_EQ(notices->texts.size(), 1);
  EXPECT_EQ(notices->texts.first(), "Live view through the relay stops after 5 minutes");
  EXPECT_EQ(notices->types.first(), QVNoticeType::Information);
  // A late timeout without a session does nothing.
  QMetaObject::invokeMethod(player->relayTimer(), "timeout");
  EXPECT_EQ(notices->texts.size(), 1);
}

TEST_F(FacePlayer, ARefusedPlaybackReturnsToThePictureWithANotice) {
  // playEvent() cannot be used in this test, since it asserts that a session was opened.
  fake.setResult(QStringLiteral("startRemotePlay"), -1);
  player->setPlaybackParam(&channel, kEvent, pictureBytes(Qt::red));
  player->button("m_pBtnPlay")->click();
  EXPECT_FALSE(player->hasSession());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(showsPicture()) << "no black playing area";
  EXPECT_EQ(enabled(), QStringList({"Play", "FullScreen"}));
  ASSERT_EQ(notices->texts.size(), 1);
  EXPECT_EQ(notices->texts.first(), "The device refused the playback of this event.");
  EXPECT_EQ(notices->types.first(), QVNoticeType::Failure);

  // A device that is not logged in: the same.
  device.m_dev = nullptr;
  player->setPlaybackParam(&channel, kEvent, pictureBytes(Qt::red));
  player->button("m_pBtnPlay")->click();
  EXPECT_TRUE(showsPicture());
  // The recorder keeps earlier notices, so 2 means one more for this attempt.
  EXPECT_EQ(notices->texts.size(), 2);
}

TEST_F(FacePlayer, FullScreenIsAskedByTheButtonOrADoubleClickOnAPicture) {
  QSignalSpy asked(player.get(), &QVFacePlaybackWidget::OnFullScreenReq);
  const QPointF at(10, 10);
  // sendEvent() is synchronous and does not take ownership, so one event on the stack can serve
  // both sends.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(player->picture(), &dbl);
  EXPECT_EQ(asked.count(), 0) << "an empty picture asks nothing";
  player->setPlaybackParam(&channel, kEvent, pictureBytes(Qt::red));
  QCoreApplication::sendEvent(player->picture(), &dbl);
  EXPECT_EQ(asked.count(), 1);
  player->button("m_pBtnFullScreen")->click();
  EXPECT_EQ(asked.count(), 2);
}

TEST_F(FacePlayer, DestroyingThePlayerStopsItsSession) {
  playEvent();
  ASSERT_EQ(fake.openCount(QStringLiteral("startRemotePlay")), 1);
  player.reset();
  EXPECT_EQ(fake.openCount(QStringLiteral("startRemotePlay")), 0);
  // Exactly one stop request. The fake can still be asked after the player is gone because the
  // fixture owns it.
  EXPECT_EQ(fake.count(QStringLiteral("stopRemotePlay")), 1);
}

}  // namespace
