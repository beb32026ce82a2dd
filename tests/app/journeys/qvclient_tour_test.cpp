// Tours on the real program qvclient, on a virtual X server with a temporary
// home and the device simulator of sixteen channels stored as its device:
// the tour settings page opened from its home tile, a plan added under a
// typed name, two tasks made in the task dialog by dragging the device's
// group from its tree into the view screen editor (and two of its windows
// onto each other) and choosing the layout (four windows for 10 s, nine
// windows for 10 s), the plan chosen in the live view's tour chooser and
// started, the grid changing its layout after each dwell with each window
// showing its own channel; then a new start finds the plan, its
// tasks and its tour again. What was stored is read back with sqlite3; the
// screenshots of each step are kept under artifacts/qvclient_tour/.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where things are on the 1920 x 1080 screen (read from screenshots).
// The tour settings page: its add button, plan row n (from 0) and the add
// tile.
QPoint addPlanButton() { return QPoint(111, 1019); }
QPoint planRow(int n) { return QPoint(100, 120 + 29 * n); }
QPoint addTaskTile() { return QPoint(498, 191); }
// Task tile n (from 0) after the add tile: a point of its card beside its
// picture.
QPoint taskTile(int n) { return QPoint(610 + 183 * n, 140); }
// The name dialog in the middle of the screen: its edit and OK button.
QPoint nameEdit() { return QPoint(992, 489); }
QPoint nameOk() { return QPoint(990, 541); }
// The task dialog: its tree's device group, the view screen editor, the
// name field, the layout button with the pop-up's four and nine windows,
// and Save.
QPoint taskTreeGroup() { return QPoint(517, 185); }
QPoint taskEditor() { return QPoint(900, 450); }
// A point of the editor's first window clear of its label and borders.
QPoint taskEditorGround() { return QPoint(760, 300); }
QPoint taskName() { return QPoint(849, 187); }
QPoint taskLayoutButton() { return QPoint(1433, 187); }
QPoint layoutFour() { return QPoint(1276, 240); }
QPoint layoutNine() { return QPoint(1394, 240); }
QPoint taskSave() { return QPoint(1428, 855); }
// The first line of the label (the channel's name) of window n of the
// editor's first row in the layout of sixteen windows (200 x 152 pixels
// from 680, 224).
QRect editorLabel(int n) { return QRect(700 + 200 * n, 282, 160, 17); }
// The light text of a window's label line, cut to the text itself, so that
// names are compared wherever in their window they are centred.
QImage labelText(const QImage& screen, int window) {
  const QRect area = editorLabel(window);
  QRect text;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(screen.pixel(x, y)) > 128) text |= QRect(x, y, 1, 1);
    }
  }
  return text.isEmpty() ? QImage() : screen.copy(text);
}
// How many pixels of two texts differ (light or not), laid over each other
// at their top left corners. A name drawn at the same place reads the same
// to the pixel; the names of two channels differ in a digit.
int textDistance(const QImage& a, const QImage& b) {
  const auto light = [](const QImage& image, int x, int y) {
    return x < image.width() && y < image.height() && qGray(image.pixel(x, y)) > 128;
  };
  int distance = 0;
  for (int y = 0; y < qMax(a.height(), b.height()); ++y) {
    for (int x = 0; x < qMax(a.width(), b.width()); ++x) distance += light(a, x, y) != light(b, x, y) ? 1 : 0;
  }
  return distance;
}
// The live view's tour chooser and tour button.
QPoint tourChooser() { return QPoint(566, 994); }
QPoint tourButton() { return QPoint(640, 994); }

const QColor kEditorGround(18, 27, 35);
const QColor kAddTilePlate(0xe4, 0xed, 0xf3);
constexpr int kDwellMs = 10000;

// A point of the add tile's plate beside its cross.
bool tourPageShown(const QImage& screen) { return Journey::near(screen.pixel(440, 160), kAddTilePlate, 12); }
bool taskDialogShown(const QImage& screen) { return Journey::near(screen.pixel(taskEditorGround()), kEditorGround, 12); }

// Whether the grid shows the border between the cells of a columns x
// columns layout: a light vertical line at its first column's right edge.
bool gridLines(const QImage& screen, int columns) {
  const QRect grid = road::gridRect();
  const int x0 = grid.left() + grid.width() / columns;
  for (int x = x0 - 3; x <= x0 + 3; ++x) {
    int light = 0, samples = 0;
    for (int y = grid.top() + 10; y < grid.bottom() - 10; y += 8) {
      ++samples;
      if (Journey::near(screen.pixel(x, y), QColor(245, 247, 248), 30)) ++light;
    }
    if (light * 10 >= samples * 9) return true;
  }
  return false;
}

// The grid of columns x columns whose first count cells show channel 0 to
// count - 1 each.
bool gridShows(const QImage& screen, const devsim::DevSimServer& sim, int columns, int count) {
  return wrongCells(screen, sim, columns, count).isEmpty();
}

// The home page, then the tour settings page from its tile.
QString openTourPage(Journey& journey, const QString& step) {
  return road::openFromHome(journey, road::HomeTile::Tour, step + QStringLiteral("_home"), step, kJourneyDeadlineMs,
                            tourPageShown);
}

// A task of the current plan through the task dialog: the device's group
// dragged into the editor (its first two windows swapped and swapped back
// when asked), the layout chosen, the name typed, saved.
QString addTask(Journey& journey, const ClientHome& h, const QString& step, const QString& name, QPoint layout,
                int tasksBefore, bool swapFirstWindows) {
  journey.click(addTaskTile());
  if (!journey.waitForScreen(step + QStringLiteral("_dialog"), taskDialogShown, kJourneyDeadlineMs))
    return QStringLiteral("no task dialog");
  const QRect editor(QPoint(690, 240), QSize(780, 580));
  QImage before = journey.grab();
  dragInSteps(journey, taskTreeGroup(), taskEditor());
  if (!journey.waitForScreen(step + QStringLiteral("_group_dropped"),
                             [&](const QImage& screen) { return areaChanged(before, screen, editor); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the group dropped into the editor filled no window");
  if (swapFirstWindows) {
    // Window 0 dragged onto window 1 swaps their channels; dragged back, it
    // swaps them again.
    const QImage placed = journey.grab();
    const QImage first = labelText(placed, 0), second = labelText(placed, 1);
    if (first.isNull() || second.isNull() || textDistance(first, second) == 0)
      return QStringLiteral("the first two windows show no distinct labels");
    dragInSteps(journey, editorLabel(0).center(), editorLabel(1).center());
    if (!journey.waitForScreen(step + QStringLiteral("_swapped"), [&](const QImage& screen) {
          // Each window's name changed (a name drawn in another window may
          // fall half a pixel aside, so each is compared where it was).
          return textDistance(labelText(screen, 0), first) > 0 && textDistance(labelText(screen, 1), second) > 0;
        }, kJourneyDeadlineMs))
      return QStringLiteral("the windows were not swapped");
    dragInSteps(journey, editorLabel(1).center(), editorLabel(0).center());
    if (!journey.waitForScreen(step + QStringLiteral("_swapped_back"), [&](const QImage& screen) {
          return textDistance(labelText(screen, 0), first) == 0 && textDistance(labelText(screen, 1), second) == 0;
        }, kJourneyDeadlineMs))
      return QStringLiteral("the windows were not swapped back");
  }
  before = journey.grab();
  journey.click(taskLayoutButton());
  const QRect menu(layoutFour() - QPoint(20, 20), QSize(160, 40));
  if (!journey.waitForScreen(step + QStringLiteral("_layout_menu"),
                             [&](const QImage& screen) { return areaChanged(before, screen, menu); },
                             kJourneyDeadlineMs))
    return QStringLiteral("no layout pop-up");
  before = journey.grab();
  journey.click(layout);
  if (!journey.waitForScreen(step + QStringLiteral("_layout"),
                             [&](const QImage& screen) { return areaChanged(before, screen, editor); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the editor kept its layout");
  if (!journey.clickForKeyboard(taskName(), kJourneyDeadlineMs)) return QStringLiteral("the name field took no keys");
  journey.type(name);
  journey.screenshot(step + QStringLiteral("_filled"));
  journey.click(taskSave());
  if (!waitUntil([&] {
        return homeDbValue(h, QStringLiteral("SELECT count(*) FROM TView WHERE CruisePlanID = (SELECT ID FROM "
                                             "TCruisePlan WHERE Name = 'Rounds')")) ==
               QString::number(tasksBefore + 1);
      }, kJourneyDeadlineMs))
    return QStringLiteral("the task was not stored");
  if (!journey.waitForScreen(step, [](const QImage& screen) { return !taskDialogShown(screen); }, kJourneyDeadlineMs))
    return QStringLiteral("the task dialog stayed open");
  return {};
}

// The live view from its home tile, the second plan of the chooser chosen
// and its tour started; the time of the start.
QString startTour(Journey& journey, const QString& step, QElapsedTimer& started) {
  const QString why = road::openFromHome(journey, road::HomeTile::LiveView, step + QStringLiteral("_home"),
                                         step + QStringLiteral("_live_view"), kJourneyDeadlineMs,
                                         [](const QImage& screen) { return !road::homePageShown(screen); });
  if (!why.isEmpty()) return why;
  // The chooser's list opens below or above it and holds the keys.
  const QRect chooser(tourChooser() - QPoint(40, 12), QSize(80, 24));
  const QRect around(tourChooser() - QPoint(60, 120), QSize(120, 240));
  QImage before = journey.grab();
  journey.click(tourChooser());
  if (!journey.waitForScreen(step + QStringLiteral("_chooser_open"),
                             [&](const QImage& screen) { return areaChanged(before, screen, around); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the chooser's list did not open");
  journey.key(QStringLiteral("Down"));
  journey.key(QStringLiteral("Return"));
  if (!journey.waitForScreen(step + QStringLiteral("_plan_chosen"),
                             [&](const QImage& screen) { return areaChanged(before, screen, chooser); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the chooser kept its plan");
  journey.click(tourButton());
  started.start();
  journey.moveTo(road::restingPointer());
  return {};
}

TEST(QvclientTour, APlanMadeOnTheTourPageRunsOnTheLiveViewAndComesBack) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  Journey journey("qvclient_tour");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachLiveViewPage(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The tour settings page from its tile: the default plan only.
  why = openTourPage(journey, QStringLiteral("06_tour_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(road::rowHasText(journey.grab(), planRow(0)));
  EXPECT_FALSE(road::rowHasText(journey.grab(), planRow(1)));

  // A plan "Rounds" under a typed name; it becomes the current plan.
  QImage before = journey.grab();
  journey.click(addPlanButton());
  ASSERT_TRUE(journey.waitForScreen("07_name_dialog", [&](const QImage& screen) {
    return areaChanged(before, screen, QRect(nameEdit() - QPoint(60, 10), QSize(120, 20)));
  }, kJourneyDeadlineMs)) << "no name dialog";
  ASSERT_TRUE(journey.clickForKeyboard(nameEdit(), kJourneyDeadlineMs));
  journey.type(QStringLiteral("Rounds"));
  journey.click(nameOk());
  ASSERT_TRUE(journey.waitForScreen("08_plan_added", [](const QImage& screen) {
    return road::rowHasText(screen, planRow(1));
  }, kJourneyDeadlineMs)) << "no row of the new plan";
  EXPECT_TRUE(waitUntil([&] {
    return homeDbValue(h, QStringLiteral("SELECT count(*) FROM TCruisePlan WHERE Name = 'Rounds' AND bDefault = 0")) ==
           QStringLiteral("1");
  }, kJourneyDeadlineMs));

  // Its two tasks: the device's sixteen channels dropped, then four windows
  // kept for the first task and nine for the second.
  why = addTask(journey, h, QStringLiteral("09_task_four"), QStringLiteral("Four"), layoutFour(), 0, true);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = addTask(journey, h, QStringLiteral("10_task_nine"), QStringLiteral("Nine"), layoutNine(), 1, false);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.moveTo(road::restingPointer());
  const QImage tiles = journey.screenshot("11_two_tasks");
  for (int n = 0; n < 2; ++n)
    EXPECT_TRUE(Journey::near(tiles.pixel(taskTile(n)), Qt::white, 6)) << "task tile " << n;
  const QString plan = QStringLiteral("(SELECT ID FROM TCruisePlan WHERE Name = 'Rounds')");
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT group_concat(Name || ':' || ScreenIndex || ':' || Time, ' ') FROM "
                                          "(SELECT * FROM TView WHERE CruisePlanID = %1 ORDER BY ID)")
                               .arg(plan)),
            QStringLiteral("Four:1:10 Nine:4:10"));
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT group_concat(n, ' ') FROM (SELECT count(*) AS n, max(VideoIndex) "
                                          "FROM TViewChannel WHERE ViewID IN (SELECT ID FROM TView WHERE "
                                          "CruisePlanID = %1) GROUP BY ViewID ORDER BY ViewID)")
                               .arg(plan)),
            QStringLiteral("4 9"));

  // The plan in the live view's chooser, its tour started: four windows
  // with channels 0 to 3, after ten seconds nine windows with channels 0 to
  // 8, after ten more the four again.
  QElapsedTimer clock;
  why = startTour(journey, QStringLiteral("12_tour"), clock);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  QImage shot;
  bool nineBeforeFour = false;
  ASSERT_TRUE(journey.waitForScreen("13_tour_four_windows", [&](const QImage& screen) {
    shot = screen;
    nineBeforeFour = nineBeforeFour || gridLines(screen, 3);
    return gridShows(screen, *sim, 2, 4);
  }, kJourneyDeadlineMs)) << "cells not showing their channel: " << wrongCells(shot, *sim, 2, 4).size();
  // Screenshots follow each other: the four pictures were seen before any
  // screenshot showed the second task, so within the first task's dwell.
  EXPECT_FALSE(nineBeforeFour) << "the first task's pictures within its dwell";
  const qint64 fourShownMs = clock.elapsed();
  ASSERT_TRUE(journey.waitForScreen("14_tour_nine_layout", [](const QImage& screen) { return gridLines(screen, 3); },
                                    kJourneyDeadlineMs))
      << "the grid never turned to nine windows";
  const qint64 nineLayoutMs = clock.elapsed();
  ASSERT_TRUE(journey.waitForScreen("15_tour_nine_windows", [&](const QImage& screen) {
    shot = screen;
    return gridShows(screen, *sim, 3, 9);
  }, kJourneyDeadlineMs)) << "cells not showing their channel: " << wrongCells(shot, *sim, 3, 9).size();
  ASSERT_TRUE(journey.waitForScreen("16_tour_four_again", [](const QImage& screen) {
    return gridLines(screen, 2) && !gridLines(screen, 3);
  }, kJourneyDeadlineMs)) << "the tour did not go round";
  const qint64 fourAgainMs = clock.elapsed();
  std::printf("tour: four windows shown at %lld ms, nine windows at %lld ms, four again at %lld ms\n",
              static_cast<long long>(fourShownMs), static_cast<long long>(nineLayoutMs),
              static_cast<long long>(fourAgainMs));
  // Screenshots are taken one after the other: a change is seen late,
  // never early, so only its earliest time is a check here (a loaded
  // machine sees it later; how late the tour itself turns is the tour
  // benchmark's figure). The clock started when the click's tool ended,
  // which on a loaded machine may follow the click by a moment, and the
  // tour's timer may end a dwell up to 5 % early.
  constexpr int kClickLagMs = 1000;
  EXPECT_LT(fourShownMs, nineLayoutMs);
  EXPECT_GE(nineLayoutMs, kDwellMs - kClickLagMs) << "the first task kept for its dwell";
  EXPECT_GE(fourAgainMs, 2 * kDwellMs - kClickLagMs) << "the second task kept for its dwell";

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs));

  // A new start: the plan and its two tasks are on the tour page again, and
  // its tour runs again from the live view.
  Journey again("qvclient_tour_restart");
  ASSERT_TRUE(again.ready()) << again.error().toStdString();
  ASSERT_TRUE(again.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(again.waitForWindow("qvclient", kJourneyDeadlineMs), 0ul);
  ASSERT_TRUE(again.waitForScreen("01_main_window", road::mainWindowShown, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  why = openTourPage(again, QStringLiteral("02_tour_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(road::rowHasText(again.grab(), planRow(1))) << "the plan's row";
  before = again.grab();
  again.click(planRow(1));
  ASSERT_TRUE(again.waitForScreen("03_plan_shown", [&](const QImage& screen) {
    return Journey::near(screen.pixel(taskTile(1)), Qt::white, 6);
  }, kJourneyDeadlineMs)) << "the plan's task tiles";
  why = startTour(again, QStringLiteral("04_tour"), clock);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(again.waitForScreen("05_tour_four_windows", [&](const QImage& screen) {
    shot = screen;
    return gridLines(screen, 2) && !gridLines(screen, 3) && gridShows(screen, *sim, 2, 4);
  }, kJourneyDeadlineMs)) << "cells not showing their channel: " << wrongCells(shot, *sim, 2, 4).size();
  EXPECT_TRUE(again.waitForScreen("06_tour_nine_windows", [&](const QImage& screen) {
    shot = screen;
    return gridShows(screen, *sim, 3, 9);
  }, kJourneyDeadlineMs)) << "cells not showing their channel: " << wrongCells(shot, *sim, 3, 9).size();
  why = road::closeProgram(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_EQ(homeDbValue(h, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

}  // namespace
}  // namespace qvtest
