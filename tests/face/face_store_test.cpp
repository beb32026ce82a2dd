// The face alarm disk store: entries written private (0700 folder, 0600
// files, read back with stat) through a temporary name, read back in the
// order asked, a failed write reported with its path, and the folder's end
// taking only the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>

#include "face/store/DiskThreadWrap.h"
#include "face/store/FaceCacheCloser.h"
#include "face/store/FaceCacheFolder.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

struct StoreFixture {
  qvtest::TempDir dir;
  QString folder = QString::fromStdString(dir.file("cache/facePicChche"));
  DiskThreadWrap store;
  QSignalSpy written{&store, &DiskThreadWrap::WriteFinishSig};

  bool save(const QJsonObject& entry, const QString& name) {
    const int before = written.count();
    store.saveData(entry, folder + '/' + name);
    if (!qvtest::waitUntil([&] { return written.count() > before; })) return false;
    return written.last().at(1).toBool();
  }
  // The objects read, and whether the callback ran at all.
  QList<QJsonObject> read(const QStringList& names, bool* called = nullptr) {
    QStringList paths;
    for (const QString& n : names) paths << folder + '/' + n;
    QMutex mutex;
    QList<QJsonObject> got;
    bool ran = false;
    store.getData(paths, [&](QList<QJsonObject> entries) {
      QMutexLocker lock(&mutex);
      got = entries;
      ran = true;
    });
    // The store serves in order: a write queued behind the read reports
    // after the read's callback has run.
    EXPECT_TRUE(save({}, ".marker"));
    QFile::remove(folder + "/.marker");
    QMutexLocker lock(&mutex);
    if (called) *called = ran;
    return got;
  }
};

TEST(FaceStore, EntriesArePrivateAndComeBackWhole) {
  StoreFixture f;
  f.store.emptyFolder(f.folder);
  const QJsonObject entry{{"UniquelyId", "1-0-{x}"}, {"Image3", QString(40000, 'A')}, {"Image4", "QUJD"},
                          {"Feature", "RkVB"}, {"Background", "QkdE"}, {"Chn", 2}};
  ASSERT_TRUE(f.save(entry, "a"));
  EXPECT_EQ(modeOf(f.folder), 0700u);
  EXPECT_EQ(modeOf(f.folder + "/a"), 0600u);
  // Nothing of the temporary name stays beside it.
  EXPECT_EQ(QDir(f.folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a"});
  const QList<QJsonObject> back = f.read({"a"});
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.first(), entry);  // the heavy members too
  QFile file(f.folder + "/a");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).toJson(QJsonDocument::Indented),
            QJsonDocument(entry).toJson(QJsonDocument::Indented));
}

TEST(FaceStore, ReadsSkipWhatIsMissingEmptyOrUnreadable) {
  StoreFixture f;
  f.store.emptyFolder(f.folder);
  ASSERT_TRUE(f.save({{"n", 1}}, "one"));
  ASSERT_TRUE(f.save({{"n", 2}}, "two"));
  FaceCacheFolder::writePrivate(f.folder + "/empty", {});
  FaceCacheFolder::writePrivate(f.folder + "/array", "[1,2]");
  const QList<QJsonObject> got = f.read({"two", "gone", "empty", "array", "one"});
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(got[0].value("n").toInt(), 2);
  EXPECT_TRUE(got[1].isEmpty());  // not an object: an empty one in its place
  EXPECT_EQ(got[2].value("n").toInt(), 1);
  // Nothing found: no callback at all.
  bool called = true;
  EXPECT_TRUE(f.read({"x", "y"}, &called).isEmpty());
  EXPECT_FALSE(called);
}

TEST(FaceStore, FailedWriteIsReportedWithItsPathAndLeavesNothing) {
  StoreFixture f;
  // The folder does not exist: the write cannot be made.
  const QString path = f.folder + "/missing/entry";
  f.store.saveData({{"big", QString(1000, 'x')}}, path);
  ASSERT_TRUE(qvtest::waitUntil([&] { return f.written.count() == 1; }));
  EXPECT_EQ(f.written.first().at(0).toString(), path);
  EXPECT_FALSE(f.written.first().at(1).toBool());
  EXPECT_FALSE(QFileInfo::exists(f.folder + "/missing"));
}

TEST(FaceStore, StartEmptiesTheFolderAndMakesItPrivate) {
  StoreFixture f;
  QDir().mkpath(f.folder + "/sub");
  FaceCacheFolder::writePrivate(f.folder + "/old", "{}");
  ::chmod(QFile::encodeName(f.folder).constData(), 0755);
  f.store.emptyFolder(f.folder);
  ASSERT_TRUE(f.save({}, "new"));
  EXPECT_EQ(QDir(f.folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"new"});
  EXPECT_TRUE(QFileInfo(f.folder + "/sub").isDir());
  EXPECT_EQ(modeOf(f.folder), 0700u);
}

TEST(FaceStore, EndTakesTheFolderOnlyAndStopsTheThread) {
  struct Row {
    const char* name;
    bool subFolder;
  };
  for (const Row& row : {Row{"files only", false}, Row{"with a sub-folder", true}}) {
    SCOPED_TRACE(row.name);
    StoreFixture f;
    f.store.emptyFolder(f.folder);
    ASSERT_TRUE(f.save({}, "e1"));
    if (row.subFolder) QDir().mkpath(f.folder + "/keep");
    f.store.delDisk(f.folder);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !f.store.isThreadWork(); }));
    // The empty parent folder ("cache") stays: only the face folder goes.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(f.dir.file("cache"))).isDir());
    EXPECT_EQ(QFileInfo::exists(f.folder), row.subFolder);
    EXPECT_FALSE(QFileInfo::exists(f.folder + "/e1"));
    f.store.stopDiskWork();  // again: returns at once
  }
  // An empty path or a missing folder removes nothing and still stops.
  for (const QString& folder : {QString(), QStringLiteral("/nonexistent/qv-face")}) {
    DiskThreadWrap store;
    store.delDisk(folder);
    EXPECT_TRUE(qvtest::waitUntil([&] { return !store.isThreadWork(); }));
  }
}

// The process-wide store, and its end at the close (either login mode):
// the settings' face cache folder goes, its parent stays, the thread stops.
TEST(FaceStore, ProcessWideStoreEndsWithTheClose) {
  DiskThreadWrap* store = DiskThreadWrap::getDkWrap();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(DiskThreadWrap::getDkWrap(), store);
  FaceCacheCloser closer;
  EXPECT_TRUE(closer.storeRunning());
  const QString folder = QVAppSettings::instance()->m_facePicCacheFolder;
  ASSERT_FALSE(folder.isEmpty());
  store->emptyFolder(folder);
  QSignalSpy written(store, &DiskThreadWrap::WriteFinishSig);
  store->saveData({{"n", 1}}, folder + "/entry");
  ASSERT_TRUE(qvtest::waitUntil([&] { return written.count() == 1; }));
  EXPECT_EQ(modeOf(folder), 0700u);
  closer.deleteFaceCache();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !closer.storeRunning(); }));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QFileInfo(QFileInfo(folder).absolutePath()).isDir());
  closer.deleteFaceCache();  // again: nothing left to do
}

}  // namespace
