// The file management worker's object, its slots called straight: copies
// that never replace a file and count what failed, a copy cancelled in the
// middle of a file that arrives slowly through a pipe (nothing of it is
// left), and deletions as a table of cases (records with the pictures
// beside them, entries already gone, entries that cannot be deleted).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <thread>

#include "localplayback/files/FileCopyWorker.h"
#include "localplayback/files/LocalFilesTestSupport.h"
#include "localplayback/files/SlowPipe.h"
#include "support/qt/QtTestWait.h"

namespace {

class FileCopyWorkerTest : public lftest::LocalFilesTest {
 protected:
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The counts of the one finishing signal.
  static QList<QVariant> only(const QSignalSpy& spy) {
    EXPECT_EQ(spy.size(), 1);
    return spy.isEmpty() ? QList<QVariant>{-1, -1, false} : spy.first();
  }
  // The same, as a text that a failure prints readably.
  static std::string counts(const QSignalSpy& spy) {
    const QList<QVariant> c = only(spy);
    return QStringLiteral("%1 done, %2 failed%3")
        .arg(c.at(0).toInt())
        .arg(c.at(1).toInt())
        .arg(c.at(2).toBool() ? QStringLiteral(", cancelled") : QString())
        .toStdString();
  }
  FileCopyWorker worker;
};

}  // namespace

TEST_F(FileCopyWorkerTest, CopiesNeverReplaceAFileAndCountWhatFailed) {
  const QString from = picture + "/a.png";
  write(from, 3000);
  write(picture + "/taken.jpg", 5);
  const QByteArray taken = contents(picture + "/taken.jpg");
  const struct {
    const char* what;
    QString to;
    int done, failed;
  } cases[] = {
      {"under another name", picture + "/b.jpg", 1, 0},
      {"onto an existing file", picture + "/taken.jpg", 0, 1},
      {"into a missing folder", picture + "/missing/c.png", 0, 1},
  };
  for (const auto& c : cases) {
    QSignalSpy finished(&worker, &FileCopyWorker::workFinished);
    worker.doCopy(from, c.to);
    EXPECT_EQ(counts(finished), QStringLiteral("%1 done, %2 failed").arg(c.done).arg(c.failed).toStdString())
        << c.what;
  }
  EXPECT_EQ(contents(picture + "/b.jpg"), contents(from)) << "the bytes as they were, whatever the extension";
  EXPECT_EQ(contents(picture + "/taken.jpg"), taken);

  // Into a folder: each under its own name; one there already, one missing.
  const QString folder = video + "/saved";
  write(video + "/1.mp4", 100);
  write(video + "/2.mp4", 200);
  write(folder + "/2.mp4", 7);
  QSignalSpy finished(&worker, &FileCopyWorker::workFinished);
  worker.doCopFileToDir({video + "/1.mp4", video + "/2.mp4", video + "/3.mp4"}, folder);
  EXPECT_EQ(only(finished), (QList<QVariant>{1, 2, false}));
  EXPECT_EQ(contents(folder + "/1.mp4"), contents(video + "/1.mp4"));
  EXPECT_EQ(contents(folder + "/2.mp4").size(), 7);
  // No piece of a copy is left anywhere.
  EXPECT_EQ(namesIn(picture), (QStringList{"a.png", "b.jpg", "taken.jpg"}));
  EXPECT_EQ(namesIn(folder), (QStringList{"1.mp4", "2.mp4"}));
}

TEST_F(FileCopyWorkerTest, ACopyCancelledInTheMiddleOfAFileLeavesNothing) {
  // The source is a pipe the test feeds: more than a piece, then, once the
  // copy holds it, the cancel and the rest.
  ASSERT_TRUE(QDir().mkpath(video));
  const QString folder = video + "/saved";
  ASSERT_TRUE(QDir().mkpath(folder));
  lftest::SlowPipe pipe(video + "/slow.rf", FileCopyWorker::kCopyPieceBytes + 10);
  ASSERT_TRUE(pipe.ok());
  QSignalSpy finished(&worker, &FileCopyWorker::workFinished);
  std::thread copier([&] { worker.doCopy(video + "/slow.rf", folder + "/copy.rf"); });
  // The copy is under way: it holds the first piece (in a file that has no
  // name yet, or a hidden one, as the file system allows).
  EXPECT_TRUE(qvtest::waitUntil([&] { return pipe.firstRead(); }));
  worker.requestCancel();
  pipe.release();
  copier.join();
  EXPECT_EQ(only(finished), (QList<QVariant>{0, 0, true}));
  EXPECT_TRUE(namesIn(folder).isEmpty()) << namesIn(folder).join(',').toStdString();
}

TEST_F(FileCopyWorkerTest, EachDeletionCountsWhatWentAndWhatStays) {
  // Each case in a day folder of its own, deleted by its own call: what is
  // there before, what the call is given, its counts and what stays. A
  // folder with something in it stands for an entry that cannot be
  // deleted (whoever runs the test).
  const struct {
    const char* what;
    QStringList before;
    QString removed;
    bool record;
    int done, failed;
    QStringList after;
  } cases[] = {
      {"a record takes its picture, not another one beside it",
       {"7_1_A_20190501100000.mp4", "7_1_A_20190501100000.png", "7_1_A_20190501100000.jpg"},
       "7_1_A_20190501100000.mp4", true, 1, 0, {"7_1_A_20190501100000.jpg"}},
      {"a record without a picture", {"7_1_C_20190501100000.avi", "7_1_D_20190501100000.rf"},
       "7_1_C_20190501100000.avi", true, 1, 0, {"7_1_D_20190501100000.rf"}},
      {"a picture goes alone", {"7_1_A_20190501100000.jpg", "7_1_A_20190501100000.png"},
       "7_1_A_20190501100000.jpg", false, 1, 0, {"7_1_A_20190501100000.png"}},
      {"an entry already gone counts as deleted", {"7_1_B_20190501100000.rf"}, "gone.mp4", true, 1, 0,
       {"7_1_B_20190501100000.rf"}},
      {"an entry that cannot be deleted counts as failed", {"folder/inside.txt"}, "folder", true, 0, 1,
       {"folder"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString day = video + QStringLiteral("/Manual Record/case%1/").arg(n++);
    ASSERT_TRUE(QDir().mkpath(day));
    for (const QString& name : c.before) write(day + name);
    QSignalSpy finished(&worker, &FileCopyWorker::removeWorkFinished);
    worker.doRemove({day + c.removed}, c.record);
    EXPECT_EQ(counts(finished), QStringLiteral("%1 done, %2 failed").arg(c.done).arg(c.failed).toStdString())
        << c.what;
    EXPECT_EQ(namesIn(day).join(' ').toStdString(), c.after.join(' ').toStdString()) << c.what;
  }

  // Several in one call: the counts add up.
  const QString day = video + "/Manual Record/several/";
  for (const char* name : {"7_1_A_20190501100000.mp4", "7_1_A_20190501100000.png", "7_1_B_20190501100000.rf",
                           "folder/inside.txt"})
    write(day + QLatin1String(name));
  QSignalSpy finished(&worker, &FileCopyWorker::removeWorkFinished);
  worker.doRemove({day + "7_1_A_20190501100000.mp4", day + "7_1_B_20190501100000.rf", day + "gone.mp4",
                   day + "folder"},
                  true);
  EXPECT_EQ(only(finished), (QList<QVariant>{3, 1, false}));
  EXPECT_EQ(namesIn(day), QStringList{"folder"});

  // Cancelled before it began: nothing goes.
  write(day + "7_1_C_20190501100000.avi");
  worker.requestCancel();
  QSignalSpy cancelled(&worker, &FileCopyWorker::removeWorkFinished);
  worker.doRemove({day + "7_1_C_20190501100000.avi"}, true);
  EXPECT_EQ(only(cancelled), (QList<QVariant>{0, 0, true}));
  EXPECT_TRUE(QFileInfo::exists(day + "7_1_C_20190501100000.avi"));
}
