// The record path list over a temporary INI file and volumes of set sizes:
// the saved array read back with its reserves lowered to what a volume has,
// a path whose top folder is gone dropped, the default folder offered off
// with its reserve, the watched folders after the record paths, the array
// written back; the edited reserve's bounds as one table.
#include <gtest/gtest.h>

#include <QSettings>

#include "localrecord/paths/FakeDiskSpace.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "support/TempDir.h"

namespace qvtest {
namespace {

class RecordPathListTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return QString::fromStdString(dir.file(name)); }
  void save(const QList<QVariantList>& elements) {
    QSettings file(ini, QSettings::IniFormat);
    file.beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < elements.size(); ++i) {
      file.setArrayIndex(i);
      file.setValue(QStringLiteral("Filepath"), elements[i].value(0));
      file.setValue(QStringLiteral("status"), elements[i].value(1));
      if (elements[i].size() > 2) file.setValue(QStringLiteral("reservedSize"), elements[i].value(2));
    }
    file.endArray();
  }

  TempDir dir;
  QString ini = path("settings.ini");
  FakeDiskSpace disks;
  QVRecordPathList list{disks};
};

TEST_F(RecordPathListTest, SavedPathsLoadWithTheirVolumesAndWriteBack) {
  disks.setVolume(path("a"), "A", 100000, 50000);
  disks.setVolume(path("b"), "B", 8000, 2000);
  save({{path("a"), 2, 4096}, {path("b"), 1}, {"/no-such-top-qvtest/rec", 1}, {path("c"), 2}});
  list.load(ini, path("default"), {"/pic", "/vid", "/dpic", "/dvid"});

  const QList<SavePathInfo>& records = list.records();
  ASSERT_EQ(records.size(), 3 + 4);
  EXPECT_EQ(records[0].Filepath, path("a"));
  EXPECT_EQ(records[0].status, SAVE_PATH_CURRENT);
  EXPECT_EQ(records[0].reservedSize, 4096u);
  EXPECT_EQ(records[0].freeSize, 50000u);
  EXPECT_EQ(records[0].hasSpace, 1);
  // 2000 MiB free below the default reserve: the reserve is what is free.
  EXPECT_EQ(records[1].reservedSize, 2000u);
  EXPECT_EQ(records[1].retainSize, "1.953");
  EXPECT_EQ(records[1].hasSpace, 0);
  // A second current path is usable; a volume that cannot be measured has no room.
  EXPECT_EQ(records[2].status, SAVE_PATH_USABLE);
  EXPECT_EQ(records[2].hasSpace, 0);
  EXPECT_EQ(records[2].totalSize, 0u);
  EXPECT_EQ(records[6].Filepath, "/dvid");
  EXPECT_EQ(records[6].status, SAVE_PATH_WATCHED);
  EXPECT_EQ(list.currentPath(), path("a"));
  EXPECT_EQ(list.indexHolding(path("b") + "/20261217/1_5_x_20261217101010.rf"), 1);
  EXPECT_EQ(list.indexHolding(path("bb") + "/x.rf"), -1);

  ASSERT_TRUE(list.write(ini));
  QSettings file(ini, QSettings::IniFormat);
  ASSERT_EQ(file.beginReadArray("LocalRecordSaveMng"), 3);
  file.setArrayIndex(1);
  EXPECT_EQ(file.value("Filepath").toString(), path("b"));
  EXPECT_EQ(file.value("reservedSize").toULongLong(), 2000u);
  file.endArray();
  EXPECT_EQ(file.value("LocalRecordSaveMng/curSavePathInfoIndex").toInt(), 0);
}

TEST_F(RecordPathListTest, WithoutSavedPathsTheDefaultFolderIsOfferedOff) {
  struct Case {
    quint64 free;
    quint64 reserve;
    const char* shown;
    int hasSpace;
  };
  for (const Case& c : {Case{20000, 9216, "9.000", 1}, Case{5000, 3976, "3.883", 1}, Case{800, 800, "0.781", 2},
                        Case{0, 0, "0.000", 0}}) {
    SCOPED_TRACE(c.free);
    disks.setVolume(path("default"), "D", 30000, c.free);
    list.load(ini, path("default"), {});
    ASSERT_EQ(list.records().size(), 1);
    const SavePathInfo& record = list.records()[0];
    EXPECT_TRUE(QFileInfo(path("default")).isDir());
    EXPECT_EQ(record.status, SAVE_PATH_OFF);
    EXPECT_EQ(record.reservedSize, c.reserve);
    EXPECT_EQ(record.retainSize, c.shown);
    EXPECT_EQ(record.hasSpace, c.hasSpace);
    EXPECT_TRUE(list.currentPath().isEmpty());
  }
}

TEST(RecordPathReserveTest, EditedReserveKeepsItsBounds) {
  struct Case {
    const char* text;
    bool root;
    bool taken;
    quint64 mib;
    const char* shown;
  };
  for (const Case& c : {Case{"10", false, true, 10240, "10.000"}, Case{"10.5", false, false, 0, ""},
                        Case{"0", false, true, 0, "0.000"}, Case{"2.5", true, false, 0, ""},
                        Case{"3", true, true, 3072, "3.000"}, Case{"abc", false, false, 0, ""},
                        Case{"-1", false, false, 0, ""}, Case{"nan", false, false, 0, ""},
                        Case{"1.25", false, true, 1280, "1.250"}}) {
    SCOPED_TRACE(c.text);
    quint64 mib = 0;
    QString shown;
    EXPECT_EQ(QVRecordPathList::parseReserve(c.text, c.root, 10240, mib, shown), c.taken);
    EXPECT_EQ(mib, c.mib);
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
}  // namespace qvtest
