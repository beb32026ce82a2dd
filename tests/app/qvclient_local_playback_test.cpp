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
#include <QElapsedTimer>
#include <QFileInfo>

#include "app/HomeRoad.h"
#include "app/LiveViewRoad.h"
#include "app/RecordRoad.h"
#include "preview/PreviewScreenProbe.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "widgets/timeline/TimeLineView.h"

namespace qvtest {
namespace {

// How long the four channels record. Two minutes would make this the
// slowest journey by far while it only waits; one minute gives the same
// evidence: files of many key frames each, spans some 22 pixels wide on
// the finest time line, so that a seek into them moves a pointer by far
// more than a second of play does.
constexpr int kRecordSeconds = 60;
constexpr int kChannels = 4;

// The Local Playback page as it shows on the 1920 x 1080 screen (read from
// screenshots of the program).
namespace lp {
// The tree: row n from the top (the top group, the device's group, then
// the channels, 26 pixels apart), the expanders of the first two, channel
// n's check box and name.
QPoint treeRow(int n) { return QPoint(70, 79 + 26 * n); }
QPoint treeExpander(int n) { return QPoint(14 + 21 * n, 79 + 26 * n); }
QPoint channelBox(int n) { return QPoint(74, 131 + 26 * n); }
QPoint channelName(int n) { return QPoint(180, 131 + 26 * n); }
// The month calendar under the tree: a cell per day, seven columns from
// Sunday, the first row always holding a day of the previous month.
QRect calendarCell(const QDate& day) {
  const int cell = day.day() + QDate(day.year(), day.month(), 1).dayOfWeek() - 1;
  const QPoint centre(29 + (cell % 7) * 331 / 6, 870 + (cell / 7) * 26);
  return QRect(centre - QPoint(27, 12), QSize(55, 25));
}
// The record mark: an orange corner in the day's cell.
bool dayMarked(const QImage& screen, const QRect& cell) {
  int orange = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) orange += Journey::near(screen.pixel(x, y), QColor(255, 85, 0), 30);
  return orange >= 6;
}
QPoint searchButton() { return QPoint(195, 1035); }
QPoint playAllButton() { return QPoint(1009, 877); }
// Off the windows, the time line and every button.
QPoint restingPointer() { return QPoint(1300, 1065); }
// The pictures of the four windows of the 2 x 2 grid, inside their frames
// and below their title rows.
QRect windowPicture(int n) {
  return QRect(QPoint(n % 2 == 0 ? 393 : 1156, n < 2 ? 86 : 479), QSize(755, 365));
}
// The counter each window's picture shows, or -1 where it does not show
// its own channel's number on its colour (window n, channel n).
QList<int> windowCounters(const QImage& screen, const devsim::DevSimServer& sim, int windows) {
  QList<int> counters;
  for (int n = 0; n < windows; ++n) {
    const devsim::PictureReading reading = previewtest::readCell(screen, windowPicture(n), roadPictureSize());
    counters << (cellShows(screen, windowPicture(n), sim, n) ? reading.counter : -1);
  }
  return counters;
}
// The time line under the control bar: its scale starts at x 509 with
// ticks 110 pixels apart; its buttons above the rows, row n's middle.
constexpr int kScaleLeft = 509;
constexpr int kTickWidth = 110;
QPoint zoomFinerButton() { return QPoint(1883, 933); }
QPoint laterButton() { return QPoint(1860, 933); }
int rowY(int n) { return 958 + 25 * n; }
// A recorded span is drawn green on the row's grey-blue bar.
bool recordedAt(const QImage& screen, int row, int x) {
  const QColor c = screen.pixelColor(x, rowY(row) + 6);
  return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}
bool rowHasRecording(const QImage& screen, int row) {
  for (int x = kScaleLeft; x < 1915; ++x)
    if (recordedAt(screen, row, x)) return true;
  return false;
}
// The x of each row's pointer (a black line down the row), -1 without one.
QList<int> pointers(const QImage& screen, int rows) {
  QList<int> xs;
  for (int r = 0; r < rows; ++r) {
    int found = -1;
    for (int x = kScaleLeft; x < 1915 && found < 0; ++x)
      if (qGray(screen.pixel(x, rowY(r))) < 40 && qGray(screen.pixel(x, rowY(r) + 5)) < 40) found = x;
    xs << found;
  }
  return xs;
}
}  // namespace lp

TEST(QvclientLocalPlayback, FourRecordedChannelsPlayTogetherAndSeekFromTheTimeLine) {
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
  why = road::openSchedulePage(journey, QStringLiteral("02_schedule_page"), kRoadChannels, kJourneyDeadlineMs, {0});
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const road::HalfHour now = road::halfHourOf(QDateTime::currentDateTime());
  why = road::markHalfHours(journey, {now, now.next()}, QStringLiteral("03_half_hours_marked"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  QList<int> channels;
  for (int n = 0; n < kChannels; ++n) channels << n;
  why = road::tickChannelsAndSave(journey, channels, QStringLiteral("04"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QString holders = QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule");
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, holders) == QString::number(kChannels); }, kJourneyDeadlineMs))
      << homeDbValue(h, holders).toStdString();

  // Start Record on the record manager page: four files grow in today's
  // folder, each with its index row.
  why = road::startRecording(journey, QStringLiteral("05_manager_page"), kChannels, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QDate today = QDate::currentDate();
  QList<road::IndexedFile> rows;
  auto allGrowing = [&] {
    rows = road::indexedFiles(h.db, today);
    if (rows.size() != kChannels) return false;
    for (const road::IndexedFile& f : rows)
      if (QFileInfo(f.path).size() == 0) return false;
    return true;
  };
  ASSERT_TRUE(waitUntil(allGrowing, kJourneyDeadlineMs)) << "indexed files: " << rows.size();
  journey.screenshot(QStringLiteral("06_recording"));
  // The operator lets it record for kRecordSeconds.
  QElapsedTimer recording;
  recording.start();
  ASSERT_TRUE(waitUntil([&] { return recording.elapsed() >= kRecordSeconds * 1000; }, kRecordSeconds * 1000 + 5000));
  journey.click(road::stopRecordButton());
  ASSERT_TRUE(waitUntil([&] {
    rows = road::indexedFiles(h.db, today);
    if (rows.size() != kChannels) return false;
    for (const road::IndexedFile& f : rows)
      if (!f.end.isValid()) return false;
    return true;
  }, kJourneyDeadlineMs)) << "Stop Record did not close the four files";
  journey.screenshot(QStringLiteral("07_stopped"));

  // Each file spans the seconds it recorded.
  QDateTime firstEnd, lastStart;
  for (const road::IndexedFile& f : rows) {
    EXPECT_GE(f.start.secsTo(f.end), kRecordSeconds - 2) << f.path.toStdString();
    if (lastStart.isNull() || f.start > lastStart) lastStart = f.start;
    if (firstEnd.isNull() || f.end < firstEnd) firstEnd = f.end;
  }

  // The Local Playback page from its home tile, its tree opened down to the
  // device's channels.
  why = road::openFromHome(journey, road::HomeTile::LocalPlayback, QStringLiteral("08_home"),
                           QStringLiteral("09_local_playback_page"), kJourneyDeadlineMs, [](const QImage& screen) {
                             return !road::homePageShown(screen) && road::rowHasText(screen, lp::treeRow(0));
                           });
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(road::clickUntil(journey, lp::treeExpander(0), QStringLiteral("10_group_in_tree"),
                               [](const QImage& screen) { return road::rowHasText(screen, lp::treeRow(1)); },
                               kJourneyDeadlineMs));
  ASSERT_TRUE(road::clickUntil(journey, lp::treeExpander(1), QStringLiteral("11_channels_in_tree"),
                               [](const QImage& screen) {
                                 return road::rowHasText(screen, lp::channelName(0)) &&
                                        road::rowHasText(screen, lp::channelName(kRoadChannels - 1));
                               },
                               kJourneyDeadlineMs));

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
    counters = lp::windowCounters(screen, *sim, kChannels);
    return !counters.contains(-1);
  }, kJourneyDeadlineMs)) << "windows without their own channel's picture: " << counters.count(-1);
  const QList<int> firstCounters = counters;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("16_pictures_changed"), [&](const QImage& screen) {
    counters = lp::windowCounters(screen, *sim, kChannels);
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
  const QList<int> seekedCounters = lp::windowCounters(journey.grab(), *sim, kChannels);
  EXPECT_FALSE(seekedCounters.contains(-1));

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
