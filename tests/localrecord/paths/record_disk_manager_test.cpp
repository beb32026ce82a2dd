// The record directory manager over temporary record folders, a record
// index in a database made from default.db and volumes whose free space is
// what their files leave (each file 1 MiB): every overwrite setting with the
// only path full, two paths with the first full, files on another volume or
// outside the record paths, an unfinished file of a crash and the file a
// channel writes now, retention, the low-space warning's rate, and the
// passes on the manager's worker thread.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>

#include "core/CoreTestSupport.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/paths/FakeDiskSpace.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalDiskMng.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

const QDate kToday(2026, 12, 17);

class RecordDiskManagerTest : public ::testing::Test {
 protected:
  QString folder(const char* name) const { return QString::fromStdString(dir.file(name)); }
  // A record path on a volume of capacity MiB.
  void addPath(const QString& path, const QString& volume, quint64 capacity, int status, quint64 reserve) {
    QDir().mkpath(path);
    disks.setQuota(path, volume, capacity);
    SavePathInfo record;
    record.Filepath = path;
    record.status = status;
    record.reservedSize = reserve;
    record.hasSpace = 1;
    paths.records() << record;
  }
  // A finished recording of 1 MiB, daysBack days before today, indexed.
  QString record(const QString& root, int daysBack, int n, bool finished = true) {
    const QDate day = kToday.addDays(-daysBack);
    const QString dayFolder = root + "/" + day.toString("yyyyMMdd");
    QDir().mkpath(dayFolder);
    const QString path =
        dayFolder + QStringLiteral("/7_5_cam_%1%2.rf").arg(day.toString("yyyyMMdd")).arg(100000 + n, 6, 10);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1024 * 1024, 'r'));
    file.close();
    QFile(QString(path).replace(".rf", ".png")).open(QIODevice::WriteOnly);
    QVLocalRecordFileInfo row;
    row.ChannelId = 7;
    row.filePath = path;
    row.SaveTime = QDateTime(day, QTime(10, 0).addSecs(n), Qt::UTC);
    if (finished) {
      row.StartTime = row.SaveTime;
      row.EndTime = row.SaveTime.addSecs(60);
    }
    EXPECT_TRUE(table.addRecordFile(row));
    return path;
  }
  int filesUnder(const QString& root) const {
    int count = 0;
    for (const QString& day : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      count += QDir(root + "/" + day).entryList({"*.rf"}, QDir::Files).size();
    return count;
  }
  qvLocalDiskMng::Seams seams() {
    qvLocalDiskMng::Seams s;
    s.overwrite = [this] { return overwrite; };
    s.diskFreeMiB = [] { return quint64(600); };
    s.today = [] { return kToday; };
    s.isRecording = [] { return true; };
    s.headroomMiB = 2;
    return s;
  }

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfoTable table{nullptr, db.wrap()};
  QVLocalRecordFileInfosMng index{nullptr, db.wrap()};
  FakeDiskSpace disks;
  QVRecordPathList paths{disks};
  int overwrite = 0;
};

TEST_F(RecordDiskManagerTest, TheNextPathWithRoomTakesOverAtOnce) {
  addPath(folder("a"), "A", 20, SAVE_PATH_CURRENT, 10);
  addPath(folder("b"), "B", 100, SAVE_PATH_USABLE, 10);
  for (int i = 0; i < 12; ++i) record(folder("a"), 3, i);
  qvLocalDiskMng manager(paths, index, seams());
  QSignalSpy changes(&manager, &qvLocalDiskMng::diskPathChange);

  manager.scanDisk();
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toString(), folder("b"));
  EXPECT_EQ(paths.records()[0].status, SAVE_PATH_USABLE);
  EXPECT_EQ(paths.records()[1].status, SAVE_PATH_CURRENT);
  // Nothing was deleted: the other path had room.
  EXPECT_EQ(filesUnder(folder("a")), 12);
  manager.scanDisk();
  EXPECT_EQ(changes.size(), 1);
}

TEST_F(RecordDiskManagerTest, AFullPathWhoseFilesAreAllBeingWrittenMovesToTheOtherPathsRecycledRoom) {
  // The first path filled earlier; recording went on in the second, which
  // is full now with nothing but the files being written.
  addPath(folder("a"), "A", 20, SAVE_PATH_USABLE, 10);
  addPath(folder("b"), "B", 20, SAVE_PATH_CURRENT, 10);
  for (int i = 0; i < 12; ++i) record(folder("a"), 1, i);
  QSet<QString> open;
  for (int i = 0; i < 12; ++i) open << record(folder("b"), 0, i, false);
  qvLocalDiskMng::Seams s = seams();
  s.isOpenPath = [&open](const QString& path) { return open.contains(path); };
  qvLocalDiskMng manager(paths, index, s);
  QSignalSpy changes(&manager, &qvLocalDiskMng::diskPathChange);

  manager.scanDisk();
  // The first path's old recordings made room: recording moves there at
  // once, never stopping, and not a file being written went.
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toString(), folder("a"));
  EXPECT_EQ(paths.records()[0].status, SAVE_PATH_CURRENT);
  EXPECT_EQ(paths.records()[1].status, SAVE_PATH_USABLE);
  EXPECT_LT(filesUnder(folder("a")), 12);
  EXPECT_EQ(filesUnder(folder("b")), 12);

  // With the overwrite setting -1 nothing goes: recording stops.
  overwrite = -1;
  paths.records()[0].status = SAVE_PATH_USABLE;
  paths.records()[1].status = SAVE_PATH_CURRENT;
  for (int i = 20; i < 32; ++i) record(folder("a"), 1, i);
  manager.scanDisk();
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changes[1][0].toString(), QString());
  EXPECT_EQ(filesUnder(folder("b")), 12);
}

TEST_F(RecordDiskManagerTest, EachOverwriteSettingOnAFullPath) {
  struct Case {
    int setting;
    int leftOf10DaysBack;
    int leftOf3DaysBack;
    bool stops;
  };
  // 20 MiB volume, 10 MiB reserve, 16 files: 4 MiB free; 13 wanted (the
  // reserve and 2 MiB of headroom): 9 files go, oldest first.
  for (const Case& c : {Case{-1, 8, 8, true}, Case{0, 0, 7, false}, Case{7, 0, 8, false}, Case{30, 8, 8, true}}) {
    SCOPED_TRACE(c.setting);
    TempDir caseDir;
    const QString root = QString::fromStdString(caseDir.file("rec"));
    for (const QString& t : table.dayTables()) table.delTableByName(t);
    paths.records().clear();
    addPath(root, QStringLiteral("V%1").arg(c.setting), 20, SAVE_PATH_CURRENT, 10);
    for (int i = 0; i < 8; ++i) record(root, 10, i);
    for (int i = 0; i < 8; ++i) record(root, 3, i);
    overwrite = c.setting;
    qvLocalDiskMng manager(paths, index, seams());
    QSignalSpy changes(&manager, &qvLocalDiskMng::diskPathChange);

    manager.scanDisk();
    EXPECT_EQ(QDir(root + "/" + kToday.addDays(-10).toString("yyyyMMdd")).entryList({"*.rf"}).size(),
              c.leftOf10DaysBack);
    EXPECT_EQ(QDir(root + "/" + kToday.addDays(-3).toString("yyyyMMdd")).entryList({"*.rf"}).size(),
              c.leftOf3DaysBack);
    if (c.stops) {
      ASSERT_EQ(changes.size(), 1);
      EXPECT_EQ(changes[0][0].toString(), QString());
      EXPECT_TRUE(manager.getRecrodDir().isEmpty());
      manager.scanDisk();
      EXPECT_EQ(changes.size(), 1);
    } else {
      EXPECT_EQ(changes.size(), 0);
      EXPECT_EQ(manager.getRecrodDir(), root);
      // The emptied day is gone from the index and the disk, pictures too.
      EXPECT_FALSE(QFileInfo::exists(root + "/" + kToday.addDays(-10).toString("yyyyMMdd")));
      EXPECT_FALSE(table.dayTables().contains("TLocalRecordFileInfo_" + kToday.addDays(-10).toString("yyyyMMdd")));
    }
    EXPECT_EQ(table.getAllRecordFiles(kToday.addDays(-3)).size(), c.leftOf3DaysBack);
  }
}

TEST_F(RecordDiskManagerTest, NothingIsRecycledWhileNothingIsRecorded) {
  // A full path after Stop Record: its recordings, the newest among them,
  // stay until recording wants the room again.
  addPath(folder("a"), "A", 20, SAVE_PATH_CURRENT, 10);
  for (int i = 0; i < 16; ++i) record(folder("a"), 3, i);
  overwrite = 0;
  bool recording = false;
  qvLocalDiskMng::Seams s = seams();
  s.isRecording = [&recording] { return recording; };
  qvLocalDiskMng manager(paths, index, s);
  manager.scanDisk();
  manager.scanDisk();
  EXPECT_EQ(filesUnder(folder("a")), 16);
  recording = true;
  manager.scanDisk();
  EXPECT_LT(filesUnder(folder("a")), 16) << "recording again: the oldest go";
}

TEST_F(RecordDiskManagerTest, OnlyRecordingsOfTheFullVolumeUnderARecordPathGo) {
  addPath(folder("a"), "A", 20, SAVE_PATH_CURRENT, 10);
  addPath(folder("b"), "B", 20, SAVE_PATH_OFF, 0);
  // The oldest files lie on the other volume and outside any record path.
  for (int i = 0; i < 6; ++i) record(folder("b"), 20, i);
  QDir().mkpath(folder("elsewhere"));
  // On volume A too, but under no record path.
  disks.setVolume(folder("elsewhere"), "A", 20, 20);
  const QString outside = record(folder("elsewhere"), 20, 50);
  // A file under the record path that is no recording's name.
  const QString foreign = folder("a") + "/" + kToday.addDays(-20).toString("yyyyMMdd") + "/notes.rf";
  {
    QDir().mkpath(QFileInfo(foreign).path());
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QVLocalRecordFileInfo row;
    row.filePath = foreign;
    row.SaveTime = QDateTime(kToday.addDays(-20), QTime(9, 0), Qt::UTC);
    ASSERT_TRUE(table.addRecordFile(row));
  }
  for (int i = 0; i < 12; ++i) record(folder("a"), 5, i);
  overwrite = 0;
  qvLocalDiskMng manager(paths, index, seams());
  manager.scanDisk();

  EXPECT_EQ(filesUnder(folder("b")), 6);
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_TRUE(QFileInfo::exists(foreign));
  // A: 20 MiB, 12 files (the foreign one is empty): 8 free, 13 wanted.
  EXPECT_EQ(filesUnder(folder("a")), 7 + 1);
  EXPECT_EQ(manager.getRecrodDir(), folder("a"));
}

TEST_F(RecordDiskManagerTest, TheOpenFileStaysAndACrashedOneGoes) {
  addPath(folder("a"), "A", 20, SAVE_PATH_CURRENT, 10);
  // Today: a file of an earlier crash (no times, no channel writes it),
  // then the file channel 7 writes now.
  const QString crashed = record(folder("a"), 0, 1, false);
  QVLocalRecordFileInfo open;
  open.ChannelId = 7;
  open.filePath = record(folder("a"), 0, 2, false);
  for (int i = 3; i < 12; ++i) record(folder("a"), 0, i);
  // The open file's row as the record file list holds it.
  const QList<QVLocalRecordFileInfo> rows = table.getAllRecordFiles(kToday);
  ASSERT_EQ(rows.size(), 11);
  QVLocalRecordFileInfo openRow = rows[1];
  ASSERT_TRUE(index.delRecordFile(openRow));
  openRow.ID = 0;
  ASSERT_TRUE(index.addRecordFile(openRow));
  ASSERT_TRUE(index.isOpenFile(openRow));
  // The set-up's clock is the real one: only today's table.
  overwrite = 0;
  qvLocalDiskMng manager(paths, index, seams());
  QSignalSpy changes(&manager, &qvLocalDiskMng::diskPathChange);
  manager.scanDisk();
  EXPECT_FALSE(QFileInfo::exists(crashed));
  EXPECT_TRUE(QFileInfo::exists(open.filePath));
  EXPECT_EQ(changes.size(), 0);

  // Everything else gone and still full: recording stops, the open file stays.
  paths.records()[0].reservedSize = 19;
  manager.scanDisk();
  manager.scanDisk();
  EXPECT_TRUE(QFileInfo::exists(open.filePath));
  EXPECT_EQ(filesUnder(folder("a")), 1);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toString(), QString());

  // Room again (the reserve lowered): recording resumes there.
  paths.records()[0].reservedSize = 5;
  manager.scanDisk();
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changes[1][0].toString(), folder("a"));
  EXPECT_EQ(manager.getRecrodDir(), folder("a"));
}

// The engine's open files are asked too: a file the engine writes whose
// row the record file list does not hold as open (its row was just made, or
// the list was restarted) stays, the others of its kind go.
TEST_F(RecordDiskManagerTest, AFileTheEngineWritesStays) {
  addPath(folder("a"), "A", 20, SAVE_PATH_CURRENT, 10);
  const QString writing = record(folder("a"), 0, 1, false);
  const QString crashed = record(folder("a"), 0, 2, false);
  for (int i = 3; i < 12; ++i) record(folder("a"), 0, i);
  overwrite = 0;
  qvLocalDiskMng::Seams withEngine = seams();
  QStringList asked;
  withEngine.isOpenPath = [&asked, writing](const QString& path) {
    asked << path;
    return path == writing;
  };
  qvLocalDiskMng manager(paths, index, withEngine);
  manager.scanDisk();
  EXPECT_TRUE(QFileInfo::exists(writing));
  EXPECT_FALSE(QFileInfo::exists(crashed));
  EXPECT_TRUE(asked.contains(writing));
}

TEST_F(RecordDiskManagerTest, APassTellsWhenTheEngineStartsOrStopsRecording) {
  addPath(folder("a"), "A", 1000, SAVE_PATH_CURRENT, 10);
  bool recording = false;
  qvLocalDiskMng::Seams s = seams();
  s.isRecording = [&recording] { return recording; };
  qvLocalDiskMng manager(paths, index, s);
  QSignalSpy changes(&manager, &qvLocalDiskMng::recordingChange);
  manager.scanDisk();
  EXPECT_TRUE(changes.isEmpty()) << "not recording, as at the start";
  recording = true;
  manager.scanDisk();
  manager.scanDisk();
  ASSERT_EQ(changes.size(), 1) << "told once";
  EXPECT_TRUE(changes[0][0].toBool());
  recording = false;
  manager.scanDisk();
  ASSERT_EQ(changes.size(), 2);
  EXPECT_FALSE(changes[1][0].toBool());
}

TEST_F(RecordDiskManagerTest, RetentionKeepsTheLastDaysAndWarningsAreRateLimited) {
  addPath(folder("a"), "A", 1000, SAVE_PATH_CURRENT, 10);
  for (int i = 0; i < 3; ++i) record(folder("a"), 31, i);
  for (int i = 0; i < 3; ++i) record(folder("a"), 30, i);
  SavePathInfo watched;
  watched.Filepath = folder("pictures");
  watched.status = SAVE_PATH_WATCHED;
  disks.setVolume(folder("pictures"), "P", 1000, 600);
  paths.records() << watched;
  overwrite = 30;
  qvLocalDiskMng manager(paths, index, seams());
  QSignalSpy warnings(&manager, &qvLocalDiskMng::diskFullReq);

  manager.scanDisk();
  EXPECT_EQ(filesUnder(folder("a")), 3);
  EXPECT_EQ(table.getAllRecordFiles(kToday.addDays(-30)).size(), 3);
  EXPECT_TRUE(table.getAllRecordFiles(kToday.addDays(-31)).isEmpty());
  EXPECT_TRUE(manager.recordingFlag());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0][0].toString(), folder("pictures"));

  for (int i = 1; i < qvLocalDiskMng::kWarnEveryPasses; ++i) manager.scanDisk();
  EXPECT_EQ(warnings.size(), 1);
  manager.scanDisk();
  EXPECT_EQ(warnings.size(), 2);
  // Room again, then low again: warned at once.
  disks.setFree("P", 601);
  manager.scanDisk();
  disks.setFree("P", 500);
  manager.scanDisk();
  EXPECT_EQ(warnings.size(), 3);
}

TEST_F(RecordDiskManagerTest, TheWorkerRunsAPassAtOnceAndStops) {
  addPath(folder("a"), "A", 20, SAVE_PATH_CURRENT, 10);
  addPath(folder("b"), "B", 100, SAVE_PATH_USABLE, 10);
  for (int i = 0; i < 12; ++i) record(folder("a"), 3, i);
  qvLocalDiskMng manager(paths, index, seams());
  QStringList changes;
  QObject receiver;
  QObject::connect(&manager, &qvLocalDiskMng::diskPathChange, &receiver,
                   [&changes](const QString& path) { changes << path; });
  manager.initDiskMng();
  EXPECT_TRUE(waitUntil([&] { return !changes.isEmpty(); })) << "the first pass ran on the worker";
  manager.stopAndWait();
  EXPECT_FALSE(manager.isWorking());
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0], folder("b"));
  QMutexLocker locker(&paths.mutex());
  EXPECT_EQ(paths.currentPath(), folder("b"));
}

}  // namespace
}  // namespace qvtest
