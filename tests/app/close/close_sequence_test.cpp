// The close sequence in its fixed order, with fakes that record every step:
// account login (recordings stopped, state saved, splash shown; after the
// record worker: devices logged out, popup deleted, workers stopped, the
// logoff entry written, database flushed, face cache deleted; after the
// splash: sub-windows, then the main window), device login (stopped and
// closed at once), and the notices when a recording or the database could
// not be stopped cleanly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/close/QVCloseSequence.h"
#include "app/close/RecordingCloseSteps.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

struct Fixture {
  Fixture() {
    steps.clock = [this] { return now; };
  }
  RecordingCloseSteps steps;
  qint64 now = 0;
  QList<int> notices;
  QVCloseWindowHooks hooks() {
    QVCloseWindowHooks h;
    h.saveWindowsStatus = [this] { steps.order << "saveWindowsStatus"; };
    h.deleteAlarmPopup = [this] { steps.order << "deleteAlarmPopup"; };
    h.closeSubWindows = [this] { steps.order << "closeSubWindows"; };
    h.closeMainWindow = [this] { steps.order << "closeMainWindow"; };
    h.notice = [this](int id) { notices << id; };
    return h;
  }
};

TEST(CloseSequence, AccountLoginRunsBothStagesInOrder) {
  Fixture f;
  QVCloseSequence sequence(f.steps, f.hooks());
  sequence.start(0);
  EXPECT_EQ(f.steps.order, (QStringList{"stopRecordings", "saveWindowsStatus"}));
  ASSERT_NE(sequence.splash(), nullptr);
  EXPECT_TRUE(sequence.splash()->isVisible());
  // A second request while it runs changes nothing.
  sequence.start(0);
  EXPECT_EQ(f.steps.order.size(), 2);

  // The splash waits for the workers, whatever the time.
  f.now = 60000;
  sequence.splash()->checkThreadexit();
  EXPECT_EQ(f.steps.order.size(), 2);

  ASSERT_TRUE(f.steps.recordDone);
  f.steps.recordDone(true);
  EXPECT_EQ(f.steps.order, (QStringList{"stopRecordings", "saveWindowsStatus", "logoutAllDevices",
                                        "deleteAlarmPopup", "stopAlarmCapture", "stopRecordDirWorker",
                                        "logUserLogoff", "stopDatabaseWithFlush", "deleteFaceCache"}));
  // Workers ended: the splash's own timer ends the sequence.
  EXPECT_TRUE(waitUntil([&] { return f.steps.order.contains("closeMainWindow"); }));
  EXPECT_EQ(f.steps.order.mid(9), (QStringList{"closeSubWindows", "closeMainWindow"}));
  EXPECT_TRUE(f.notices.isEmpty());
  EXPECT_TRUE(waitUntil([&] { return sequence.splash() == nullptr; })) << "the splash deletes itself on close";
}

TEST(CloseSequence, DeviceLoginStopsAndClosesAtOnce) {
  Fixture f;
  QVCloseSequence sequence(f.steps, f.hooks());
  sequence.start(1);
  EXPECT_EQ(f.steps.order, (QStringList{"closeWebSession", "logoutLoginDevice", "deleteAlarmPopup",
                                        "stopDatabaseNoFlush", "stopFaceThread", "closeMainWindow"}));
  EXPECT_EQ(sequence.splash(), nullptr);
  EXPECT_FALSE(f.steps.order.contains("saveWindowsStatus"));
}

TEST(CloseSequence, FailuresAreReportedAndTheSequenceGoesOn) {
  struct Case {
    bool recordingsStopped;
    bool flushOk;
    QList<int> notices;
  };
  const Case cases[] = {
      {false, true, {QVCloseSequence::kTextRecordingsNotStopped}},
      {true, false, {QVCloseSequence::kTextDatabaseNotFlushed}},
      {false, false, {QVCloseSequence::kTextRecordingsNotStopped, QVCloseSequence::kTextDatabaseNotFlushed}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.steps.flushOk = c.flushOk;
    QVCloseSequence sequence(f.steps, f.hooks());
    sequence.start(0);
    f.steps.recordDone(c.recordingsStopped);
    EXPECT_EQ(f.notices, c.notices);
    // Every step still ran, so that what was written stays whole.
    EXPECT_TRUE(f.steps.order.contains("stopDatabaseWithFlush"));
    EXPECT_TRUE(f.steps.order.contains("deleteFaceCache"));
  }
}

}  // namespace
}  // namespace qvtest
