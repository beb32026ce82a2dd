// Alarms on the real program qvclient, on a virtual X server with a
// temporary home and the device simulator of sixteen channels:
//  - account login with the simulator stored as its device: the alarm bar
//    opens the alarm panel; a motion alarm of channel 1 becomes the top row
//    of the alarm list and its row of the alarm log is in the database
//    (read with sqlite3; how soon each comes is the alarm storm benchmark's
//    figure, printed here only); an alarm input fills
//    the urgent-alarm pop-up, whose table opens at a click and closes with
//    Escape;
//  - device login typed into the login dialog: the list fills, and no row
//    of the alarm log is written.
// Screenshots of each step are kept under artifacts/qvclient_alarms/ and
// artifacts/qvclient_alarms_device_login/.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/LiveViewRoad.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where the alarm area is on the 1920 x 1080 screen (read from screenshots).
namespace alarmarea {
// The bar's "Alarm" button, at the bottom while the panel is collapsed.
QPoint alarmButton() { return QPoint(40, 1065); }
// The time cell of row n of the alarm table, with the panel open.
QPoint timeCell(int row) { return QPoint(60, 882 + 31 * row); }
// The table's white ground, with the panel open.
QPoint tableGround() { return QPoint(960, 960); }
// The area where the urgent pop-up shows, above the panel at the right.
QRect urgentArea() { return QRect(1640, 700, 280, 160); }

bool panelOpen(const QImage& screen) { return Journey::near(screen.pixel(tableGround()), Qt::white, 6); }
bool rowShown(const QImage& screen, int row) { return road::rowHasText(screen, timeCell(row)); }
// The red of the pop-up's bar (#e43333) at the right, above the panel.
QPoint urgentRed(const QImage& screen) {
  const QRect area = urgentArea();
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 4)
      if (Journey::near(screen.pixel(x, y), QColor(0xe4, 0x33, 0x33), 10)) return QPoint(x, y);
  return QPoint();
}
}  // namespace alarmarea

// Opens the alarm panel from the bar; empty on success.
QString openAlarmPanel(Journey& journey) {
  journey.click(alarmarea::alarmButton());
  if (!journey.waitForScreen(QStringLiteral("02_alarm_panel"), alarmarea::panelOpen, kJourneyDeadlineMs))
    return QStringLiteral("the alarm panel did not open");
  if (alarmarea::rowShown(journey.grab(), 0)) return QStringLiteral("the alarm list is not empty at first");
  return {};
}

// Sends the command and takes screenshots until the top row shows; the
// milliseconds until the screenshot that showed it was taken (-1: never).
qint64 untilTopRow(Journey& journey, devsim::DevSimServer& sim, const std::string& command, const QString& step) {
  QElapsedTimer clock;
  clock.start();
  if (sim.Command(command).rfind("ok", 0) != 0) return -1;
  while (clock.elapsed() < kJourneyDeadlineMs) {
    const QImage screen = journey.grab();
    const qint64 taken = clock.elapsed();
    if (!screen.isNull() && alarmarea::rowShown(screen, 0)) {
      journey.screenshot(step);
      return taken;
    }
  }
  return -1;
}

TEST(QvclientAlarms, MotionOnTopLoggedAndAnAlarmInputInTheUrgentPopup) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  Journey journey("qvclient_alarms");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(journey.waitForWindow(QStringLiteral("qvclient"), kJourneyDeadlineMs), 0u);
  ASSERT_TRUE(journey.waitForScreen("01_main_window", road::mainWindowShown, kJourneyDeadlineMs));
  // Logged in, with the device's channels stored (and in the tree) and
  // their linkage rows.
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TChannelAlarmConfig") == "80"; },
                        kJourneyDeadlineMs));
  const QString why = openAlarmPanel(journey);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // A motion alarm on channel 1: the top row, then its log row.
  QElapsedTimer sinceAlarm;
  sinceAlarm.start();
  const qint64 onTop = untilTopRow(journey, *sim, "alarm 191 1 1", "10_motion_on_top");
  ASSERT_GE(onTop, 0) << "no row for the motion alarm";
  const QString motionLogged =
      "SELECT count(*) FROM TAlarmLog a JOIN TGroupChannel c ON c.ID = a.GroupChannelID WHERE a.LogType = 3 AND c.NO = 1 "
      "AND a.UserID = (SELECT ID FROM TUser WHERE Name = 'admin')";
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, motionLogged) == "1"; }, kJourneyDeadlineMs));
  const qint64 logged = sinceAlarm.elapsed();
  std::printf("motion alarm: top row after %lld ms, log row after %lld ms\n", static_cast<long long>(onTop),
              static_cast<long long>(logged));
  EXPECT_FALSE(alarmarea::rowShown(journey.grab(), 1)) << "one alarm, one row";
  EXPECT_TRUE(alarmarea::urgentRed(journey.grab()).isNull()) << "a motion alarm is not urgent";

  // An alarm input: the pop-up shows, the motion row moves down.
  ASSERT_EQ(sim->Command("alarm 192 2 1").rfind("ok", 0), 0u);
  QPoint red;
  ASSERT_TRUE(journey.waitForScreen("20_urgent_popup", [&](const QImage& screen) {
    red = alarmarea::urgentRed(screen);
    return !red.isNull() && alarmarea::rowShown(screen, 1);
  }, kJourneyDeadlineMs)) << "no urgent pop-up";
  // A click on its bar opens the table of urgent alarms; Escape closes it
  // and takes the shown alarm out.
  const QImage before = journey.grab();
  ASSERT_TRUE(journey.click(red + QPoint(40, 0)));
  ASSERT_TRUE(journey.waitForScreen("21_urgent_table", [&](const QImage& screen) {
    return screen.pixel(960, 540) != before.pixel(960, 540);
  }, kJourneyDeadlineMs)) << "the table of urgent alarms did not open";
  // No window manager: a click on the table gives its dialog the keys.
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(960, 540), kJourneyDeadlineMs));
  journey.key(QStringLiteral("Escape"));
  ASSERT_TRUE(journey.waitForScreen("22_urgent_table_closed", [&](const QImage& screen) {
    return screen.pixel(960, 540) == before.pixel(960, 540) && alarmarea::urgentRed(screen).isNull();
  }, kJourneyDeadlineMs));

  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT group_concat(a.LogType || ':' || c.NO, ',') FROM (SELECT * FROM TAlarmLog ORDER BY "
                           "ID) a JOIN TGroupChannel c ON c.ID = a.GroupChannelID"),
            "3:1,5:2");
}

TEST(QvclientAlarms, DeviceLoginListsAlarmsAndLogsNone) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  // The login dialog shows at the start.
  ASSERT_EQ(homeDbValue(h, "UPDATE TUser SET AutoLogin = 0; SELECT count(*) FROM TUser WHERE AutoLogin = 0"), "1");
  Journey journey("qvclient_alarms_device_login");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const QString loggedIn = road::deviceLogin(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(loggedIn.isEmpty()) << loggedIn.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  const QString why = openAlarmPanel(journey);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  ASSERT_GE(untilTopRow(journey, *sim, "alarm 191 1 1", "10_motion_on_top"), 0) << "no row for the motion alarm";
  ASSERT_EQ(sim->Command("alarm 192 2 1").rfind("ok", 0), 0u);
  ASSERT_TRUE(journey.waitForScreen("11_alarm_input_listed", [](const QImage& screen) {
    return alarmarea::rowShown(screen, 1);
  }, kJourneyDeadlineMs));
  EXPECT_TRUE(alarmarea::urgentRed(journey.grab()).isNull()) << "no urgent pop-up in device login";

  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TAlarmLog"), "0");
}

}  // namespace
}  // namespace qvtest
