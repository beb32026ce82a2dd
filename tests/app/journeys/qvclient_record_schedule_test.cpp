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

#include "app/journeys/LiveViewRoad.h"
#include "app/journeys/RecordRoad.h"
#include "localrecord/plans/QVLocalRecordStrategy.h"
#include "localrecord/plans/QVRecordSlots.h"
#include "localrecord/plans/QVRecordTimetable.h"
#include "support/ClearOfMidnight.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

using road::cell;
using road::channelBox;
using road::holderRow;
using road::kNormalCell;

QImage boxOf(const QImage& screen, int n) { return road::boxOf(screen, channelBox(n)); }

QString openSchedulePage(Journey& journey, const QString& step) {
  return road::openSchedulePage(journey, step, kRoadChannels, kJourneyDeadlineMs);
}

QString strategyOf(const ClientHome& h, const QString& what) {
  return homeDbValue(h, QStringLiteral("SELECT %1 FROM TLocalRecordStrategy WHERE Name = 'Plan1'").arg(what));
}

TEST(QvclientRecordSchedule, AStrategyMadeForTheCurrentHalfHourHoldsTwoChannelsAfterANewStart) {
  WaitClearOfMidnight(300);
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
  const road::HalfHour marked = road::halfHourOf(QDateTime::currentDateTime());
  journey.click(cell(marked.day, marked.slot));
  ASSERT_TRUE(journey.waitForScreen("03_half_hour_marked", [&](const QImage& screen) {
    return Journey::near(screen.pixel(cell(marked.day, marked.slot)), kNormalCell);
  }, kJourneyDeadlineMs)) << "day " << marked.day << ", half-hour " << marked.slot;

  // Two channels ticked and saved: the strategy's plan and the two
  // channels' rows.
  why = road::tickChannelsAndSave(journey, {0, 1}, QStringLiteral("04"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QImage ticked = boxOf(journey.grab(), 0);
  EXPECT_NE(ticked, unticked);
  EXPECT_EQ(boxOf(journey.grab(), 1), ticked);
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
  if (QVRecordSlots::slotOfWallTime(inThatHalfHour) == marked.day * 48 + marked.slot) {
    EXPECT_TRUE(QVRecordTimetable::isRecordingSlot({stored}, qint64(stored.ID), inThatHalfHour));
  }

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
