// Synchronous playback on a device object without a device: joining the
// windows' sessions, the speed step cycles, pause and normal speed, seeking,
// the clock and the statuses that end it.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "playback/PlaybackTestSupport.h"
#include "playback/timer/ManualPlaybackTimer.h"
#include "playback/control/SyncPlayback.h"
#include "playback/support/FakeDevBase.h"

namespace {

// Used both to read back the recorded calls and to set the result with which the fake answers
// them.
const QString kSetPlayMode = QStringLiteral("setPlayMode");

// Each test plays through a SyncPlayback whose clock runs only when the test fires it. The label
// and state signals are collected in lists from construction on, so a test can also prove that a
// signal did not come.
class SyncPlaybackTest : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    // SyncPlayback takes ownership of the timer, so the fixture keeps a raw pointer to fire it,
    // which is valid only as long as sync lives. The timer's state sits in the fixture instead and
    // can still be read after a stop.
    auto clock = std::make_unique<ManualPlaybackTimer>(&clockState);
    this->clock = clock.get();
    sync = std::make_unique<SyncPlayback>(std::move(clock));
    QObject::connect(sync.get(), &SyncPlayback::speedLabelChanged, [this](const QString& l) { labels << l; });
    QObject::connect(sync.get(), &SyncPlayback::playStateChanged,
                     [this](int look, int state) { states.append({look, state}); });
  }
  void TearDown() override {
    // Destroyed here and not with the members, so that the playback is gone before the base class
    // tears down its surroundings.
    sync.reset();
    pbtest::PlaybackTest::TearDown();
  }
  // Two window sessions opened on the device, joined.
  void startTwo() {
    _Stream_Params_ p;
    a = dev.startRemotePlay(p);
    b = dev.startRemotePlay(p);
    // The null entry stands for a window without a session; the join must pass over it. A failed
    // assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(sync->start(&dev, {a, nullptr, b}));
  }
  QStringList sentModes() const {
    QStringList out;
    // The speed is read out of the JSON text of each recorded call, in the order the calls were
    // made.
    for (const FakeDevBase::Call& c : dev.calls(kSetPlayMode))
      out << QJsonDocument::fromJson(c.text).object().value(QStringLiteral("operation type")).toString();
    return out;
  }

  FakeDevBase dev;
  ManualPlaybackTimer::State clockState;
  ManualPlaybackTimer* clock = nullptr;
  std::unique_ptr<SyncPlayback> sync;
  void* a = nullptr;
  void* b = nullptr;
  QStringList labels;
  QList<QPair<int, int>> states;
};

TEST_F(SyncPlaybackTest, JoinsTheWindowSessionsAndRunsTheClock) {
  startTwo();
  EXPECT_TRUE(sync->isRunning());
  EXPECT_EQ(sync->device(), &dev);
  EXPECT_EQ(dev.count(QStringLiteral("startSyncPlayback")), 1);
  EXPECT_TRUE(clockState.active);
  EXPECT_EQ(clockState.ms, 1000);
  EXPECT_FALSE(clockState.single);
  // The pairs expected in these tests are (1, 2) at normal speed, (0, 1) at a changed speed or
  // while paused, and (0, 0) after a stop.
  EXPECT_EQ(states.last(), qMakePair(1, 2));

  QList<QDateTime> times;
  QObject::connect(sync.get(), &SyncPlayback::playTimeChanged, [&](const QDateTime& t) { times << t; });
  dev.setPlayTime(QStringLiteral("2024-05-15 10:11:12"));
  ASSERT_TRUE(clock->fireNow());
  ASSERT_EQ(times.size(), 1);
  EXPECT_EQ(times[0], QDateTime(QDate(2024, 5, 15), QTime(10, 11, 12)));
  // A time that cannot be parsed must emit nothing, so the count stays at the one signal from
  // before.
  dev.setPlayTime(QStringLiteral("not a time"));
  clock->fireNow();
  EXPECT_EQ(times.size(), 1);
}

TEST_F(SyncPlaybackTest, AFailedJoinTellsTheWindowsToCloseTheirSessions) {
  QSignalSpy failed(sync.get(), &SyncPlayback::joinFailed);
  // The window's own session still opens; only the join is refused.
  dev.setResult(QStringLiteral("startSyncPlayback"), -1);
  _Stream_Params_ p;
  void* s = dev.startRemotePlay(p);
  EXPECT_FALSE(sync->start(&dev, {s}));
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.first().first().toString(), QStringLiteral("T4651"));
  EXPECT_FALSE(sync->isRunning());
  EXPECT_FALSE(clockState.active);
  EXPECT_TRUE(states.isEmpty());
  // Nothing to join is no failure of the device: no notice.
  EXPECT_FALSE(sync->start(&dev, {nullptr}));
  // A null device is treated like an empty list: start fails, but the failure count stays at the
  // one from the refused join.
  EXPECT_FALSE(sync->start(nullptr, {s}));
  EXPECT_EQ(failed.count(), 1);
}

TEST_F(SyncPlaybackTest, SpeedStepsCycleAndStopStartsThemAgain) {
  startTwo();
  // The fifth press wraps round: 2, 4, 8, 16 and then 2 again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sync->faster(), 0);
  // Slower has a cycle of its own. It starts at 2 times slower straight from a faster speed and
  // does not walk back through the faster steps.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sync->slower(), 0);
  EXPECT_EQ(sentModes(), (QStringList{"2 times faster", "4 times faster", "8 times faster", "16 times faster",
                                      "2 times faster", "2 times slower", "4 times slower", "8 times slower",
                                      "16 times slower", "2 times slower"}));
  // Splitting the labels at 5 works only because starting emits no label and each accepted press
  // emits exactly one.
  EXPECT_EQ(labels.mid(0, 5), (QStringList{">>2x", ">>4x", ">>8x", ">>16x", ">>2x"}));
  EXPECT_EQ(labels.mid(5), (QStringList{">>1/2", ">>1/4", ">>1/8", ">>1/16", ">>1/2"}));
  EXPECT_EQ(states.last(), qMakePair(0, 1));

  sync->stop();
  EXPECT_FALSE(sync->isRunning());
  EXPECT_FALSE(clockState.active);
  EXPECT_EQ(states.last(), qMakePair(0, 0));
  EXPECT_EQ(dev.openCount(QStringLiteral("startSyncPlayback")), 0);
  // The earlier modes are dropped so that the list below holds only what the second run sends.
  dev.clearCalls();
  startTwo();
  // After five presses the old cycle would go on with 4 times faster; getting 2 shows that the
  // stop reset it.
  sync->faster();
  EXPECT_EQ(sentModes(), QStringList{"2 times faster"});
}

TEST_F(SyncPlaybackTest, ARefusedStepKeepsSpeedLabelAndButton) {
  startTwo();
  sync->faster();
  // Both counts are taken after one accepted step, so anything a refused press emitted would show
  // as a difference.
  const int labelCount = labels.size();
  const int stateCount = states.size();
  dev.setResult(kSetPlayMode, -1);
  EXPECT_LT(sync->faster(), 0);
  EXPECT_LT(sync->slower(), 0);
  // The step is the code the next press will send, not the one playing. 2 times faster has been
  // sent, so 7 means 4 times faster is next, and the refused press must not move it on. The slower
  // cycle has not been used and still stands at its first code, 4.
  EXPECT_EQ(sync->fasterStep(), 7);
  EXPECT_EQ(sync->slowerStep(), 4);
  EXPECT_EQ(labels.size(), labelCount);
  EXPECT_EQ(states.size(), stateCount);
  dev.setResult(kSetPlayMode, 0);
  sync->faster();
  EXPECT_EQ(sentModes().last(), QStringLiteral("4 times faster"));
  // Without a session nothing is sent.
  sync->stop();
  // Cleared after the stop, so the final check for no calls covers only the three requests made
  // without a session.
  dev.clearCalls();
  EXPECT_EQ(sync->faster(), -1);
  EXPECT_EQ(sync->normal(), -1);
  EXPECT_EQ(sync->seek(QDate(2024, 5, 15), QTime(1, 0)), -1);
  EXPECT_TRUE(dev.calls().isEmpty());
}

TEST_F(SyncPlaybackTest, ChosenSpeedsPauseAndNormal) {
  startTwo();
  struct Case {
    int code;
    const char* sent;
    const char* label;
  };
  // The order matters, since all cases run in one session. Code 0 gives 8 times faster only
  // because code 8 was chosen earlier, and neither 5 (normal) nor 1 (a slower speed) changes that
  // remembered step.
  const Case cases[] = {{3, "4 times slower", ">>1/4"}, {8, "8 times faster", ">>8x"}, {5, "normal", ""},
                        {1, "16 times slower", ">>1/16"}, {0, "8 times faster", ">>8x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    labels.clear();
    EXPECT_EQ(sync->setSpeed(c.code), 0);
    EXPECT_EQ(sentModes().last(), QString::fromLatin1(c.sent));
    // Every choice emits exactly one label, an empty one for normal speed; asserted because the
    // next line indexes the list.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0], QString::fromLatin1(c.label));
  }
  // A chosen speed does not step: code 0 played the chosen 8 again, and so
  // does the next faster press.
  EXPECT_EQ(sync->fasterStep(), 8);
  sync->faster();
  EXPECT_EQ(sentModes().last(), QStringLiteral("8 times faster"));

  EXPECT_EQ(sync->pause(), 0);
  EXPECT_TRUE(sync->isPaused());
  EXPECT_EQ(sentModes().last(), QStringLiteral("pause"));
  EXPECT_EQ(states.last(), qMakePair(0, 1));
  EXPECT_EQ(sync->normal(), 0);
  EXPECT_FALSE(sync->isPaused());
  EXPECT_EQ(states.last(), qMakePair(1, 2));
}

TEST_F(SyncPlaybackTest, SeekSendsThePlainDateTime) {
  startTwo();
  EXPECT_EQ(sync->seek(QDate(2024, 5, 15), QTime(9, 5, 7)), 0);
  const QList<FakeDevBase::Call> seeks = dev.calls(QStringLiteral("switchRemotePlayTime"));
  ASSERT_EQ(seeks.size(), 1);
  // The seek goes to the joined session, not to the sessions of the single windows.
  EXPECT_EQ(seeks[0].session, sync->handle());
  EXPECT_EQ(seeks[0].text, QByteArray("2024-05-15 09:05:07"));
}

TEST_F(SyncPlaybackTest, EndStatusesStopItAndStatusesOfAnEndedSessionAreIgnored) {
  struct Case {
    const char* status;
    bool stops;
  };
  // The status text is compared with its case: "file play end" stops the playback, "File Play End"
  // does not.
  const Case cases[] = {{"record no data", true}, {"file play end", true}, {"open stream success", false},
                        {"File Play End", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    startTwo();
    dev.postPlaybackStatus(sync->handle(), QString::fromLatin1(c.status));
    // The status is only queued by the fake and reaches the playback when the posted events are
    // sent.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sync->isRunning(), !c.stops);
    // Also called where the status has already ended the session, so that each case starts from a
    // stopped playback.
    sync->stop();
  }
  // A status of the first session, still queued when a second one started,
  // does not end the second.
  startTwo();
  // The handle is kept because the status must be queued for the first session before the stop,
  // yet be delivered only after the second start.
  void* old = sync->handle();
  dev.postPlaybackStatus(old, QStringLiteral("file play end"));
  sync->stop();
  startTwo();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(sync->isRunning());
}

}  // namespace
