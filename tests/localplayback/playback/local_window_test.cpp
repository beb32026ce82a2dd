// The local playback window offscreen on FakeLocalPlay: preparing its files
// (repair by back end, spans on the time line, the finish signal), one
// session for all playable files in list order and its statuses, the speed
// ladders and absolute speeds, seeks, snapshots and clips named after the
// played moment, selection with its sound and borders, drops, the fisheye
// frames, and a window destroyed while it plays or repairs.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>

#include "core/files/FileSearch.h"
#include "localplayback/playback/LocalWindowFixture.h"
#include "playbackparts/PlaybackTitleClock.h"
#include "support/qt/QtTestWait.h"
#include "widgets/views/TreeDragRecords.h"

namespace lpwtest {
namespace {

using Window = Widget_LocalPlayback_Video;

QString timeText(Window* w) { return w->timeText(); }
QString speedText(Window* w) { return w->speedText(); }

// Reads the file list out of the JSON handed to the last started session. Text that does not
// parse, or lacks the key, gives an empty array, so a wrong request shows up as a wrong count.
QJsonArray startedFiles(const lptest::FakeLocalPlay& play) {
  return QJsonDocument::fromJson(play.lastStart().json).object().value(QStringLiteral("file list")).toArray();
}

// ---- Preparation -----------------------------------------------------------------

class LocalWindowPrepare : public LocalWindowTest {};

// With no files there is nothing to repair, so the finish signal comes from within
// resetTimeCtrlBarRespone() itself. Without a channel nobody is waiting for an answer and the
// signal stays away.
TEST_F(LocalWindowPrepare, AnEmptyDayFinishesAtOnceOnlyWithAChannelAndNeverPlays) {
  Window* bare = window(0);
  QSignalSpy bareDone(bare, &Window::repairFileFinish);
  bare->resetTimeCtrlBarRespone();
  EXPECT_EQ(bareDone.count(), 0);

  Window* w = window(1);
  w->setCurChannel(channel(kOwnDevice));
  QSignalSpy done(w, &Window::repairFileFinish);
  w->resetTimeCtrlBarRespone();
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(repair().calls, 0);
  EXPECT_FALSE(w->hasFiles());
  w->play();
  EXPECT_FALSE(w->isPlaying());
  EXPECT_EQ(play().count(QStringLiteral("start")), 0);
}

// Runs the same two files through both kinds of device. On the other device b.rf stays unplayable
// and one file is left; on the own device the preparation waits for the repair and then both files
// count.
TEST_F(LocalWindowPrepare, MissingTimesAreRepairedOnlyOnTheOwnBackEnd) {
  // A file without its end: never repaired on vendor type 2; repaired from
  // the file on the own back end and played when it lies in the span.
  const QList<QVLocalPlayFile> files{file(QStringLiteral("/v/a.rf"), QTime(8, 0), QTime(8, 30)),
                                     file(QStringLiteral("/v/b.rf"), QTime(9, 0), QTime(), false)};
  struct Case {
    quint64 device;
    bool repaired;
    int playable;
  };
  for (const Case& c : {Case{kOtherDevice, false, 1}, Case{kOwnDevice, true, 2}}) {
    SCOPED_TRACE(c.device);
    const int callsBefore = repair().calls;
    Window* w = window(0);
    w->setCurChannel(channel(c.device));
    w->setSearchTimeInterval(QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
    // The window gets its own copy, because the preparation changes the entries and the next case
    // needs the untouched list.
    w->recordFiles() = files;
    QSignalSpy done(w, &Window::repairFileFinish);
    w->resetTimeCtrlBarRespone();
    EXPECT_EQ(repair().calls - callsBefore, c.repaired ? 1 : 0);
    if (c.repaired) {
      EXPECT_TRUE(w->isRepairing());
      EXPECT_EQ(done.count(), 0) << "the list is the repair's until it answers";
      EXPECT_EQ(repair().from, QDateTime(kDay, QTime(0, 0)));
      // Plays the repair's answer on the list: a.rf is playable already and is skipped, b.rf gets
      // the end 09:45 and becomes playable. That end lies inside the searched day, so the count
      // rises from 1 to 2.
      repair().finish([](QVLocalPlayFile& f) {
        if (f.playable) return;
        f.EndTime = QDateTime(kDay, QTime(9, 45), Qt::UTC);
        f.playable = true;
      });
    }
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(w->getRecFileCount(), c.playable);
    EXPECT_EQ(m_timeLine->GetWndRecFileNum(0), c.playable);
    w->play();
    EXPECT_EQ(startedFiles(play()).size(), c.playable);
    delete w;
    EXPECT_EQ(m_timeLine->GetWndRecFileNum(0), 0) << "the window's row goes with it";
  }
}

// The playable flag alone is not believed. The preparation clears it for a file whose end is
// missing, so the count, the time line and the session agree on one file.
TEST_F(LocalWindowPrepare, APlayableFileWithoutTimesIsNeitherDrawnNorPlayed) {
  QVLocalPlayFile broken = file(QStringLiteral("/v/x.rf"), QTime(7, 0), QTime());
  // Set by hand to contradict the missing end time.
  broken.playable = true;
  Window* w = ready(0, {broken, file(QStringLiteral("/v/y.rf"), QTime(8, 0), QTime(9, 0))}, true, kOtherDevice);
  EXPECT_EQ(w->getRecFileCount(), 1);
  EXPECT_FALSE(w->recordFiles().at(0).playable);
  ASSERT_EQ(startedFiles(play()).size(), 1);
  EXPECT_EQ(startedFiles(play()).at(0).toObject().value(QStringLiteral("path")).toString(), QStringLiteral("/v/y.rf"));
}

// Forgetting clears the channel, the list, the row on the time line and the wish to play together.
// A window whose list is empty already keeps its channel, so a search without results does not
// lose the choice.
TEST_F(LocalWindowPrepare, ForgettingTheFilesKeepsTheChannelOnlyForAnEmptyList) {
  Window* empty = window(0);
  qvChannelData* ch = channel(kOwnDevice);
  empty->setCurChannel(ch);
  empty->resetRecordFileLs();
  EXPECT_EQ(empty->getChannel(), ch);

  Window* full = ready(1, {file(QStringLiteral("/v/a.rf"), QTime(8, 0), QTime(9, 0))}, false);
  // Sets the wish to play first, so that its clearing below proves something.
  full->setPlayWhenPrepared(true);
  EXPECT_EQ(m_timeLine->GetWndRecFileNum(1), 1);
  full->resetRecordFileLs();
  EXPECT_EQ(full->getChannel(), nullptr);
  EXPECT_TRUE(full->recordFiles().isEmpty());
  EXPECT_EQ(full->getRecFileCount(), 0);
  EXPECT_FALSE(full->hasFiles());
  EXPECT_FALSE(full->playWhenPrepared());
  EXPECT_EQ(m_timeLine->GetWndRecFileNum(1), 0);
}

TEST_F(LocalWindowPrepare, ADroppedChannelAsksToPlayOnceItsFilesArePrepared) {
  // Sends the enter and the drop one after the other, as Qt does for a real drag. The result tells
  // whether the enter was accepted, so true does not mean that the drop had an effect.
  const auto dropOn = [](Window* w, const QMimeData* mime) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    return enter.isAccepted();
  };
  Window* idle = window(2);
  Window* busy = ready(1, {file(QStringLiteral("/v/a.rf"), QTime(8, 0), QTime(9, 0))});
  qvChannelData* ch = channel(kOwnDevice, 4);
  qvChannelData* deviceNode = channel(kOwnDevice, 5);
  std::unique_ptr<QMimeData> channelDrag(makeDragedIndexData(TreeDragChannel, ch));
  std::unique_ptr<QMimeData> deviceDrag(makeDragedIndexData(TreeDragDevice, deviceNode));
  // The same bytes from another program: no node behind them.
  QMimeData foreign;
  foreign.setData(QLatin1String(kDragedIndexFormat), dragedIndexRecord(TreeDragChannel, qint64(ch->m_ID)));
  QSignalSpy idleAsked(idle, &Window::dragSearhRequest);
  QList<qvChannelData*> asked;
  // Keeps the channel pointers themselves, for comparison with the dragged node; the spy supplies
  // the count and the window index.
  QObject::connect(idle, &Window::dragSearhRequest, [&](qvChannelData* c, int) { asked << c; });
  QSignalSpy busyAsked(busy, &Window::dragSearhRequest);
  EXPECT_TRUE(dropOn(busy, channelDrag.get()));
  EXPECT_TRUE(dropOn(idle, deviceDrag.get()));
  EXPECT_TRUE(dropOn(idle, &foreign));
  // All three were accepted on entering and still ask for nothing: the first window is playing,
  // the second drag carries a device, and the third has no node behind it.
  EXPECT_EQ(busyAsked.count() + idleAsked.count(), 0);
  EXPECT_FALSE(idle->playWhenPrepared());

  EXPECT_TRUE(dropOn(idle, channelDrag.get()));
  ASSERT_EQ(idleAsked.count(), 1);
  EXPECT_EQ(asked, QList<qvChannelData*>{ch});
  EXPECT_EQ(idleAsked.at(0).at(1).toInt(), 2);
  // A drop that counts also selects the window on its page.
  EXPECT_EQ(m_page.m_pSelWnd, idle);
  EXPECT_TRUE(idle->playWhenPrepared());

  // The page's answer: the files, then the preparation.
  idle->setCurChannel(ch);
  idle->recordFiles() = {file(QStringLiteral("/v/a.rf"), QTime(8, 0), QTime(9, 0))};
  QSignalSpy playNow(idle, &Window::doDragSearchPlay);
  // The remembered wish turns the end of this preparation into doDragSearchPlay with the window's
  // index, 2. The window itself does not start; the receiver of the signal has to.
  idle->resetTimeCtrlBarRespone();
  repair().finish([](QVLocalPlayFile&) {});
  ASSERT_EQ(playNow.count(), 1);
  EXPECT_EQ(playNow.at(0).at(0).toInt(), 2);
}

// ---- Sessions --------------------------------------------------------------------

class LocalWindowSession : public LocalWindowTest {};

TEST_F(LocalWindowSession, ThreeFilesPlayAsOneSessionInListOrderUntilTheEnd) {
  // The times touch without a gap, and the second path has a space and an accented letter, which
  // must come through the JSON unchanged.
  const QList<QVLocalPlayFile> files{file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(8, 10)),
                                     file(QStringLiteral("/v/2 é.rf"), QTime(8, 10), QTime(8, 20)),
                                     file(QStringLiteral("/v/3.rf"), QTime(8, 20), QTime(8, 30))};
  Window* w = ready(0, files);
  EXPECT_EQ(play().count(QStringLiteral("start")), 1);
  EXPECT_EQ(play().lastStart().eventType, 1036);
  EXPECT_EQ(play().lastStart().vendor, 0);
  const QJsonArray list = startedFiles(play());
  ASSERT_EQ(list.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QJsonObject item = list.at(i).toObject();
    EXPECT_EQ(item.value(QStringLiteral("path")).toString(), files[i].filePath);
    // JSON carries numbers as doubles, so the time is read as one and cast back before it is
    // compared with the same conversion of the file's own time.
    EXPECT_EQ(quint64(item.value(QStringLiteral("begin time")).toDouble()),
              FileSearch::changeQDateTimeToQuint64(files[i].StartTime));
    EXPECT_EQ(quint64(item.value(QStringLiteral("end time")).toDouble()),
              FileSearch::changeQDateTimeToQuint64(files[i].EndTime));
  }
  EXPECT_EQ(w->playState(), Window::Normal);
  // A second play while the session runs starts nothing.
  w->play();
  EXPECT_EQ(play().count(QStringLiteral("start")), 1);

  QSignalSpy ended(w, &Window::curWndPlayFileEnd);
  // The status is queued here and reaches the window in deliver(); between the two nothing has
  // changed yet.
  play().postStatus("file play end");
  deliver();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(w->isPlaying());
  EXPECT_EQ(play().openSessions(), 0);
  EXPECT_EQ(w->playState(), Window::Stopped);
  EXPECT_TRUE(timeText(w).isEmpty()) << "an idle window shows no time";
}

TEST_F(LocalWindowSession, StatusesOfAStoppedSessionReportItsEndButNeverEndTheNext) {
  Window* w = ready(0, {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(8, 10))});
  // The user pointer tells the sessions apart. It is kept so that statuses can still be posted in
  // the first session's name after it has been stopped.
  void* first = play().lastStart().user;
  QSignalSpy ended(w, &Window::curWndPlayFileEnd);
  // Posted before the manual stop, delivered after it: still the end.
  play().postStatusOf(first, "file play end");
  w->stop();
  deliver();
  EXPECT_EQ(ended.count(), 1);

  w->play();
  ASSERT_TRUE(w->isPlaying());
  // Both would stop the window if taken for the running session. The first session's end has been
  // reported already, so the count stays at 1, and its decoder failure raises no notice.
  play().postStatusOf(first, "file play end");
  play().postStatusOf(first, "create decoder failed");
  deliver();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(w->isPlaying());
  EXPECT_TRUE(notices().isEmpty());
}

TEST_F(LocalWindowSession, EachStatusDoesItsPart) {
  struct Case {
    const char* status;
    bool stops;
    QStringList notices;
    int next;
  };
  // A decoder failure raises notice 1227 and ends playback, and the end is reported as for a
  // finished file. "file play next" asks the device for the next file and keeps playing. An
  // unknown status is ignored.
  const Case cases[] = {
      {"create decoder failed", true, {QStringLiteral("T1227")}, 0},
      {"file play next", false, {}, 1},
      {"fisheye frame", false, {}, 0},  // a window of the normal page
      {"what else", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Window* w = ready(0, {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(8, 10))});
    // Drops the start made by ready(), so that the counts below belong to the status.
    play().clearCalls();
    QSignalSpy ended(w, &Window::curWndPlayFileEnd);
    QSignalSpy fisheye(w, &Window::fisheyeModeFrameChanged);
    // Notices add up over the cases, so each case compares just those that came after this point.
    const int noticesBefore = notices().size();
    play().postStatus(c.status);
    deliver();
    EXPECT_EQ(!w->isPlaying(), c.stops);
    EXPECT_EQ(ended.count(), c.stops ? 1 : 0);
    EXPECT_EQ(notices().mid(noticesBefore), c.notices);
    EXPECT_EQ(play().count(QStringLiteral("nextFile")), c.next);
    EXPECT_EQ(fisheye.count(), 0);
    delete w;
  }
}

TEST_F(LocalWindowSession, TheFisheyeWindowReportsFisheyePicturesAfterNormalOnes) {
  Window* normal = ready(0, {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(8, 10))});
  playTime("2026-03-04 08:03:07");
  // The window learns the played moment from a tick. Without this one it would have no time to
  // return to after the fisheye mode.
  tick(normal);
  normal->openFisheyeMode();
  EXPECT_FALSE(normal->isPlaying());

  auto* fisheye = new Window(m_parent.get(), nullptr);
  // Hands over the files and starts playing at once, without a channel or a preparation of its
  // own.
  fisheye->setFisheyeModeRecInfo(normal->recordFiles());
  ASSERT_TRUE(fisheye->isPlaying());
  QSignalSpy changed(fisheye, &Window::fisheyeModeFrameChanged);
  // A report needs a change from normal to fisheye. Here that happens at the second and the fifth
  // picture; the third repeats the kind and the fourth goes back, so two reports come out.
  for (const char* kind : {"normal frame", "fisheye frame", "fisheye frame", "normal frame", "fisheye frame"})
    play().postStatus(kind);
  deliver();
  EXPECT_EQ(changed.count(), 2);
  delete fisheye;
  EXPECT_EQ(normal->recordFiles().size(), 1) << "the lent files stay the window's";

  play().clearCalls();
  // Starts the session again and seeks to the moment noted before the fisheye mode, 08:03:07. The
  // moment is used up by this, so the second call neither starts nor seeks.
  normal->restorePlay();
  ASSERT_TRUE(normal->isPlaying());
  ASSERT_EQ(play().count(QStringLiteral("seek")), 1);
  EXPECT_EQ(play().calls(QStringLiteral("seek")).at(0).text, QByteArray("2026-03-04 08:03:07"));
  normal->restorePlay();  // once only
  EXPECT_EQ(play().count(QStringLiteral("start")), 1);
}

// The session has to end with the window, since its statuses are addressed to that window. The
// stop must name the handle that was opened.
TEST_F(LocalWindowSession, AWindowDestroyedWhilePlayingStopsItsSession) {
  Window* w = ready(0, {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(8, 10))});
  void* session = play().lastSession();
  ASSERT_EQ(play().openSessions(), 1);
  delete w;
  EXPECT_EQ(play().openSessions(), 0);
  ASSERT_EQ(play().count(QStringLiteral("stop")), 1);
  EXPECT_EQ(play().calls(QStringLiteral("stop")).at(0).session, session);
}

// The repair works on the window's list, so it has to be cancelled before the list goes away.
TEST_F(LocalWindowSession, AWindowDestroyedWhileRepairingCancelsTheRepair) {
  Window* w = window(0);
  w->setCurChannel(channel(kOwnDevice));
  w->recordFiles() = {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(), false)};
  w->resetTimeCtrlBarRespone();
  ASSERT_TRUE(repair().job);
  // Nothing plays while the list belongs to the repair.
  w->play();
  EXPECT_EQ(play().count(QStringLiteral("start")), 0);
  delete w;
  EXPECT_FALSE(repair().job);
}

// ---- Speeds and modes --------------------------------------------------------------

class LocalWindowModes : public LocalWindowTest {
 protected:
  // One file from 08:00 to 12:00, which makes 10:15 and 11:00 possible seek targets and 13:00 an
  // impossible one.
  Window* playing() { return ready(0, {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(12, 0))}); }
  void select(Window* w) { w->setSelected(true); }
};

TEST_F(LocalWindowModes, TheSlowerAndFasterLaddersWrapAtTheirEnds) {
  Window* w = playing();
  select(w);
  play().clearCalls();
  QStringList labels;
  // Four steps go down to a sixteenth; the fifth shows the wrap back to a half.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(w->slower(), 0);
    labels << speedText(w);
  }
  EXPECT_EQ(play().operations(), (QStringList{"2 times slower", "4 times slower", "8 times slower",
                                              "16 times slower", "2 times slower"}));
  EXPECT_EQ(labels, (QStringList{">>1/2", ">>1/4", ">>1/8", ">>1/16", ">>1/2"}));
  EXPECT_EQ(w->playState(), Window::Stepped);

  // Turning from slow to fast begins at 2x and does not climb back through the slow steps first.
  play().clearCalls();
  labels.clear();
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(w->faster(), 0);
    labels << speedText(w);
  }
  EXPECT_EQ(play().operations(), (QStringList{"2 times faster", "4 times faster", "8 times faster",
                                              "16 times faster", "2 times faster"}));
  EXPECT_EQ(labels, (QStringList{">>2x", ">>4x", ">>8x", ">>16x", ">>2x"}));

  // After a single frame the fast ladder starts again at 2x.
  w->faster();
  // The press before this one had reached 4x, so without a reset the next would send "8 times
  // faster".
  w->single();
  EXPECT_EQ(speedText(w), QStringLiteral(">>>"));
  EXPECT_TRUE(w->isSingleStepping());
  play().clearCalls();
  w->faster();
  EXPECT_EQ(play().operations(), QStringList{"2 times faster"});
  EXPECT_FALSE(w->isSingleStepping());

  // A refused step puts the previous one back.
  play().setResult(QStringLiteral("playMode"), -1);
  // Read before the refused call, because the step must be the same afterwards: a step the player
  // did not take may not move the ladder.
  const int before = w->slowStep();
  EXPECT_LT(w->slower(), 0);
  EXPECT_EQ(w->slowStep(), before);

  // Stop resets every ladder; a stopped window refuses.
  play().setResult(QStringLiteral("playMode"), 0);
  w->stop();
  // 5 is the resting value of all three, and also the speed code that normal speed has in the
  // table of absolute speeds.
  EXPECT_EQ(w->slowStep(), 5);
  EXPECT_EQ(w->fastStep(), 5);
  EXPECT_EQ(w->speedCode(), 5);
  EXPECT_EQ(w->slower(), -1);
  EXPECT_EQ(w->faster(), -1);
  EXPECT_EQ(w->normalPlay(), -1);
}

TEST_F(LocalWindowModes, AbsoluteSpeedsOfTheTable) {
  struct Case {
    unsigned char code;
    const char* operation;  // null: nothing sent
    const char* label;
    int speedCode;
  };
  // Each row starts from the state the row before it left. Codes 0 and 11 lie outside the table:
  // they send nothing, and label and code stay at the 4x and 7 of the first row. Code 10 means
  // normal speed and is stored as 5.
  const Case cases[] = {
      {7, "4 times faster", "4x", 7}, {0, nullptr, "4x", 7},    {11, nullptr, "4x", 7},
      {1, "16 times slower", "1/16", 1}, {9, "16 times faster", "16x", 9}, {10, "normal", "1x", 5},
  };
  Window* w = playing();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    play().clearCalls();
    w->setVideoSpeed(c.code);
    EXPECT_EQ(play().operations(), c.operation ? QStringList{QLatin1String(c.operation)} : QStringList());
    EXPECT_EQ(speedText(w), QLatin1String(c.label));
    EXPECT_EQ(w->speedCode(), c.speedCode);
  }
  // A refused speed keeps the code and empties the label.
  play().setResult(QStringLiteral("playMode"), -1);
  // The code stays at the 5 of the last row, while the label is emptied, so the title does not
  // show a speed the player refused.
  w->setVideoSpeed(3);
  EXPECT_EQ(w->speedCode(), 5);
  EXPECT_EQ(speedText(w), QString());
}

TEST_F(LocalWindowModes, PauseAndNormalPlaySetThePlayState) {
  Window* w = playing();
  // The text is the mode sent to the player. The paused state follows an accepted request: "pause"
  // sets it and "normal" clears it.
  w->pause(QStringLiteral("pause"));
  EXPECT_TRUE(w->isPaused());
  EXPECT_EQ(w->playState(), Window::Stepped);
  w->pause(QStringLiteral("normal"));
  EXPECT_FALSE(w->isPaused());
  EXPECT_EQ(w->normalPlay(), 0);
  EXPECT_EQ(w->playState(), Window::Normal);
  // Normal play after a pause plays again: the window is no longer paused.
  w->pause(QStringLiteral("pause"));
  ASSERT_TRUE(w->isPaused());
  EXPECT_EQ(w->normalPlay(), 0);
  EXPECT_FALSE(w->isPaused());
  // When the player refuses, the window must not claim to be paused, since the pictures keep
  // running.
  play().setResult(QStringLiteral("playMode"), -1);
  w->pause(QStringLiteral("pause"));
  EXPECT_FALSE(w->isPaused());
}

// As remote playback's windows: an idle window shows no time; a playing one
// none until the player knows the play time (before its first picture it
// gives "0000-00-00 00:00:00"), then at once, not at the next second.
TEST_F(LocalWindowModes, TheTitleShowsATimeOnlyOnceThePlayerKnowsIt) {
  EXPECT_TRUE(timeText(window(1)).isEmpty());
  playTime("0000-00-00 00:00:00");
  Window* w = playing();
  EXPECT_TRUE(timeText(w).isEmpty());
  tick(w);
  EXPECT_TRUE(timeText(w).isEmpty()) << "no placeholder time while the picture starts";
  // While the time is unknown a separate timer keeps asking, so the title need not wait for the
  // next tick of a second.
  ASSERT_TRUE(w->titleClock()->firstTimeTimer()->isActive());

  playTime("2026-03-04 08:00:01");
  // The timer runs on the real event loop, so the test waits for it instead of calling tick().
  ASSERT_TRUE(qvtest::waitUntil([&] { return !timeText(w).isEmpty(); }));
  EXPECT_EQ(timeText(w), QStringLiteral("2026-03-04 08:00:01"));
  EXPECT_FALSE(w->titleClock()->firstTimeTimer()->isActive()) << "then once a second";
  EXPECT_TRUE(w->titleClock()->tickTimer()->isActive());
  w->stop();
  EXPECT_TRUE(timeText(w).isEmpty());
  EXPECT_FALSE(w->titleClock()->tickTimer()->isActive());
}

TEST_F(LocalWindowModes, SeeksNeedAPlayTimeAndNeverRepeatTheLastTarget) {
  Window* w = playing();
  // Before the first tick there is no play time to seek from.
  w->changeVideoPlayTime(QTime(10, 15));
  EXPECT_EQ(play().count(QStringLiteral("seek")), 0);

  playTime("2026-03-04 08:00:05");
  tick(w);
  EXPECT_EQ(timeText(w), QStringLiteral("2026-03-04 08:00:05"));
  // The time line decides whether a target was recorded. 10:15 lies within the file's 08:00 to
  // 12:00.
  EXPECT_EQ(m_timeLine->IsValidTime(0, QTime(10, 15)), true);
  w->changeVideoPlayTime(QTime(10, 15));
  // The same target again is swallowed, and 13:00 lies behind the file's end, so one seek is left
  // of the three calls.
  w->changeVideoPlayTime(QTime(10, 15));
  w->changeVideoPlayTime(QTime(13, 0));  // after the last recorded second
  ASSERT_EQ(play().count(QStringLiteral("seek")), 1);
  EXPECT_EQ(play().calls(QStringLiteral("seek")).at(0).text, QByteArray("2026-03-04 10:15:00"));
  EXPECT_EQ(w->lastSeekText(), QStringLiteral("2026-03-04 10:15:00"));

  // A failed seek is not remembered; a stop forgets the last target.
  play().setResult(QStringLiteral("seek"), -1);
  // The refused seek still reaches the player and is counted there, but the remembered target
  // stays 10:15, so 11:00 could be tried again.
  w->changeVideoPlayTime(QTime(11, 0));
  EXPECT_EQ(w->lastSeekText(), QStringLiteral("2026-03-04 10:15:00"));
  play().setResult(QStringLiteral("seek"), 0);
  w->stop();
  w->play();
  // The new session needs a tick of its own before it has a play time to seek from.
  tick(w);
  w->changeVideoPlayTime(QTime(10, 15));
  // The three are the first 10:15, the refused 11:00, and 10:15 once more, which the stop had made
  // possible again.
  EXPECT_EQ(play().count(QStringLiteral("seek")), 3);
}

TEST_F(LocalWindowModes, SnapshotsAndClipsAreNamedAfterThePlayedMoment) {
  Window* w = playing();
  playTime("2024-03-05 10:00:07");
  tick(w);
  w->capture();
  ASSERT_EQ(play().count(QStringLiteral("capture")), 1);
  const QString shot = QJsonDocument::fromJson(play().calls(QStringLiteral("capture")).at(0).text)
                           .object()
                           .value(QStringLiteral("picture name"))
                           .toString();
  // The name carries the played moment 2024-03-05 10:00:07 as digits, not the time at which the
  // snapshot was taken.
  EXPECT_TRUE(QFileInfo(shot).fileName().contains(QStringLiteral("20240305100007"))) << shot.toStdString();
  EXPECT_TRUE(shot.startsWith(picture)) << shot.toStdString();

  // A refused snapshot removes what the player wrote and says so.
  play().setResult(QStringLiteral("capture"), -1);
  w->capture();
  const QString refused = QJsonDocument::fromJson(play().calls(QStringLiteral("capture")).at(1).text)
                              .object()
                              .value(QStringLiteral("picture name"))
                              .toString();
  EXPECT_FALSE(QFileInfo::exists(refused));
  EXPECT_EQ(notices().last(), QStringLiteral("T682"));

  QSignalSpy recording(w, &Window::updateVideoRecord);
  w->record();
  ASSERT_TRUE(w->isRecording());
  const QJsonObject clip =
      QJsonDocument::fromJson(play().calls(QStringLiteral("startRecord")).at(0).text).object();
  const QString path = clip.value(QStringLiteral("file name")).toString();
  EXPECT_TRUE(QFileInfo(path).fileName().contains(QStringLiteral("20240305100007"))) << path.toStdString();
  // The clip's picture lies beside it under the same name, with the ending after the last dot
  // replaced by .png.
  EXPECT_EQ(clip.value(QStringLiteral("picture name")).toString(),
            path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
  EXPECT_GT(clip.value(QStringLiteral("max single file size")).toInt(), 0);
  EXPECT_EQ(notices().last(), QStringLiteral("T265"));
  // The stop of the session ends the clip first.
  w->stop();
  EXPECT_FALSE(w->isRecording());
  EXPECT_EQ(play().count(QStringLiteral("stopRecord")), 1);
  // One signal for the start and one for the stop. The second carries false, so a record button is
  // released even when the clip ends through the session's stop.
  EXPECT_EQ(recording.count(), 2);
  EXPECT_EQ(recording.at(1).at(0).toBool(), false);

  w->play();
  // A refused start leaves the window not recording and raises notice 264, where a successful one
  // raises 265.
  play().setResult(QStringLiteral("startRecord"), -1);
  w->record();
  EXPECT_FALSE(w->isRecording());
  EXPECT_EQ(notices().last(), QStringLiteral("T264"));
}

TEST_F(LocalWindowModes, SelectingAnotherWindowClosesTheSoundOfTheCurrentOne) {
  Window* one = ready(0, {file(QStringLiteral("/v/1.rf"), QTime(8, 0), QTime(9, 0))});
  Window* two = ready(1, {file(QStringLiteral("/v/2.rf"), QTime(8, 0), QTime(9, 0))});
  one->setSelected(true);
  one->openSound();
  ASSERT_TRUE(one->isSoundOn());
  // Set while the other window is still selected, so that the selection below has a speed other
  // than normal to report: code 7, which is 4x.
  two->setVideoSpeed(7);
  QSignalSpy oneSound(one, &Window::updateVideoSound);
  QSignalSpy index(two, &Window::curIndexChanged);
  QSignalSpy speed(two, &Window::updateVideoSpeed);
  two->setSelected(true);
  EXPECT_FALSE(one->isSoundOn());
  ASSERT_EQ(oneSound.count(), 1);
  EXPECT_FALSE(oneSound.at(0).at(0).toBool());
  // The border colour shows the selection: black for the window that lost it, orange for the one
  // that has it.
  EXPECT_TRUE(one->styleSheet().contains(QStringLiteral("rgb(0,0,0)")));
  EXPECT_TRUE(two->styleSheet().contains(QStringLiteral("rgb(255,153,0)")));
  EXPECT_EQ(m_page.m_pSelWnd, two);
  ASSERT_EQ(index.count(), 1);
  EXPECT_EQ(index.at(0).at(0).toInt(), 1);
  ASSERT_EQ(speed.count(), 1);
  EXPECT_EQ(speed.at(0).at(0).value<unsigned char>(), 7);
  // Selecting the current window again does nothing.
  two->setSelected(true);
  EXPECT_EQ(index.count(), 1);
}

}  // namespace
}  // namespace lpwtest
