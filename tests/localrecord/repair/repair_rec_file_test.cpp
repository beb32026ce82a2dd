// The repair of the local record-file index over a real database and real
// record files of the player (private format, written from the media
// fixture with times of our choosing), checked with the sqlite3 command
// line: the start-up road over every day table, what it reports, the times
// it writes, the unreadable rows it marks so that no later start reads them
// again, and an MP4 whose recording was killed before its close, finished
// from its recovery blocks before its times are read; the playback road,
// which fills the times of a search's rows in memory only.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "localrecord/repair/QVLocalRecordRepair.h"
#include "localrecord/repair/repairRecFile.h"
#include "sdk/play/PlayFileUtil.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// Microseconds since 1970 of the recorder's clock digits.
quint64 stampOf(const QDateTime& digits) { return quint64(digits.toMSecsSinceEpoch()) * 1000; }

class RepairRecFileTest : public ::testing::Test {
 protected:
  QString value(const QString& sql) const { return sqlite3Value(db.path(), sql); }

  // A private record file of the fixture's frames, its first frame at first
  // (the recorder's clock) and one frame each 40 ms; the time of its last
  // key frame, to the nearest second, which the player reads as its end.
  QDateTime writeRecording(const QString& path, const QDateTime& first) {
    std::vector<MediaFrame> frames = loadFrameFile(fixturePath("h264_cif.qvframes"));
    EXPECT_FALSE(frames.empty());
    if (frames.empty()) return {};
    const uint64_t firstStamp = frames.front().head.Time;
    for (MediaFrame& frame : frames) frame.head.Time = stampOf(first) + (frame.head.Time - firstStamp);
    EXPECT_TRUE(qvplaytest::writeRecordFile(path.toStdString(), frames));
    uint64_t lastKey = 0;
    for (const MediaFrame& frame : frames)
      if (frame.head.FrameType == 'I') lastKey = frame.head.Time;
    return QDateTime::fromMSecsSinceEpoch(qint64((lastKey + 500000) / 1000000) * 1000, Qt::UTC);
  }
  QVLocalRecordFileInfo index(const QString& path, const QDateTime& saved = localTime(2026, 12, 14, 9, 0)) {
    QVLocalRecordFileInfo row;
    row.ChannelId = 1;
    row.filePath = path;
    row.SaveTime = saved;
    EXPECT_TRUE(table.addRecordFile(row));
    return row;
  }
  std::string endOf(const QVLocalRecordFileInfo& row) const {
    return value(QStringLiteral("SELECT quote(StartTime) || ' ' || quote(EndTime) FROM %1 WHERE ID = %2")
                     .arg(row.tableName)
                     .arg(row.ID))
        .toStdString();
  }

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfoTable table{nullptr, db.wrap()};
};

const QString kOwnName = QStringLiteral("_5_cam_20261214101010.rf");  // the maker's own name form

TEST_F(RepairRecFileTest, NoDayTableEndsAtOnceWithoutCount) {
  repairRecFile repair(nullptr, db.wrap());
  QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
  QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
  repair.repairLocalRecFiles();
  ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
  EXPECT_TRUE(count.isEmpty());
}

TEST_F(RepairRecFileTest, StartUpRepairFillsEveryDayTableAndMarksWhatItCannotRead) {
  const QString first = makeRecordFile(dir, "20261214", "1" + kOwnName, 0);
  const QDateTime firstEnd = writeRecording(first, indexTime(2026, 12, 14, 10, 10, 10));
  const QString garbage = makeRecordFile(dir, "20261214", "2" + kOwnName, 200000);
  const QString third = makeRecordFile(dir, "20261214", "3" + kOwnName, 0);
  const QDateTime thirdEnd = writeRecording(third, indexTime(2026, 12, 14, 23, 59, 58));
  const QString older = makeRecordFile(dir, "20261201", "4" + kOwnName, 0);
  const QDateTime olderEnd = writeRecording(older, indexTime(2026, 12, 1, 8, 0, 0));
  const QString tiny = makeRecordFile(dir, "20261214", "5" + kOwnName, 102400);
  const QString vendor = makeRecordFile(dir, "20261214", "6_20261214_hik.mp4", 200000);
  ASSERT_GT(QFileInfo(first).size(), repairRecFile::kMinimumFileBytes);
  const QVLocalRecordFileInfo rows[] = {index(first), index(garbage), index(third), index(older),
                                        index(tiny), index(vendor)};

  repairRecFile repair(nullptr, db.wrap());
  QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
  QSignalSpy current(&repair, &repairRecFile::repairCurNullFsNumber);
  QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
  repair.repairLocalRecFiles();
  ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
  ASSERT_EQ(count.size(), 1);
  EXPECT_EQ(count.first().first().toInt(), 4) << "three of the newest day, one of an older day";
  ASSERT_EQ(current.size(), 3);
  EXPECT_EQ(current.last().first().toInt(), 3);

  EXPECT_EQ(endOf(rows[0]), "'20261214 10:10:10' '" + firstEnd.toString("yyyyMMdd hh:mm:ss").toStdString() + "'");
  EXPECT_EQ(endOf(rows[1]), "'' 'unreadable'");
  // Closed after midnight, still in the table of its folder's day.
  EXPECT_EQ(endOf(rows[2]), "'20261214 23:59:58' '" + thirdEnd.toString("yyyyMMdd hh:mm:ss").toStdString() + "'");
  EXPECT_EQ(thirdEnd.date(), QDate(2026, 12, 15));
  EXPECT_EQ(endOf(rows[3]), "'20261201 08:00:00' '" + olderEnd.toString("yyyyMMdd hh:mm:ss").toStdString() + "'");
  EXPECT_EQ(endOf(rows[4]), "'' 'unreadable'");
  EXPECT_EQ(endOf(rows[5]), "'' ''") << "another vendor's file is not for this reader";
  EXPECT_EQ(QFile(garbage).size(), 200000);

  // The next start has nothing left to read.
  repairRecFile again(nullptr, db.wrap());
  QSignalSpy againCount(&again, &repairRecFile::repairNullFsCount);
  QSignalSpy againDone(&again, &repairRecFile::sendRepairFishToUI);
  again.repairLocalRecFiles();
  ASSERT_TRUE(waitUntil([&] { return !againDone.isEmpty(); }));
  EXPECT_TRUE(againCount.isEmpty());
}

// An MP4 as a killed recording leaves it: what reached the disk while the
// writer had the file open, without the movie box written at the close.
TEST_F(RepairRecFileTest, AKilledMp4RecordingIsFinishedBeforeItsTimesAreRead) {
  const QString path = makeRecordFile(dir, "20261214", "7_5_cam_20261214101010.mp4", 0);
  std::vector<MediaFrame> frames = loadFrameFile(fixturePath("h264_cif.qvframes"));
  ASSERT_FALSE(frames.empty());
  const uint64_t firstStamp = frames.front().head.Time;
  for (MediaFrame& frame : frames) frame.head.Time = stampOf(indexTime(2026, 12, 14, 10, 10, 10)) + (frame.head.Time - firstStamp);
  QByteArray onDisk;
  {
    const QByteArray name = QFile::encodeName(path);
    auto writer = CreateRecordFileForName(name.constData());
    ASSERT_TRUE(writer && writer->Open(name.constData(), false) == 0);
    // The fixture again and again: far more than the smallest file read.
    for (int loop = 0; QFileInfo(path).size() <= repairRecFile::kMinimumFileBytes && loop < 100; ++loop)
      for (MediaFrame& frame : frames) {
        const std::vector<uint8_t> bytes = frame.bytes();
        uint32_t size = uint32_t(bytes.size());
        ASSERT_EQ(writer->WriteFrame(bytes.data(), &size), 0);
        frame.head.Time += frames.size() * 40000ull;
      }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    onDisk = file.readAll();
  }
  QFile killed(path);
  ASSERT_TRUE(killed.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(killed.write(onDisk), onDisk.size());
  killed.close();
  QDateTime start, end;
  ASSERT_FALSE(repairRecFile::readFileTimes(path, start, end)) << "a killed MP4 reads as it is";
  const QVLocalRecordFileInfo row = index(path);

  repairRecFile repair(nullptr, db.wrap());
  QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
  repair.repairLocalRecFiles();
  ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
  ASSERT_TRUE(repairRecFile::readFileTimes(path, start, end)) << "the file is not finished";
  EXPECT_EQ(start, indexTime(2026, 12, 14, 10, 10, 10));
  EXPECT_GT(end, start);
  EXPECT_EQ(endOf(row), "'20261214 10:10:10' '" + end.toString("yyyyMMdd hh:mm:ss").toStdString() + "'");
}

TEST_F(RepairRecFileTest, PlaybackRepairFillsTheRowsInMemoryOnly) {
  const QString inside = makeRecordFile(dir, "20261214", "1" + kOwnName, 0);
  writeRecording(inside, indexTime(2026, 12, 14, 10, 0, 0));
  const QString across = makeRecordFile(dir, "20261214", "2" + kOwnName, 0);
  writeRecording(across, indexTime(2026, 12, 14, 10, 59, 58));
  const QString after = makeRecordFile(dir, "20261214", "3" + kOwnName, 0);
  writeRecording(after, indexTime(2026, 12, 14, 11, 0, 30));
  const QString garbage = makeRecordFile(dir, "20261214", "4" + kOwnName, 200000);
  QList<QVLocalRecordFileInfo> rows{index(inside), index(across), index(after), index(garbage)};

  repairRecFile repair(nullptr, db.wrap());
  QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
  const QDateTime from = localTime(2026, 12, 14, 9, 0);
  const QDateTime to = localTime(2026, 12, 14, 11, 0);
  ASSERT_TRUE(repair.repairFile(rows, from, to));
  EXPECT_FALSE(repair.repairFile(rows, from, to)) << "one repair at a time";
  ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
  const QList<QVLocalRecordFileInfo> repaired = repair.repairedFiles();
  ASSERT_EQ(repaired.size(), 4);
  EXPECT_TRUE(repaired[0].timesKnown);
  EXPECT_EQ(repaired[0].StartTime, indexTime(2026, 12, 14, 10, 0, 0));
  // Running past the span's end it is shown, cut at the end.
  EXPECT_TRUE(repaired[1].timesKnown);
  EXPECT_GT(repaired[1].EndTime, indexTime(2026, 12, 14, 11, 0, 0));
  EXPECT_EQ(repaired[1].visibleEnd(from, to), indexTime(2026, 12, 14, 11, 0, 0));
  // Times read, but wholly after the span: not shown.
  EXPECT_FALSE(repaired[2].timesKnown);
  EXPECT_EQ(repaired[2].StartTime, indexTime(2026, 12, 14, 11, 0, 30));
  EXPECT_FALSE(repaired[3].timesKnown);
  EXPECT_FALSE(repaired[3].StartTime.isValid());
  EXPECT_EQ(value("SELECT count(*) FROM TLocalRecordFileInfo_20261214 WHERE StartTime = ''"), "4");
}

TEST_F(RepairRecFileTest, LocalPlaybackRepairsThroughTheCoreSeamAndMayCancel) {
  const QString inside = makeRecordFile(dir, "20261214", "1" + kOwnName, 0);
  writeRecording(inside, indexTime(2026, 12, 14, 10, 0, 0));
  const QString garbage = makeRecordFile(dir, "20261214", "4" + kOwnName, 200000);
  QVLocalPlayFile known;
  known.filePath = QStringLiteral("/not/read.rf");
  known.StartTime = indexTime(2026, 12, 14, 9, 10, 0);
  known.EndTime = indexTime(2026, 12, 14, 9, 20, 0);
  known.playable = true;
  QVLocalPlayFile missing;
  missing.filePath = inside;
  QVLocalPlayFile unreadable;
  unreadable.filePath = garbage;
  const QList<QVLocalPlayFile> files{known, missing, unreadable};
  const QDateTime from = localTime(2026, 12, 14, 9, 0);
  const QDateTime to = localTime(2026, 12, 14, 11, 0);

  QVLocalRecordRepair seam(db.wrap());
  QList<QVLocalPlayFile> answer;
  int answers = 0;
  std::unique_ptr<QObject> job = seam.repairFiles(files, from, to, [&](const QList<QVLocalPlayFile>& repaired) {
    answer = repaired;
    ++answers;
  });
  ASSERT_TRUE(job);
  ASSERT_TRUE(waitUntil([&] { return answers > 0; }));
  ASSERT_EQ(answer.size(), 3);
  // In their order: the known file as it was, the missing times read, the
  // unreadable file left unplayable.
  EXPECT_EQ(answer[0].filePath, known.filePath);
  EXPECT_TRUE(answer[0].playable);
  EXPECT_EQ(answer[0].StartTime, known.StartTime);
  EXPECT_TRUE(answer[1].playable);
  EXPECT_EQ(answer[1].StartTime, indexTime(2026, 12, 14, 10, 0, 0));
  EXPECT_FALSE(answer[2].playable);

  // A job destroyed before its answer never answers.
  int late = 0;
  std::unique_ptr<QObject> cancelled =
      seam.repairFiles(files, from, to, [&](const QList<QVLocalPlayFile>&) { ++late; });
  ASSERT_TRUE(cancelled);
  cancelled.reset();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(late, 0);
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace qvtest
