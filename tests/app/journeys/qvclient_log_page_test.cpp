// The Log page of the real program qvclient, on a virtual X server with a
// temporary home (an administrator who logs in by himself, the device
// simulator stored as a device) reached from its home tile: a search of the
// operation log's group entries finds the 65 seeded, shown 30 a page on 3 pages (the third of 5 rows); the backup of the
// result, named in the save dialog, is a spreadsheet of the header and 65
// rows, read back with openpyxl; the device's own log searched on the device
// tab (the simulator answers in two chunks) shows its entries newest first,
// as its backup shows. Screenshots of each step are kept under
// artifacts/qvclient_log_page/.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/ClearOfMidnight.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/XlsxReadBack.h"

namespace qvtest {
namespace {

// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint logTypeCombo() { return QPoint(1117, 100); }
// The second choice of the open log type list (operation log), and the
// third of the operation log's sub-types (group).
QPoint operationLogChoice() { return QPoint(1010, 126); }
QPoint subTypeCombo() { return QPoint(1117, 127); }
QPoint groupChoice() { return QPoint(988, 178); }
QPoint searchButton() { return QPoint(1385, 127); }
QPoint backupButton() { return QPoint(1597, 127); }
QPoint nextPageButton() { return QPoint(1886, 1034); }
// The field of the page number shown (the pages' rows look alike).
QRect pageField() { return QRect(1810, 1022, 50, 24); }
QPoint deviceTab() { return QPoint(32, 258); }
QPoint firstDevice() { return QPoint(200, 155); }
// The details column of a row of the table, and its first column (the
// group, or the device of a device's log).
QPoint tableRow(int row) { return QPoint(1000, 178 + 28 * row); }
QPoint firstColumnOfRow(int row) { return QPoint(505, 178 + 28 * row); }
// The file name field of the save dialog.
QPoint fileNameField() { return QPoint(949, 653); }

// The number of the table's first rows that show text.
int rowsShown(const QImage& screen) {
  int rows = 0;
  while (rows < 31 && road::rowHasText(screen, tableRow(rows))) ++rows;
  return rows;
}

// A device whose log the client may search (its administrator's right to
// it, bit 4, and the device's flag), which holds three entries of today
// (UTC) besides the login of the client, which the simulator adds.
std::string logSimConfig(const QDate& day) {
  const std::string date = day.toString(Qt::ISODate).toStdString();
  return roadSimConfig(4) + "user_set_right = 0xFFFFFFFF\n[devinfo]\nu8@286 = 1\n[device_log]\nentry = " + date + " 00:00:01 2 1 0\nentry = " + date +
         " 00:00:03 3 2\nentry = " + date + " 00:00:02 1 2\n";
}

// The backup of what the table shows: the save dialog filled with the name,
// the file waited for and read back.
XlsxReadBack backUp(Journey& journey, const QString& folder, const QString& name, const QString& step) {
  const QImage before = journey.grab();
  journey.click(backupButton());
  if (!journey.waitForScreen(step + QStringLiteral("a_save_dialog"), [&](const QImage& screen) {
        return screen.copy(760, 400, 400, 280) != before.copy(760, 400, 400, 280);
      }, kJourneyDeadlineMs))
    return XlsxReadBack{false, QStringLiteral("no save dialog"), {}, false};
  journey.clickForKeyboard(fileNameField(), kJourneyDeadlineMs);
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(name);
  journey.screenshot(step + QStringLiteral("b_file_named"));
  journey.key(QStringLiteral("Return"));
  const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".xlsx");
  if (!waitUntil([&] { return QFileInfo::exists(file); }, kJourneyDeadlineMs))
    return XlsxReadBack{false, QStringLiteral("no file ") + file, {}, false};
  journey.screenshot(step + QStringLiteral("c_saved"));
  return readXlsx(file);
}

TEST(QvclientLogPage, OperationsArePagedAndBackedUpAndTheDeviceLogIsShownNewestFirst) {
  WaitClearOfMidnight(300);
  ClientHome h;
  const QDate today = QDate::currentDate();
  std::string error;
  auto sim = devsim::StartDevSimFromText(logSimConfig(QDateTime::currentDateTimeUtc().date()), "127.0.0.1", 900000,
                                         error);
  ASSERT_TRUE(sim) << error;
  const QString seeded =
      seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  // 65 group operations of today, past midnight (the program's own entries
  // are of other types: its channels added, the search).
  QString rows;
  for (int i = 0; i < 65; ++i)
    rows += QStringLiteral("INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content, UserName) "
                           "VALUES(1, '%1 00:%2:%3', 2, 2, 'admin');")
                .arg(today.toString(Qt::ISODate))
                .arg(i / 60, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0'));
  const SqliteResult inserted = sqlite3(h.db, rows);
  ASSERT_EQ(inserted.exitCode, 0) << inserted.err.toStdString();

  Journey journey("qvclient_log_page");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(journey.waitForWindow(QStringLiteral("qvclient"), kJourneyDeadlineMs), 0ul);
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("01_main_window"), road::mainWindowShown, kJourneyDeadlineMs));
  const QString opened = road::openFromHome(journey, road::HomeTile::Log, QStringLiteral("02_home_page"),
                                            QStringLiteral("03_log_page"), kJourneyDeadlineMs);
  ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("03_log_page_shown"),
                                    [](const QImage& screen) { return !road::homePageShown(screen); },
                                    kJourneyDeadlineMs))
      << "the home tile did not lead to the Log page";

  // The operation log's group entries searched: 30 rows, then 30, then 5.
  ASSERT_TRUE(journey.click(logTypeCombo()));
  journey.screenshot(QStringLiteral("04_log_types"));
  ASSERT_TRUE(journey.click(operationLogChoice()));
  ASSERT_TRUE(journey.click(subTypeCombo()));
  journey.screenshot(QStringLiteral("04b_sub_types"));
  ASSERT_TRUE(journey.click(groupChoice()));
  ASSERT_TRUE(journey.click(searchButton()));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("05_page_1"), [](const QImage& screen) {
    return rowsShown(screen) == 30;
  }, kJourneyDeadlineMs)) << "page 1 shows " << rowsShown(journey.grab()) << " rows";
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT count(*) FROM TOperationLog WHERE LogType = 2 AND HappenTime >= '%1'")
                               .arg(today.toString(Qt::ISODate))),
            "65");
  const int expected[] = {30, 5};
  for (int page = 2; page <= 3; ++page) {
    const QImage before = journey.grab();
    ASSERT_TRUE(journey.click(nextPageButton()));
    const int want = expected[page - 2];
    EXPECT_TRUE(journey.waitForScreen(QStringLiteral("06_page_%1").arg(page), [&](const QImage& screen) {
      return screen.copy(pageField()) != before.copy(pageField()) && rowsShown(screen) == want;
    }, kJourneyDeadlineMs)) << "page " << page << " shows " << rowsShown(journey.grab()) << " rows";
  }
  // There is no fourth page: the next button leaves the third as it is.
  const QImage third = journey.grab();
  ASSERT_TRUE(journey.click(nextPageButton()));
  EXPECT_EQ(rowsShown(journey.screenshot(QStringLiteral("07_no_page_4"))), 5);
  EXPECT_EQ(third.copy(400, 150, 1500, 850), journey.grab().copy(400, 150, 1500, 850));

  // The whole result backed up, not only the page shown.
  const XlsxReadBack operations = backUp(journey, h.home.root, QStringLiteral("Operations"), QStringLiteral("08"));
  ASSERT_TRUE(operations.ok) << operations.error.toStdString();
  EXPECT_EQ(operations.rowCount(), 66);
  ASSERT_EQ(operations.sheets.size(), 1);
  EXPECT_EQ(operations.sheets.at(0).rows.at(0).at(0).value, QStringLiteral("Group Name"));
  EXPECT_FALSE(operations.formulas);

  // The device's own log on the device tab: the simulator chosen, searched.
  ASSERT_TRUE(journey.click(deviceTab()));
  journey.screenshot(QStringLiteral("09_device_tab"));
  ASSERT_TRUE(journey.click(firstDevice()));
  journey.screenshot(QStringLiteral("10_device_chosen"));
  ASSERT_TRUE(journey.click(searchButton()));
  // The group entries have no group; the device's entries name the device.
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("11_device_log"), [](const QImage& screen) {
    return road::rowHasText(screen, firstColumnOfRow(0)) && rowsShown(screen) >= 4;
  }, kJourneyDeadlineMs)) << "the device log shows " << rowsShown(journey.grab()) << " rows";
  const XlsxReadBack device = backUp(journey, h.home.root, QStringLiteral("Device"), QStringLiteral("12"));
  ASSERT_TRUE(device.ok) << device.error.toStdString();
  ASSERT_EQ(device.sheets.size(), 1);
  const auto& table = device.sheets.at(0).rows;
  ASSERT_GE(table.size(), 5) << "the header, the three entries and the client's login";
  QStringList times;
  for (int i = 1; i < table.size(); ++i) times << table.at(i).at(3).value;
  QStringList newestFirst = times;
  std::sort(newestFirst.begin(), newestFirst.end(), std::greater<QString>());
  EXPECT_EQ(times, newestFirst) << times.join(QStringLiteral(", ")).toStdString();
  // The oldest, last: the alarm entry of the first channel, a second past
  // midnight (the client's login, logged by the device as it comes, is later
  // at any hour of the day).
  EXPECT_EQ(table.last().at(1).value, QStringLiteral("CH1"));
  EXPECT_EQ(table.last().at(0).value, QStringLiteral("Simulator"));

  const QString why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
