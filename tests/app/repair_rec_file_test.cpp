// The start-up repair of the local record-file index over a real database:
// which rows of the newest day table are candidates, and that rows whose
// files cannot be read keep their empty times while the repair still ends
// (checked with the sqlite3 command line).
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "localrecord/repairRecFile.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// Runs the statements inside one sendSqlexec callback. `all` is captured by reference and returned
// right after the call, so this counts on the callback having run before sendSqlexec returns.
bool run(DataBaseWrap* db, const QStringList& statements) {
  bool all = true;
  db->sendSqlexec([&](QSqlQuery*, bool ok) {
    qvDataBase base;
    all = ok;
    // execSql stands before `&& all`, so a failed statement does not stop the later ones; the
    // result is still false once one has failed.
    for (const QString& sql : statements) all = base.execSql(sql) && all;
  });
  return all;
}

// The day becomes the end of the table's name. StartTime and EndTime are plain TEXT without NOT
// NULL, so a row can hold either '' or NULL as its empty time.
QString dayTable(const char* day) {
  return QStringLiteral(
             "CREATE TABLE TLocalRecordFileInfo_%1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
             "ChannelId INTEGER, filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER)")
      .arg(QLatin1String(day));
}

// The content is a run of 'x', so the file has a chosen size and name but no times to read. If it
// cannot be opened, the path is returned all the same.
QString writeFile(const TempDir& dir, const std::string& name, int bytes) {
  const QString path = QString::fromStdString(dir.file(name));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(bytes, 'x'));
  return path;
}

// With nothing to repair the end signal must still come, or a listener would wait on. The spies
// are made before the call so that a signal sent during it is caught.
TEST(RepairRecFile, NoDayTableEndsAtOnceWithoutCount) {
  TestDatabase db;
  repairRecFile repair(nullptr, db.wrap());
  QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
  QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
  repair.repairLocalRecFiles();
  ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
  EXPECT_TRUE(count.isEmpty());
}

// Each file but the two unreadable ones differs from a candidate in one point: times present, size
// of 102400 bytes, a short last name part, an older table, or no file on disk. The prefixes a_ to
// g_ keep the paths distinct and leave the part after the last underscore unchanged.
TEST(RepairRecFile, CandidatesOfTheNewestDayTableOnly) {
  TempDir dir;
  TestDatabase db;
  const QString ownName = "ch1_20261214101010000001.mp4";  // our own recording: last part over 16 letters
  const QString unreadable1 = writeFile(dir, "a_" + ownName.toStdString(), 200000);
  const QString unreadable2 = writeFile(dir, "b_" + ownName.toStdString(), 200000);
  const QString timed = writeFile(dir, "c_" + ownName.toStdString(), 200000);
  const QString small = writeFile(dir, "d_" + ownName.toStdString(), 102400);
  const QString vendor = writeFile(dir, "e_20261214_hik.mp4", 200000);
  const QString older = writeFile(dir, "f_" + ownName.toStdString(), 200000);
  const QString missing = QString::fromStdString(dir.file("g_" + ownName.toStdString()));
  // start and end go in as raw SQL, so the caller passes NULL or a literal with its own quotes;
  // the path is quoted here and must hold no single quote.
  const auto row = [](const QString& table, const QString& path, const char* start, const char* end) {
    return QStringLiteral("INSERT INTO %1 (ChannelId, filePath, StartTime, EndTime) VALUES (1, '%2', %3, %4)")
        .arg(table, path, QLatin1String(start), QLatin1String(end));
  };
  const QString newest = "TLocalRecordFileInfo_20261214";
  const QString old = "TLocalRecordFileInfo_20261201";
  // Six rows go into the newest table and one into the older. Were both tables read, `older` would
  // raise the count from 2 to 3.
  ASSERT_TRUE(run(db.wrap(), {dayTable("20261201"), dayTable("20261214"),
                              row(newest, unreadable1, "''", "''"),
                              row(newest, timed, "'2026-12-14 10:10:10'", "'2026-12-14 10:20:10'"),
                              row(newest, small, "''", "''"), row(newest, vendor, "''", "''"),
                              row(newest, missing, "NULL", "NULL"), row(newest, unreadable2, "'2026-12-14 10:10:10'", "NULL"),
                              row(old, older, "''", "''")}));

  repairRecFile repair(nullptr, db.wrap());
  QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
  QSignalSpy current(&repair, &repairRecFile::repairCurNullFsNumber);
  QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
  repair.repairLocalRecFiles();
  ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
  ASSERT_EQ(count.size(), 1);
  // The two are unreadable1, with both times empty, and unreadable2, whose start is set and whose
  // end is NULL: one empty time is enough.
  EXPECT_EQ(count.first().first().toInt(), 2);
  EXPECT_TRUE(current.isEmpty()) << "neither file holds readable times";
  EXPECT_EQ(done.size(), 1);

  // Draining and stopping come before the sqlite3 command line opens the file, so that the check
  // reads the final state.
  ASSERT_TRUE(drain(db.wrap()));
  db.stop();
  // Rows without readable times stay as they were, files untouched.
  EXPECT_EQ(sqlite3Value(db.path(), "SELECT count(*) FROM " + newest + " WHERE StartTime = '' OR StartTime IS NULL OR EndTime IS NULL OR EndTime = ''"),
            "5");
  // The five rows counted above are the six of the newest table less `timed`; unreadable2 is among
  // them for its NULL end.
  EXPECT_EQ(QFile(unreadable1).size(), 200000);
}

}  // namespace
}  // namespace qvtest
