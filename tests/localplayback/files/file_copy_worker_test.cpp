// The file management worker's object, its slots called straight: copies
// that never replace a file and count what failed, a copy cancelled in the
// middle of a file that arrives slowly through a pipe (nothing of it is
// left), and deletions of records with the pictures beside them.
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
    EXPECT_EQ(only(finished), (QList<QVariant>{c.done, c.failed, false})) << c.what;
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

TEST_F(FileCopyWorkerTest, DeletionsTakeTheRecordsPicturesAndCountWhatStays) {
  const QString day = video + "/Manual Record/20190501/";
  for (const char* name : {"7_1_A_20190501100000.mp4", "7_1_A_20190501100000.png", "7_1_A_20190501100000.jpg",
                           "7_1_B_20190501100000.rf", "7_1_B_20190501100000.png", "7_1_C_20190501100000.avi"})
    write(day + QLatin1String(name));
  write(day + "folder/inside.txt");  // a folder with something in it is no file to delete
  QSignalSpy finished(&worker, &FileCopyWorker::removeWorkFinished);
  worker.doRemove({day + "7_1_A_20190501100000.mp4", day + "7_1_B_20190501100000.rf", day + "gone.mp4",
                   day + "folder"},
                  true);
  EXPECT_EQ(only(finished), (QList<QVariant>{3, 1, false}));
  EXPECT_EQ(namesIn(day), (QStringList{"7_1_A_20190501100000.jpg", "7_1_C_20190501100000.avi", "folder"}));

  // Pictures: only what is listed.
  write(day + "7_1_C_20190501100000.png");
  QSignalSpy pictures(&worker, &FileCopyWorker::removeWorkFinished);
  worker.doRemove({day + "7_1_A_20190501100000.jpg"}, false);
  EXPECT_EQ(only(pictures), (QList<QVariant>{1, 0, false}));
  EXPECT_EQ(namesIn(day), (QStringList{"7_1_C_20190501100000.avi", "7_1_C_20190501100000.png", "folder"}));

  // Cancelled before it began: nothing goes.
  worker.requestCancel();
  QSignalSpy cancelled(&worker, &FileCopyWorker::removeWorkFinished);
  worker.doRemove({day + "7_1_C_20190501100000.avi"}, true);
  EXPECT_EQ(only(cancelled), (QList<QVariant>{0, 0, true}));
  EXPECT_TRUE(QFileInfo::exists(day + "7_1_C_20190501100000.avi"));
}
