/*
 * Drives recording through the program's local-record pages by clicking fixed screen points, and
 * checks the outcome in screenshots, the database and the recorded files. For a schedule,
 * openSchedulePage, markHalfHours and tickChannelsAndSave follow each other, and
 * scheduleChannelsNow chains them for the current time. For a manual recording, startRecording
 * clicks Start Record and recordAndStop then watches the files grow and close. The steps share no
 * variables, only the screen the previous one left, so their order matters.
 */
#include "app/journeys/RecordRoad.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <functional>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "localrecord/plans/QVRecordSlots.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace road {

// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint managerTab() { return QPoint(68, 75); }
QPoint scheduleTab() { return QPoint(200, 75); }
QPoint pathDialogTitle() { return QPoint(659, 348); }
QPoint pathDialogSave() { return QPoint(1397, 389); }
QPoint pathDialogBox(int row) { return QPoint(465, 441 + 31 * row); }
// Blue has to be high and red low at once: a white or light grey page fails on red, and dark text
// fails on blue.
bool pathDialogShown(const QImage& screen) {
  const QColor title = screen.pixelColor(pathDialogTitle());
  return title.blue() > 150 && title.red() < 80;
}
QPoint strategyRow() { return QPoint(249, 112); }
QPoint channelBox(int n) { return QPoint(84, 165 + 26 * n); }
QPoint channelName(int n) { return QPoint(180, 165 + 26 * n); }
QPoint groupBox() { return QPoint(65, 139); }

// The week grid's board: its first major line, its top line and its last
// lines; cell (day, slot) in between.
constexpr int kBoardLeft = 469, kBoardTop = 180, kBoardRight = 1904, kBoardBottom = 366;
// The half added to each index aims at the middle of the cell, away from the grid lines. A slot is
// 1435 / 48, about 29.9 pixels wide, so the division comes after the multiplication to keep
// rounding from adding up: cell(3, 25) is (1231, 273).
QPoint cell(int day, int slot) {
  return QPoint(kBoardLeft + int((slot + 0.5) * (kBoardRight - kBoardLeft) / 48.0),
                kBoardTop + int((day + 0.5) * (kBoardBottom - kBoardTop) / 7.0));
}
// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets the journeys link to this one.
const QColor kNormalCell(0, 150, 30);
QPoint scheduleSaveButton() { return QPoint(1855, 392); }
QPoint holderRow(int n) { return QPoint(908, 458 + 30 * n); }

bool schedulePageShown(const QImage& screen) {
  // The grid's first major line, and the strategy's name in its row.
  return qGray(screen.pixel(kBoardLeft, kBoardTop + 10)) < 150 && rowHasText(screen, strategyRow());
}

// The record manager page: below the path table, the channel table; the
// buttons at the foot of the page on the right.
QPoint recordRowBox(int row) { return QPoint(18, 591 + 31 * row); }
QPoint recordRowName(int row) { return QPoint(300, 591 + 31 * row); }
// Starts 10 pixels above the row's middle and is 20 high, so it stays within the 31 pixels of its
// own row.
QRect recordRowState(int row) { return QRect(853, 581 + 31 * row, 200, 20); }
QPoint startRecordButton() { return QPoint(1685, 1031); }
QPoint stopRecordButton() { return QPoint(1790, 1031); }
// The notice toast in the bottom right corner, over the buttons while it shows.
bool noticeToastShown(const QImage& screen) {
  const QColor bar = screen.pixelColor(1860, 928);
  return bar.blue() > 150 && bar.red() < 80;
}

// The day indexes the table directly and must be 0 (Sunday) to 6.
QString HalfHour::column() const {
  static const char* const kColumns[] = {"SundayPlan",   "MondayPlan", "TuesdayPlan", "WednesdayPlan",
                                         "ThursdayPlan", "FridayPlan", "SaturdayPlan"};
  return QString::fromLatin1(kColumns[day]);
}

// Counts in half-hours of the week so that both the day and the week roll over: day 2 slot 47
// becomes 144, which is day 3 slot 0, and Saturday's last, day 6 slot 47, becomes 336 % 336 = 0,
// Sunday's first.
HalfHour HalfHour::next() const {
  const int n = (day * 48 + slot + 1) % (7 * 48);
  return {n / 48, n % 48};
}

HalfHour halfHourOf(const QDateTime& at) {
  const int slot = QVRecordSlots::slotOfWallTime(at);
  return {slot / 48, slot % 48};
}

QString openSchedulePage(Journey& journey, const QString& step, int channelRows, int deadlineMs,
                         const QList<int>& pathRows) {
  const QString why = openFromHome(journey, HomeTile::LocalRecord, step + QStringLiteral("_home"),
                                   step + QStringLiteral("_path_dialog"), deadlineMs, [](const QImage& screen) {
                                     return pathDialogShown(screen) || rowHasText(screen, scheduleTab());
                                   });
  if (!why.isEmpty()) return why;
  // The tile leads either to the dialog or straight to the tab, and the wait above accepts both.
  // Without the dialog, pathRows is not used.
  if (pathDialogShown(journey.grab())) {
    for (int row : pathRows)
      if (!tickBox(journey, pathDialogBox(row), step + QStringLiteral("_path_%1_ticked").arg(row), deadlineMs))
        return QStringLiteral("record path %1 not ticked").arg(row);
    journey.click(pathDialogSave());
  }
  if (!journey.waitForScreen(step + QStringLiteral("_manager"),
                             [](const QImage& screen) { return rowHasText(screen, scheduleTab()); }, deadlineMs))
    return QStringLiteral("the tile did not lead to the local-record tab");
  journey.click(scheduleTab());
  // The last channel is looked for as well as the first, so a tree still filling does not pass.
  // channelRows must be at least 1.
  if (!journey.waitForScreen(step, [channelRows](const QImage& screen) {
        return schedulePageShown(screen) && rowHasText(screen, channelName(0)) &&
               rowHasText(screen, channelName(channelRows - 1));
      }, deadlineMs))
    return QStringLiteral("the tile did not lead to the schedule page with the device's channels");
  return {};
}

// Each click toggles its cell, so the half-hours must be distinct and unmarked beforehand; one
// that is already marked would be cleared. Nothing is stored yet: the click on Save comes in
// tickChannelsAndSave.
QString markHalfHours(Journey& journey, const QList<HalfHour>& halfHours, const QString& step, int deadlineMs) {
  for (const HalfHour& half : halfHours) {
    const QPoint at = cell(half.day, half.slot);
    journey.click(at);
    if (!journey.waitForScreen(step, [at](const QImage& screen) { return Journey::near(screen.pixel(at), kNormalCell); },
                               deadlineMs))
      return QStringLiteral("half-hour %1 of day %2 not marked").arg(half.slot).arg(half.day);
  }
  return {};
}

QString tickChannelsAndSave(Journey& journey, const QList<int>& channels, const QString& step, int deadlineMs,
                            Ticking by) {
  if (by == Ticking::ByGroup) {
    // The boxes are captured before the click, as the wait compares against them. It proves that
    // every listed box changed, not that it is ticked, so the boxes have to start unticked.
    const QImage grabbed = journey.grab();
    QList<QImage> before;
    for (int n : channels) before << boxOf(grabbed, channelBox(n));
    journey.click(groupBox());
    if (!journey.waitForScreen(step + QStringLiteral("_channels_ticked"), [&](const QImage& screen) {
          for (int i = 0; i < channels.size(); ++i)
            if (boxOf(screen, channelBox(channels.at(i))) == before.at(i)) return false;
          return true;
        }, deadlineMs))
      return QStringLiteral("the group's box did not tick its channels");
  } else {
    for (int n : channels)
      if (!tickBox(journey, channelBox(n), step + QStringLiteral("_channel_%1_ticked").arg(n), deadlineMs))
        return QStringLiteral("channel %1 not ticked").arg(n);
  }
  journey.moveTo(scheduleSaveButton());
  journey.click(scheduleSaveButton());
  return {};
}

QString scheduleChannelsNow(Journey& journey, const QString& dbFile, int channels, int deadlineMs) {
  const QString opened = openSchedulePage(journey, QStringLiteral("02_schedule_page"), kRoadChannels, deadlineMs, {0});
  if (!opened.isEmpty()) return opened;
  const HalfHour now = halfHourOf(QDateTime::currentDateTime());
  // Marking the next half-hour too keeps the plan in force when the clock passes a boundary during
  // the steps: at 10:29 on a Monday these are slots 20 and 21 of day 1.
  const QString marked = markHalfHours(journey, {now, now.next()}, QStringLiteral("03_half_hours_marked"), deadlineMs);
  if (!marked.isEmpty()) return marked;
  QList<int> ticked;
  for (int n = 0; n < channels; ++n) ticked << n;
  const QString saved = tickChannelsAndSave(journey, ticked, QStringLiteral("04"), deadlineMs);
  if (!saved.isEmpty()) return saved;
  const QString holders = QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule");
  // The count is of the whole table, so plans already held by other channels would keep it from
  // matching.
  if (!waitUntil([&] { return sqlite3Value(dbFile, holders) == QString::number(channels); }, deadlineMs))
    return QStringLiteral("the plans of %1 channels were not saved: %2").arg(channels).arg(sqlite3Value(dbFile, holders));
  return {};
}

QString startRecording(Journey& journey, const QString& step, int rows, int deadlineMs) {
  journey.click(managerTab());
  // Text in the last expected row and none in the one after it pins the list to exactly this many
  // channels; rows must be at least 1.
  if (!journey.waitForScreen(step, [rows](const QImage& screen) {
        return rowHasText(screen, recordRowName(rows - 1)) && !rowHasText(screen, recordRowName(rows));
      }, deadlineMs))
    return QStringLiteral("the record manager page does not list %1 channels").arg(rows);
  for (int row = 0; row < rows; ++row)
    if (!tickBox(journey, recordRowBox(row), step + QStringLiteral("_row_%1_ticked").arg(row), deadlineMs))
      return QStringLiteral("channel row %1 not ticked").arg(row);
  // A notice of an earlier step covers the buttons until it goes.
  if (!journey.waitForScreen(step + QStringLiteral("_ticked"), [](const QImage& screen) { return !noticeToastShown(screen); },
                             deadlineMs))
    return QStringLiteral("a notice still covers the buttons");
  journey.click(startRecordButton());
  return {};
}

QList<IndexedFile> indexedFiles(const QString& dbFile, const QDate& day) {
  const QString table = QVRecordIndexNames::tableOfDay(day);
  // IFNULL keeps a file without an end time in the result, since joining a NULL with || makes the
  // whole line NULL.
  const SqliteResult rows = sqlite3(
      dbFile, QStringLiteral("SELECT ID || '|' || ChannelId || '|' || filePath || '|' || IFNULL(StartTime, '') || '|' || "
                             "IFNULL(EndTime, '') FROM %1 ORDER BY ID").arg(table));
  QList<IndexedFile> files;
  if (rows.exitCode != 0) return files;
  for (const QString& line : rows.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList f = line.split(QLatin1Char('|'));
    // An empty end time still counts as a field, so open files have five. A path containing the
    // separator gives more, and its row is left out.
    if (f.size() != 5) continue;
    files.append({f[0].toLongLong(), f[1].toULongLong(), f[2], QVRecordIndexNames::readTime(f[3]),
                  QVRecordIndexNames::readTime(f[4])});
  }
  return files;
}

QString recordAndStop(Journey& journey, const QString& dbFile, int files, int seconds, int firstStep,
                      QList<IndexedFile>& rows, int deadlineMs) {
  // The day is fixed once, so both waits read the same table even if midnight passes while
  // recording.
  const QDate today = QDate::currentDate();
  const auto step = [firstStep](int n, const char* name) {
    return QStringLiteral("%1_%2").arg(firstStep + n, 2, 10, QLatin1Char('0')).arg(QLatin1String(name));
  };
  // Reads the index afresh on every poll into the caller's rows, which therefore hold the last
  // reading on failure too. The number of rows must match exactly: a surplus file fails the check
  // just as a missing one does.
  const auto each = [&](const std::function<bool(const IndexedFile&)>& holds) {
    rows = indexedFiles(dbFile, today);
    if (rows.size() != files) return false;
    for (const IndexedFile& f : rows)
      if (!holds(f)) return false;
    return true;
  };
  if (!waitUntil([&] { return each([](const IndexedFile& f) { return QFileInfo(f.path).size() > 0; }); }, deadlineMs))
    return QStringLiteral("indexed files: %1 of %2 growing").arg(rows.size()).arg(files);
  journey.screenshot(step(0, "recording"));
  // The operator lets it record.
  QElapsedTimer recording;
  recording.start();
  // Serves as a timed pause: the condition is the elapsed time itself, and the 5 extra seconds
  // keep the wait's own deadline from ending it early.
  waitUntil([&] { return recording.elapsed() >= seconds * 1000; }, seconds * 1000 + 5000);
  journey.click(stopRecordButton());
  // An end time in the index is the sign that a file was closed, so success means every row has
  // one.
  if (!waitUntil([&] { return each([](const IndexedFile& f) { return f.end.isValid(); }); }, deadlineMs))
    return QStringLiteral("Stop Record did not close the %1 files").arg(files);
  journey.screenshot(step(1, "stopped"));
  return {};
}

}  // namespace road
}  // namespace qvtest
