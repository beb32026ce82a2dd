// The day tables of the local record-file index over a database made from
// the shipped default.db, in Berlin time, read back with sqlite3: table
// names only from real days (a folder or name from outside never reaches a
// statement), bound values, a day table dropped and needed again, time
// updates one by one and in one transaction, deletions, the oldest and
// outdated days, the month search and the day search by overlap (a file
// closed after midnight, a recorder clock that is off, both changes of
// daylight saving time), and the search for rows without times.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "events/EventTypes.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

TEST(RecordIndexNamesTest, OnlyRealDaysNameATable) {
  struct Case {
    const char* path;
    const char* table;
  };
  const Case cases[] = {
      {"/rec/Record/20261215/1_5_cam_20261215100000.rf", "TLocalRecordFileInfo_20261215"},
      {"20261215/a.rf", "TLocalRecordFileInfo_20261215"},
      {"/rec/20240229/a.rf", "TLocalRecordFileInfo_20240229"},
      {"/rec/20230229/a.rf", ""},  // no such day
      {"/rec/2026121/a.rf", ""},
      {"/rec/202612150/a.rf", ""},
      {"/rec/2026-12-15/a.rf", ""},
      {"/rec/2026121x/a.rf", ""},
      {"/rec/20261215; DROP TABLE TDevice/a.rf", ""},
      {"a.rf", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVRecordIndexNames::tableOfPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.table)) << c.path;

  for (const char* name : {"TLocalRecordFileInfo", "TLocalRecordFileInfo_", "TLocalRecordFileInfo_2026121",
                           "TLocalRecordFileInfo_20261215 ", "TLocalRecordFileInfo_20261215;DROP TABLE TDevice",
                           "TLocalRecordFileInfo_20261332", "tlocalrecordfileinfo_20261215", "TDevice"})
    EXPECT_EQ(QVRecordIndexNames::checkedTable(QString::fromUtf8(name)), QString()) << name;
  EXPECT_EQ(QVRecordIndexNames::dayOfTable("TLocalRecordFileInfo_20261215"), QDate(2026, 12, 15));
}

TEST(RecordIndexNamesTest, TimesKeepTheRecordersDigitsAcrossDaylightSavingChanges) {
  // 02:30 on 2026-03-29 does not exist in Berlin; the index keeps it as written.
  for (const char* text : {"20260329 02:30:00", "20261025 02:30:00", "20261231 23:59:59", "20260101 00:00:00"}) {
    const QDateTime time = QVRecordIndexNames::readTime(QString::fromLatin1(text));
    ASSERT_TRUE(time.isValid()) << text;
    EXPECT_EQ(QVRecordIndexNames::timeText(time), QString::fromLatin1(text));
  }
  for (const char* text : {"", "20261215", "2026-12-15 10:00:00", "20261215 25:00:00", "20261215T10:00:00", "unreadable"})
    EXPECT_FALSE(QVRecordIndexNames::readTime(QString::fromLatin1(text)).isValid()) << text;
  EXPECT_EQ(QVRecordIndexNames::timeText(QDateTime()), QString(""));
  // A local time goes in by its digits, not shifted to UTC.
  EXPECT_EQ(QVRecordIndexNames::timeText(localTime(2026, 7, 1, 12, 0)), "20260701 12:00:00");
}

class RecordIndexTableTest : public ::testing::Test {
 protected:
  QString value(const QString& sql) const { return sqlite3Value(db.path(), sql); }
  QStringList rows(const QString& sql) const { return sqlite3(db.path(), sql).rows(); }
  bool run(const QString& sql) const { return sqlite3(db.path(), sql).exitCode == 0; }

  // Indexes a file of the channel in the day folder, with its times (null: unknown).
  QVLocalRecordFileInfo index(const QString& day, const QString& name, quint64 channel, const QDateTime& start = {},
                              const QDateTime& end = {}, int bytes = 200000) {
    QVLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.GroupDevId = 4;
    row.filePath = makeRecordFile(dir, day, name, bytes);
    row.SaveTime = start.isValid() ? start : localTime(2026, 12, 15, 9, 0);
    row.StartTime = start;
    row.EndTime = end;
    EXPECT_TRUE(table.addRecordFile(row)) << name.toStdString();
    return row;
  }
  IndexSearchReceiver::Answer daySearch(quint64 channel, const QDateTime& from, const QDateTime& to) {
    IndexSearchReceiver receiver;
    table.searchRecByDay(channel, from, to, &receiver);
    EXPECT_TRUE(receiver.wait());
    EXPECT_EQ(receiver.answers.size(), 1);
    return receiver.answers.value(0);
  }
  static QStringList names(const QList<QVLocalRecordFileInfo>& files) {
    QStringList out;
    for (const QVLocalRecordFileInfo& f : files) out << f.filePath.section(QLatin1Char('/'), -1);
    return out;
  }

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfoTable table{nullptr, db.wrap()};
};

TEST_F(RecordIndexTableTest, InsertsMakeTheDayTableAndBindEveryValue) {
  const QVLocalRecordFileInfo first = index("20261215", "1_5_it's; cam_20261215100000.rf", 7,
                                            indexTime(2026, 12, 15, 10, 0), QDateTime());
  EXPECT_EQ(first.ID, 1u);
  EXPECT_EQ(first.tableName, "TLocalRecordFileInfo_20261215");
  const QVLocalRecordFileInfo second = index("20261215", "1_5_cam_20261215101000.rf", 8);
  EXPECT_EQ(second.ID, 2u);
  EXPECT_EQ(rows("SELECT GroupDevId, ChannelId, SaveTime, StartTime, quote(EndTime), Factory FROM "
                 "TLocalRecordFileInfo_20261215 ORDER BY ID"),
            (QStringList{"4|7|20261215 10:00:00|20261215 10:00:00|''|0", "4|8|20261215 09:00:00||''|0"}));
  EXPECT_EQ(value("SELECT filePath FROM TLocalRecordFileInfo_20261215 WHERE ID = 1"), first.filePath);

  // A file outside a day folder is not indexed, and no table is made for it.
  QVLocalRecordFileInfo stray;
  stray.filePath = makeRecordFile(dir, "not-a-day", "x.rf");
  EXPECT_FALSE(table.addRecordFile(stray));
  EXPECT_EQ(stray.ID, 0u);
  EXPECT_EQ(table.dayTables(), QStringList{"TLocalRecordFileInfo_20261215"});
}

TEST_F(RecordIndexTableTest, ADayTableDroppedAndNeededAgainIsMadeAgain) {
  index("20261215", "a.rf", 1);
  ASSERT_TRUE(table.delTableByName("TLocalRecordFileInfo_20261215"));
  EXPECT_FALSE(table.isExistingForTableName("TLocalRecordFileInfo_20261215"));
  // The same day again, with no other day in between.
  const QVLocalRecordFileInfo again = index("20261215", "b.rf", 1);
  EXPECT_EQ(again.ID, 1u);
  EXPECT_EQ(value("SELECT count(*) FROM TLocalRecordFileInfo_20261215"), "1");
}

TEST_F(RecordIndexTableTest, TimesAreWrittenOneByOneAndInOneTransaction) {
  const QVLocalRecordFileInfo a = index("20261215", "a.rf", 1);
  const QVLocalRecordFileInfo b = index("20261215", "b.rf", 2);
  const QVLocalRecordFileInfo c = index("20261216", "c.rf", 3);
  EXPECT_TRUE(table.updateRecordFile(
      RecFileInfo{a.tableName, a.ID, indexTime(2026, 12, 15, 10, 0), indexTime(2026, 12, 15, 10, 30)}));
  // Null times go in as empty texts; a row that is not there is no success.
  EXPECT_TRUE(table.updateRecordFile(RecFileInfo{b.tableName, b.ID, {}, {}}));
  EXPECT_FALSE(table.updateRecordFile(RecFileInfo{b.tableName, 99, indexTime(2026, 12, 15, 1, 0), {}}));
  EXPECT_FALSE(table.updateRecordFile(RecFileInfo{"TDevice", 1, indexTime(2026, 12, 15, 1, 0), {}}));
  EXPECT_EQ(rows("SELECT quote(StartTime), quote(EndTime) FROM TLocalRecordFileInfo_20261215 ORDER BY ID"),
            (QStringList{"'20261215 10:00:00'|'20261215 10:30:00'", "''|''"}));

  // A batch over two tables with one bad entry: the others are written.
  const int written = table.updateRecordFile(QList<RecFileInfo>{
      {b.tableName, b.ID, indexTime(2026, 12, 15, 11, 0), indexTime(2026, 12, 15, 11, 30)},
      {"TLocalRecordFileInfo_20261215 ; DROP TABLE TDevice", 1, indexTime(2026, 12, 15, 1, 0), {}},
      {c.tableName, c.ID, indexTime(2026, 12, 15, 23, 50), indexTime(2026, 12, 16, 0, 20)}});
  EXPECT_EQ(written, 2);
  EXPECT_EQ(value("SELECT EndTime FROM TLocalRecordFileInfo_20261216"), "20261216 00:20:00");
  EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'TDevice'"), "1");
  EXPECT_EQ(table.updateRecordFile(QList<RecFileInfo>{}), 0);
}

TEST_F(RecordIndexTableTest, DeletionsTakeExactlyTheRowsAndTablesNamed) {
  for (int i = 1; i <= 12; ++i) index("20261215", QStringLiteral("%1.rf").arg(i), 1);
  EXPECT_FALSE(table.delRecordFileByID("TLocalRecordFileInfo_20261215", {}));
  EXPECT_FALSE(table.delRecordFileByID("TLocalRecordFileInfo_20261214", {1}));
  EXPECT_FALSE(table.delRecordFileByID("TLocalRecordFileInfo_20261215 OR 1=1", {1}));
  EXPECT_TRUE(table.delRecordFileByID("TLocalRecordFileInfo_20261215", {3, 7, 12}));
  EXPECT_EQ(value("SELECT group_concat(ID) FROM TLocalRecordFileInfo_20261215"), "1,2,4,5,6,8,9,10,11");

  QVLocalRecordFileInfo one;
  ASSERT_TRUE(table.getRecordFileByID("TLocalRecordFileInfo_20261215", 5, one));
  EXPECT_TRUE(one.filePath.endsWith("/20261215/5.rf"));
  EXPECT_TRUE(table.delRecordFile(one));
  EXPECT_FALSE(table.getRecordFileByID("TLocalRecordFileInfo_20261215", 5, one));
  EXPECT_EQ(table.getAllRecordFiles(QDate(2026, 12, 15)).size(), 8);
  EXPECT_TRUE(table.getAllRecordFiles(QDate(2026, 12, 14)).isEmpty());

  EXPECT_FALSE(table.delTableByName("TDevice"));
  EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'TDevice'"), "1");
  ASSERT_TRUE(run("INSERT INTO TLocalRecordFileInfo(ID) VALUES(1);"));
  EXPECT_TRUE(table.delAllRecordFiles());
  EXPECT_EQ(value("SELECT count(*) FROM TLocalRecordFileInfo"), "0");
}

TEST_F(RecordIndexTableTest, OldestAndOutdatedDays) {
  QList<QVLocalRecordFileInfo> out;
  EXPECT_EQ(table.getOldestRecordFile(out, 30), QString());
  EXPECT_TRUE(out.isEmpty());

  const QDate today(2026, 12, 17);
  struct Case {
    const char* table;
    int days;
    bool outdated;
    QDate day;
  };
  const Case cases[] = {
      {"TLocalRecordFileInfo_20261117", 30, true, QDate(2026, 11, 17)},
      {"TLocalRecordFileInfo_20261118", 30, false, QDate(2026, 11, 18)},
      {"TLocalRecordFileInfo_20261117", 0, false, QDate(2026, 11, 17)},
      {"TLocalRecordFileInfo_bogus", 1, true, QDate()},
      {"", 30, false, QDate(1999, 1, 1)},
  };
  for (const Case& c : cases) {
    QDate day(1999, 1, 1);
    EXPECT_EQ(QVLocalRecordFileInfoTable::bOutdateTable(day, QString::fromLatin1(c.table), c.days, today), c.outdated)
        << c.table << " " << c.days;
    EXPECT_EQ(day, c.day) << c.table;
  }

  index("20261215", "new.rf", 1);
  index("20200101", "b-old.rf", 1, indexTime(2020, 1, 1, 10, 0), indexTime(2020, 1, 1, 10, 5));
  index("20200101", "a-old.rf", 1, indexTime(2020, 1, 1, 9, 0), indexTime(2020, 1, 1, 9, 5));
  EXPECT_EQ(table.getOldestRecordFile(out, 0), "TLocalRecordFileInfo_20200101");
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(table.getOldestRecordFile(out, 30), "TLocalRecordFileInfo_20200101");
  EXPECT_EQ(names(out), (QStringList{"a-old.rf", "b-old.rf"}));
  EXPECT_EQ(table.getTableNameList(Qt::DescendingOrder), "TLocalRecordFileInfo_20261215");
}

TEST_F(RecordIndexTableTest, MonthSearchMarksTheDaysWithFilesOfTheChannel) {
  index("20261201", "a.rf", 7);
  index("20261215", "b.rf", 8);
  index("20261231", "c.rf", 7);
  index("20261130", "d.rf", 7);
  index("20270101", "e.rf", 7);
  IndexSearchReceiver receiver;
  table.searchRecByMon(7, QDate(2026, 12, 1), QDate(2026, 12, 31), &receiver);
  table.searchRecByMon(9, QDate(2026, 12, 1), QDate(2026, 12, 31), &receiver);
  ASSERT_TRUE(receiver.wait(2));
  const auto& seven = receiver.answers[0];
  EXPECT_EQ(seven.type, EVT_LOCAL_SPAN_DAYS);
  EXPECT_EQ(seven.value1, 7u);
  EXPECT_EQ(seven.value2, (quint64(1) << 0) | (quint64(1) << 30));
  EXPECT_EQ(seven.days, (QList<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 31)}));
  EXPECT_EQ(receiver.answers[1].value1, 9u);
  EXPECT_EQ(receiver.answers[1].value2, 0u);
  EXPECT_TRUE(receiver.answers[1].ok);
}

TEST_F(RecordIndexTableTest, DaySearchTakesEveryFileThatOverlapsTheSpan) {
  // The 15th in Berlin, with files around it.
  index("20261214", "late.rf", 1, indexTime(2026, 12, 14, 23, 50), indexTime(2026, 12, 15, 0, 20));
  index("20261214", "before.rf", 1, indexTime(2026, 12, 14, 10, 0), indexTime(2026, 12, 14, 10, 30));
  index("20261215", "inside.rf", 1, indexTime(2026, 12, 15, 10, 0), indexTime(2026, 12, 15, 10, 30));
  index("20261215", "open.rf", 1);
  const QVLocalRecordFileInfo gone = index("20261215", "gone.rf", 1, indexTime(2026, 12, 15, 11, 0),
                                           indexTime(2026, 12, 15, 11, 30));
  QFile::remove(gone.filePath);
  index("20261215", "other.rf", 2, indexTime(2026, 12, 15, 12, 0), indexTime(2026, 12, 15, 12, 30));
  // In the next day's folder, its recorder's clock twenty minutes behind.
  index("20261216", "skewed.rf", 1, indexTime(2026, 12, 15, 23, 40), indexTime(2026, 12, 15, 23, 55));
  index("20261216", "next.rf", 1);
  index("20261216", "after.rf", 1, indexTime(2026, 12, 16, 0, 30), indexTime(2026, 12, 16, 1, 0));

  const QDateTime from = localTime(2026, 12, 15, 0, 0);
  const QDateTime to = localTime(2026, 12, 15, 23, 59, 59);
  const auto answer = daySearch(1, from, to);
  EXPECT_EQ(answer.type, EVT_LOCAL_DAY_FILES);
  EXPECT_EQ(answer.value1, 1u);
  EXPECT_EQ(names(answer.files), (QStringList{"late.rf", "open.rf", "inside.rf", "skewed.rf"}));
  for (const QVLocalRecordFileInfo& f : answer.files) EXPECT_EQ(f.timesKnown, !f.filePath.endsWith("open.rf"));
  // The time line draws the part inside the span.
  const QVLocalRecordFileInfo late = answer.files[0];
  EXPECT_EQ(late.visibleStart(from, to), indexTime(2026, 12, 15, 0, 0));
  EXPECT_EQ(late.visibleEnd(from, to), indexTime(2026, 12, 15, 0, 20));
  EXPECT_EQ(late.tableName, "TLocalRecordFileInfo_20261214");
  // The gone file's row stays in its table.
  EXPECT_EQ(value("SELECT count(*) FROM TLocalRecordFileInfo_20261215"), "4");

  // An hour's span takes only what overlaps that hour.
  EXPECT_EQ(names(daySearch(1, localTime(2026, 12, 15, 10, 15), localTime(2026, 12, 15, 11, 15)).files),
            (QStringList{"open.rf", "inside.rf"}));
  // A span on a day without tables answers with nothing, and still answers.
  const auto none = daySearch(1, localTime(2026, 6, 1, 0, 0), localTime(2026, 6, 1, 23, 59));
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.files.isEmpty());
}

TEST_F(RecordIndexTableTest, DaySearchAcrossBothChangesOfDaylightSavingTime) {
  // Spring: 02:00 to 03:00 does not exist on the local clock; the recorder wrote it all the same.
  index("20260329", "spring.rf", 1, indexTime(2026, 3, 29, 1, 50), indexTime(2026, 3, 29, 2, 40));
  index("20260329", "spring-later.rf", 1, indexTime(2026, 3, 29, 3, 10), indexTime(2026, 3, 29, 3, 20));
  // Autumn: 02:00 to 03:00 comes twice.
  index("20261025", "autumn.rf", 1, indexTime(2026, 10, 25, 2, 10), indexTime(2026, 10, 25, 2, 50));
  index("20261024", "autumn-eve.rf", 1, indexTime(2026, 10, 24, 23, 30), indexTime(2026, 10, 25, 0, 10));

  const auto spring = daySearch(1, localTime(2026, 3, 29, 0, 0), localTime(2026, 3, 29, 23, 59, 59));
  EXPECT_EQ(names(spring.files), (QStringList{"spring.rf", "spring-later.rf"}));
  EXPECT_EQ(spring.files.value(0).EndTime, indexTime(2026, 3, 29, 2, 40));
  // One hour of the local clock, 01:00 to 03:00 (02:xx skipped), still meets the file's digits.
  EXPECT_EQ(names(daySearch(1, localTime(2026, 3, 29, 1, 0), localTime(2026, 3, 29, 3, 0)).files),
            (QStringList{"spring.rf"}));

  const auto autumn = daySearch(1, localTime(2026, 10, 25, 0, 0), localTime(2026, 10, 25, 23, 59, 59));
  EXPECT_EQ(names(autumn.files), (QStringList{"autumn-eve.rf", "autumn.rf"}));
  EXPECT_EQ(names(daySearch(1, localTime(2026, 10, 25, 2, 30), localTime(2026, 10, 25, 2, 45)).files),
            (QStringList{"autumn.rf"}));
}

TEST_F(RecordIndexTableTest, RowsWithoutTimesOfEveryDayTableBoundedAndNotMarked) {
  const QString own = QStringLiteral("_cam_20261215100000.rf");  // the maker's own name form
  index("20261213", "1_5" + own, 1);                               // an older day: still a candidate
  index("20261215", "2_5" + own, 1);
  index("20261215", "3_5" + own, 1, indexTime(2026, 12, 15, 10, 0), indexTime(2026, 12, 15, 10, 30));
  index("20261215", "4_5" + own, 1, {}, {}, 102400);               // too short
  index("20261215", "5_20261215_hik.mp4", 1);                      // another vendor's file
  const QVLocalRecordFileInfo gone = index("20261215", "6_5" + own, 1);
  QFile::remove(gone.filePath);
  const QVLocalRecordFileInfo marked = index("20261215", "7_5" + own, 1);
  EXPECT_EQ(table.markUnreadable({RecFileInfo{marked.tableName, marked.ID, {}, {}}}), 1);
  // A row made by this start: its file is still being written.
  QVLocalRecordFileInfo fresh;
  fresh.filePath = makeRecordFile(dir, "20261216", "8_5" + own);
  fresh.SaveTime = localTime(2026, 12, 16, 12, 0);
  ASSERT_TRUE(table.addRecordFile(fresh));

  IndexSearchReceiver receiver;
  table.searchAllNullRecFile(&receiver, localTime(2026, 12, 16, 11, 0), 10);
  table.searchAllNullRecFile(&receiver, localTime(2026, 12, 16, 11, 0), 1);
  ASSERT_TRUE(receiver.wait(2));
  const auto& all = receiver.answers[0];
  EXPECT_EQ(all.value1, 0u);
  EXPECT_EQ(names(all.files), (QStringList{"2_5" + own, "1_5" + own}));
  EXPECT_EQ(names(all.tooShort), (QStringList{"4_5" + own}));
  EXPECT_EQ(all.files.value(1).tableName, "TLocalRecordFileInfo_20261213");
  EXPECT_EQ(names(receiver.answers[1].files), (QStringList{"2_5" + own}));
  // The mark is an end time no reader takes for a time.
  EXPECT_EQ(value("SELECT EndTime FROM TLocalRecordFileInfo_20261215 WHERE ID = " + QString::number(marked.ID)),
            "unreadable");
  QVLocalRecordFileInfo read;
  ASSERT_TRUE(table.getRecordFileByID(marked.tableName, marked.ID, read));
  EXPECT_FALSE(read.EndTime.isValid());
  EXPECT_FALSE(read.timesKnown);
}

}  // namespace
}  // namespace qvtest
