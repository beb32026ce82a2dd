// The record schedule on the real program qvclient, on a virtual X server
// with a temporary home and the device simulator of sixteen channels stored
// as its device: the local-record tab opened from its home tile, the
// current half-hour marked on the week grid of the first strategy, two of
// the simulator's channels ticked in the tree and the strategy saved; the
// rows are read back with sqlite3 and the stored plan says the channels
// record now. A new start shows the two channels ticked and the half-hour
// marked again. The screenshots of each step are kept under
// artifacts/qvclient_record_schedule/ and .../qvclient_record_schedule_restart/.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app/LiveViewRoad.h"
#include "localrecord/plans/QVLocalRecordStrategy.h"
#include "localrecord/plans/QVRecordTimetable.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where things are on the 1920 x 1080 screen (read from screenshots).
QPoint localRecordTile() { return QPoint(645, 637); }
// The record schedule page's tab, after the record manager page's.
QPoint scheduleTab() { return QPoint(200, 75); }
// The record path dialog, asked first while no record path is current: a
// point of its title bar and its Save button.
QPoint pathDialogTitle() { return QPoint(659, 348); }
QPoint pathDialogSave() { return QPoint(1397, 389); }
bool pathDialogShown(const QImage& screen) {
  const QColor title = screen.pixelColor(pathDialogTitle());
  return title.blue() > 150 && title.red() < 80;
}
// The strategy list's first row.
QPoint strategyRow() { return QPoint(249, 112); }
// The check box of channel n (from 0) of the device's group, the tree
// opened in full.
QPoint channelBox(int n) { return QPoint(84, 165 + 26 * n); }
QPoint channelName(int n) { return QPoint(180, 165 + 26 * n); }
// The week grid's board: its first major line, its top line and its last
// lines; cell (day, slot) in between.
constexpr int kBoardLeft = 469, kBoardTop = 180, kBoardRight = 1904, kBoardBottom = 366;
QPoint cell(int day, int slot) {
  return QPoint(kBoardLeft + int((slot + 0.5) * (kBoardRight - kBoardLeft) / 48.0),
                kBoardTop + int((day + 0.5) * (kBoardBottom - kBoardTop) / 7.0));
}
QPoint saveButton() { return QPoint(1855, 392); }
// The first and second rows of the table of channels holding a strategy.
QPoint holderRow(int n) { return QPoint(908, 458 + 30 * n); }

const QColor kNormalCell(0, 150, 30);

bool schedulePageShown(const QImage& screen) {
  // The grid's first major line, and the strategy's name in its row.
  return qGray(screen.pixel(kBoardLeft, kBoardTop + 10)) < 150 && road::rowHasText(screen, strategyRow());
}

QImage boxOf(const QImage& screen, int n) { return screen.copy(QRect(channelBox(n) - QPoint(7, 7), QSize(15, 15))); }

// The day and half-hour of now on the local clock.
struct HalfHour {
  int day = 0, slot = 0;
  QString column() const {
    static const char* const kColumns[] = {"SundayPlan",   "MondayPlan", "TuesdayPlan", "WednesdayPlan",
                                           "ThursdayPlan", "FridayPlan", "SaturdayPlan"};
    return QString::fromLatin1(kColumns[day]);
  }
};
HalfHour now() {
  const int slot = QVRecordSlots::slotOfWallTime(QDateTime::currentDateTime());
  return {slot / 48, slot % 48};
}

// The home page, then the local-record tab from its tile, with its tree
// showing the device's channels.
QString openSchedulePage(Journey& journey, const QString& step) {
  journey.click(road::homeTab());
  if (!journey.waitForScreen(step + QStringLiteral("_home"), road::homePageShown, kJourneyDeadlineMs))
    return QStringLiteral("no home page");
  journey.click(localRecordTile());
  if (!journey.waitForScreen(step + QStringLiteral("_path_dialog"),
                             [](const QImage& screen) {
                               return pathDialogShown(screen) || road::rowHasText(screen, scheduleTab());
                             },
                             kJourneyDeadlineMs))
    return QStringLiteral("the tile led neither to the record path dialog nor to the local-record tab");
  // The demo profile has no current record path: Save leads on to the tab.
  if (pathDialogShown(journey.grab())) journey.click(pathDialogSave());
  if (!journey.waitForScreen(step + QStringLiteral("_manager"),
                             [](const QImage& screen) { return road::rowHasText(screen, scheduleTab()); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the tile did not lead to the local-record tab");
  journey.click(scheduleTab());
  if (!journey.waitForScreen(step, [](const QImage& screen) {
        return schedulePageShown(screen) && road::rowHasText(screen, channelName(0)) &&
               road::rowHasText(screen, channelName(15));
      }, kJourneyDeadlineMs))
    return QStringLiteral("the tile did not lead to the schedule page with the device's channels");
  return {};
}

QString strategyOf(const ClientHome& h, const QString& what) {
  return homeDbValue(h, QStringLiteral("SELECT %1 FROM TLocalRecordStrategy WHERE Name = 'Plan1'").arg(what));
}

TEST(QvclientRecordSchedule, AStrategyMadeForTheCurrentHalfHourHoldsTwoChannelsAfterANewStart) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  QString why;
  Journey journey("qvclient_record_schedule");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The tab opens on the first strategy, made for the operator: no channel
  // ticked, no half-hour marked.
  why = openSchedulePage(journey, QStringLiteral("02_schedule_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return strategyOf(h, QStringLiteral("count(*)")) == QStringLiteral("1"); },
                        kJourneyDeadlineMs));
  const QImage unticked = boxOf(journey.grab(), 2);

  // The current half-hour marked by a click on its cell.
  const HalfHour marked = now();
  journey.click(cell(marked.day, marked.slot));
  ASSERT_TRUE(journey.waitForScreen("03_half_hour_marked", [&](const QImage& screen) {
    return Journey::near(screen.pixel(cell(marked.day, marked.slot)), kNormalCell);
  }, kJourneyDeadlineMs)) << "day " << marked.day << ", half-hour " << marked.slot;

  // Two channels ticked.
  for (int n : {0, 1}) {
    journey.click(channelBox(n));
    ASSERT_TRUE(journey.waitForScreen(QStringLiteral("04_channel_%1_ticked").arg(n), [&](const QImage& screen) {
      return boxOf(screen, n) != unticked;
    }, kJourneyDeadlineMs)) << "channel " << n;
  }
  const QImage ticked = boxOf(journey.grab(), 0);
  EXPECT_EQ(boxOf(journey.grab(), 1), ticked);

  // Saved: the strategy's plan and the two channels' rows.
  journey.moveTo(saveButton());
  journey.click(saveButton());
  const QString holders = QStringLiteral(
      "SELECT group_concat(c.NO || ':' || s.IsChecked || s.IsStart, ' ') FROM (SELECT * FROM TLocalRecordSchedule "
      "ORDER BY ChannelID) s JOIN TGroupChannel c ON c.ID = s.ChannelID WHERE s.StrategyID = "
      "(SELECT ID FROM TLocalRecordStrategy WHERE Name = 'Plan1')");
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, holders) == QStringLiteral("0:00 1:00"); }, kJourneyDeadlineMs))
      << homeDbValue(h, holders).toStdString();
  ASSERT_TRUE(journey.waitForScreen("05_saved", [](const QImage& screen) {
    return road::rowHasText(screen, holderRow(0)) && road::rowHasText(screen, holderRow(1));
  }, kJourneyDeadlineMs)) << "the table of the channels holding a strategy";
  QStringList texts;
  for (const char* day : {"SundayPlan", "MondayPlan", "TuesdayPlan", "WednesdayPlan", "ThursdayPlan", "FridayPlan",
                          "SaturdayPlan"})
    texts << strategyOf(h, QString::fromLatin1(day));
  QVLocalRecordStrategy stored;
  stored.ID = strategyOf(h, QStringLiteral("ID")).toULongLong();
  const QVLocalRecordStrategy::PlanRead read = QVLocalRecordStrategy::quint642QbitArray(texts);
  ASSERT_TRUE(read.errors.isEmpty()) << read.errors.join(QLatin1Char('\n')).toStdString();
  stored.plan = read.plan;
  int marks = 0;
  for (quint8 c : stored.plan) marks += c;
  EXPECT_EQ(marks, 1) << "one half-hour marked";
  EXPECT_EQ(stored.plan[size_t(marked.day * 48 + marked.slot)], 1);
  // The engine's question for the half-hour that was current: the
  // channels record in it.
  const QDateTime inThatHalfHour = QDateTime::currentDateTime();
  if (QVRecordSlots::slotOfWallTime(inThatHalfHour) == marked.day * 48 + marked.slot)
    EXPECT_TRUE(QVRecordTimetable::isRecordingSlot({stored}, qint64(stored.ID), inThatHalfHour));

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs));

  // A new start: the strategy shows its two channels ticked and its
  // half-hour marked, and the table lists them.
  Journey again("qvclient_record_schedule_restart");
  ASSERT_TRUE(again.ready()) << again.error().toStdString();
  ASSERT_TRUE(again.start(qvtest::BuildPath("QVCLIENT"), {}));
  why = road::reachMainWindow(again, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = openSchedulePage(again, QStringLiteral("02_schedule_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QImage back = again.screenshot("03_assignment_back");
  EXPECT_EQ(boxOf(back, 0), ticked);
  EXPECT_EQ(boxOf(back, 1), ticked);
  EXPECT_EQ(boxOf(back, 2), unticked);
  EXPECT_TRUE(Journey::near(back.pixel(cell(marked.day, marked.slot)), kNormalCell));
  EXPECT_TRUE(road::rowHasText(back, holderRow(0)));
  EXPECT_TRUE(road::rowHasText(back, holderRow(1)));
  EXPECT_FALSE(road::rowHasText(back, holderRow(2)));
  EXPECT_EQ(strategyOf(h, QStringLiteral("count(*)")), QStringLiteral("1")) << "no second first strategy";
  why = road::closeProgram(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_EQ(homeDbValue(h, holders), QStringLiteral("0:00 1:00"));
  EXPECT_EQ(homeDbValue(h, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

}  // namespace
}  // namespace qvtest
