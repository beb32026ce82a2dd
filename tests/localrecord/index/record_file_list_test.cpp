// The record file list over a database made from default.db, read back with
// sqlite3: a file opened for a channel gets its row, its close writes the
// times (microseconds to the nearest second), a stop of many channels
// writes them in one go, a close without an open file changes nothing, a
// second file of a channel whose first was never closed leaves that row
// without times, and the deletions the disk manager asks for.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/files/FileSearch.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

class RecordFileListTest : public ::testing::Test {
 protected:
  QStringList rows(const QString& sql) const { return sqlite3(db.path(), sql).rows(); }
  QString file(const QString& name, const QString& day = QStringLiteral("20261215")) {
    return makeRecordFile(dir, day, name);
  }
  QVLocalRecordFileInfo open(quint64 channel, const QString& path) {
    QVLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.filePath = path;
    row.SaveTime = localTime(2026, 12, 15, 10, 0);
    EXPECT_TRUE(list.addRecordFile(row));
    return row;
  }
  // Microseconds of the recorder's clock digits.
  static quint64 us(int h, int m, int s, int micro = 0) {
    return FileSearch::changeQDateTimeToQuint64(indexTime(2026, 12, 15, h, m, s)) + 500000 + quint64(micro);
  }

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfosMng list{nullptr, db.wrap()};
};

TEST_F(RecordFileListTest, AFileOpenedAndClosedGetsItsTimes) {
  qvChannelData channel;
  channel.m_ID = 42;
  const QVLocalRecordFileInfo row = list.addRecordFile(&channel, file("a.rf"));
  ASSERT_EQ(row.ID, 1u);
  EXPECT_EQ(list.addRecordFile(nullptr, file("x.rf")).ID, 0u);
  EXPECT_TRUE(list.hasOpenFile(42));
  // No device in the list: device 0, vendor 0.
  EXPECT_EQ(rows("SELECT GroupDevId, ChannelId, Factory, StartTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"0|42|0|"});

  // Half a second goes up, less goes down.
  list.updateVideoTimes(&channel, us(10, 0, 0, 500000), us(10, 29, 59, 499999));
  EXPECT_FALSE(list.hasOpenFile(42));
  EXPECT_EQ(rows("SELECT StartTime, EndTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"20261215 10:00:01|20261215 10:29:59"});
  // A close without an open file changes nothing.
  list.updateVideoTimes(42, us(11, 0, 0), us(12, 0, 0));
  list.addStopFiles(42, us(11, 0, 0), us(12, 0, 0));
  EXPECT_EQ(list.stoppedFiles(), 0);
  EXPECT_EQ(rows("SELECT StartTime, EndTime FROM TLocalRecordFileInfo_20261215"),
            QStringList{"20261215 10:00:01|20261215 10:29:59"});
}

TEST_F(RecordFileListTest, AStopOfManyChannelsWritesTheirTimesTogether) {
  open(1, file("1.rf"));
  open(2, file("2.rf"));
  open(3, file("3.rf", "20261216"));
  // The first file of channel 1 was never closed: a new one replaces it.
  const QVLocalRecordFileInfo second = open(1, file("1b.rf"));
  EXPECT_EQ(list.openFile(1).ID, second.ID);
  for (quint64 channel : {1, 2, 3}) list.addStopFiles(channel, us(9, 0, 0), us(9, 30, 0));
  EXPECT_EQ(list.stoppedFiles(), 3);
  EXPECT_EQ(rows("SELECT count(*) FROM TLocalRecordFileInfo_20261215 WHERE StartTime = ''"), QStringList{"3"});
  EXPECT_EQ(list.saveStopFile(), 3);
  EXPECT_EQ(list.stoppedFiles(), 0);
  EXPECT_EQ(rows("SELECT filePath LIKE '%/1.rf', StartTime, EndTime FROM TLocalRecordFileInfo_20261215 ORDER BY ID"),
            (QStringList{"1||", "0|20261215 09:00:00|20261215 09:30:00", "0|20261215 09:00:00|20261215 09:30:00"}));
  EXPECT_EQ(rows("SELECT EndTime FROM TLocalRecordFileInfo_20261216"), QStringList{"20261215 09:30:00"});
  EXPECT_EQ(list.saveStopFile(), 0);
}

TEST_F(RecordFileListTest, DeletionsForTheDiskManager) {
  const QVLocalRecordFileInfo a = open(1, file("a.rf"));
  open(2, file("b.rf"));
  open(3, file("c.rf", "20201231"));
  EXPECT_FALSE(list.delTableByPath(a.filePath)) << "the day still has rows";
  EXPECT_TRUE(list.delRecordFile(a));
  EXPECT_FALSE(list.hasOpenFile(1));
  EXPECT_TRUE(list.hasOpenFile(2));
  EXPECT_TRUE(list.delRecordFileByID("TLocalRecordFileInfo_20261215", {2}));
  EXPECT_TRUE(list.delTableByPath(a.filePath));
  QList<QVLocalRecordFileInfo> oldest;
  EXPECT_EQ(list.getOldestRecordFile(oldest, 30), "TLocalRecordFileInfo_20201231");
  EXPECT_EQ(oldest.size(), 1);
  EXPECT_TRUE(list.delTableByName("TLocalRecordFileInfo_20201231"));
  EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE name LIKE 'TLocalRecordFileInfo\\_%' ESCAPE '\\'"),
            QStringList{"0"});
}

}  // namespace
}  // namespace qvtest
