// Local recording to local playback on the real program qvclient, on a
// virtual X server with a temporary home and the device simulator stored as
// its device: four channels recorded by a strategy (the current half-hours
// marked on the schedule page, the channels ticked and saved, Start Record
// on the record manager page) for kRecordSeconds, then Stop Record; the
// Local Playback page from its home tile, the four channels ticked in its
// tree and today marked on its calendar; Search and Play all: each of the
// four windows shows its own channel's picture, and the picture changes; a
// seek on each time-line row moves every window's pointer. Screenshots of
// each step are kept under artifacts/qvclient_local_playback/.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app/journeys/LiveViewRoad.h"
#include "app/journeys/LocalPlaybackRoad.h"
#include "app/journeys/RecordRoad.h"
#include "playbackparts/TimeLineView.h"
#include "preview/PreviewScreenProbe.h"
#include "support/ClearOfMidnight.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// How long the four channels record. Two minutes would make this the
// slowest journey by far while it only waits; one minute gives the same
// evidence: files of many key frames each, spans some 22 pixels wide on
// the finest time line, so that a seek into them moves a pointer by far
// more than a second of play does.
constexpr int kRecordSeconds = 60;
constexpr int kChannels = 4;

// The counter each window's picture shows, or -1 where it does not show
// its own channel's number on its colour (window n, channel n).
QList<int> windowCounters(const QImage& screen, const devsim::DevSimServer& sim, int windows) {
  QList<int> counters;
  for (int n = 0; n < windows; ++n) {
    const devsim::PictureReading reading = previewtest::readCell(screen, lp::windowPicture(n), roadPictureSize());
    counters << (cellShows(screen, lp::windowPicture(n), sim, n) ? reading.counter : -1);
  }
  return counters;
}

TEST(QvclientLocalPlayback, FourRecordedChannelsPlayTogetherAndSeekFromTheTimeLine) {
  WaitClearOfMidnight(300);
  ClientHome h;
  std::string error;
  auto sim = startSeededRoad(h, error);
  ASSERT_TRUE(sim) << error;
  Journey journey("qvclient_local_playback");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // A strategy with the current half-hour (and the next, should the clock
  // pass into it) given to four channels.
  why = road::scheduleChannelsNow(journey, h.db, kChannels, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Start Record on the record manager page: four files grow in today's
  // folder, each with its index row.
  why = road::startRecording(journey, QStringLiteral("05_manager_page"), kChannels, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QDate today = QDate::currentDate();
  QList<road::IndexedFile> rows;
  why = road::recordAndStop(journey, h.db, kChannels, kRecordSeconds, 6, rows, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Each file spans the seconds it recorded.
  QDateTime firstEnd, lastStart;
  for (const road::IndexedFile& f : rows) {
    EXPECT_GE(f.start.secsTo(f.end), kRecordSeconds - 2) << f.path.toStdString();
    if (lastStart.isNull() || f.start > lastStart) lastStart = f.start;
    if (firstEnd.isNull() || f.end < firstEnd) firstEnd = f.end;
  }

  // The Local Playback page from its home tile, its tree opened down to the
  // device's channels.
  why = lp::openPage(journey, kRoadChannels - 1, 8, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The four channels ticked: the day they recorded is marked.
  const QRect todayCell = lp::calendarCell(today);
  ASSERT_FALSE(lp::dayMarked(journey.grab(), todayCell)) << "today marked before any channel was ticked";
  for (int n = 0; n < kChannels; ++n)
    ASSERT_TRUE(road::tickBox(journey, lp::channelBox(n), QStringLiteral("12_channel_%1_ticked").arg(n),
                              kJourneyDeadlineMs));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("13_day_marked"), [&](const QImage& screen) {
    return lp::dayMarked(screen, todayCell);
  }, kJourneyDeadlineMs)) << "today is not marked on the calendar";

  // Search, then Play all: each window shows its own channel (channel n
  // ticked n-th, window n), and its picture changes.
  journey.click(lp::searchButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("14_searched"), [&](const QImage& screen) {
    for (int n = 0; n < kChannels; ++n)
      if (!lp::rowHasRecording(screen, n)) return false;
    return true;
  }, kJourneyDeadlineMs)) << "the time line shows no recording in a row";
  journey.click(lp::playAllButton());
  journey.moveTo(lp::restingPointer());
  QList<int> counters;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("15_playing"), [&](const QImage& screen) {
    counters = windowCounters(screen, *sim, kChannels);
    return !counters.contains(-1);
  }, kJourneyDeadlineMs)) << "windows without their own channel's picture: " << counters.count(-1);
  const QList<int> firstCounters = counters;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("16_pictures_changed"), [&](const QImage& screen) {
    counters = windowCounters(screen, *sim, kChannels);
    for (int n = 0; n < kChannels; ++n)
      if (counters.at(n) < 0 || counters.at(n) == firstCounters.at(n)) return false;
    return true;
  }, kJourneyDeadlineMs)) << "a window's picture is black or frozen";

  // The time line zoomed to its finest level about the recording, by its
  // buttons; the view it shows follows the scale's own arithmetic.
  const int target = lastStart.time().msecsSinceStartOfDay() / 1000 + lastStart.secsTo(firstEnd) * 2 / 3;
  TimeLineView view;
  view.tickWidth = lp::kTickWidth;
  while (TimeLine::zoomFiner(view)) {
    journey.click(lp::zoomFinerButton());
    while (TimeLine::startSecond(view) + 8 * view.minPerTick * 60 < target && TimeLine::stepLater(view))
      journey.click(lp::laterButton());
  }
  const int targetX = lp::kScaleLeft + TimeLine::secondToX(view, target);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("17_time_line_zoomed"), [&](const QImage& screen) {
    for (int n = 0; n < kChannels; ++n)
      if (!lp::recordedAt(screen, n, targetX)) return false;
    return true;
  }, kJourneyDeadlineMs)) << "no recording under the seek's time on the zoomed time line";

  // The pointers stand at the play times, before the target; a click on
  // each row at the target moves its window's pointer there.
  QList<int> pointers;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("18_pointers"), [&](const QImage& screen) {
    pointers = lp::pointers(screen, kChannels);
    for (int x : pointers)
      if (x < 0 || x >= targetX - 3) return false;
    return true;
  }, kJourneyDeadlineMs)) << "pointers before the seek at " << pointers.value(0) << " " << pointers.value(1) << " "
                          << pointers.value(2) << " " << pointers.value(3) << "; target " << targetX;
  for (int n = 0; n < kChannels; ++n) journey.click(QPoint(targetX, lp::rowY(n)));
  journey.moveTo(lp::restingPointer());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("19_seeked"), [&](const QImage& screen) {
    pointers = lp::pointers(screen, kChannels);
    for (int x : pointers)
      if (x < targetX - 1 || x > targetX + 4) return false;
    return true;
  }, kJourneyDeadlineMs)) << "pointers after the seek at " << pointers.value(0) << " " << pointers.value(1) << " "
                          << pointers.value(2) << " " << pointers.value(3) << "; target " << targetX;
  // Still the right channels, still playing.
  const QList<int> seekedCounters = windowCounters(journey.grab(), *sim, kChannels);
  EXPECT_FALSE(seekedCounters.contains(-1));

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
