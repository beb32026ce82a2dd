// The record path table over a path list of three paths: its cells and
// flags, the reserve's edits, the header box's state, saving (the current
// path kept or refused while recording, statuses in the settings file), the
// current path and free sizes brought in from the directory manager.
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedService.h"
#include "localrecord/paths/FakeDiskSpace.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalRecDiskModel.h"
#include "support/TempDir.h"

namespace qvtest {
namespace {

class RecordPathTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i)
      paths.records() << tablePath(QStringLiteral("/rec%1").arg(i), i == 0 ? SAVE_PATH_CURRENT : SAVE_PATH_USABLE);
    SavePathInfo watched;
    watched.Filepath = "/pictures";
    watched.status = SAVE_PATH_WATCHED;
    paths.records() << watched;
    model.reloadRows();
  }
  QList<int> savedStatuses() const {
    QSettings file(ini, QSettings::IniFormat);
    QList<int> statuses;
    const int count = file.beginReadArray("LocalRecordSaveMng");
    for (int i = 0; i < count; ++i) {
      file.setArrayIndex(i);
      statuses << file.value("status").toInt();
    }
    file.endArray();
    return statuses;
  }

  TempDir dir;
  QString ini = QString::fromStdString(dir.file("settings.ini"));
  FakeDiskSpace disks;
  QVRecordPathList paths{disks};
  bool recording = false;
  qvLocalRecDiskModel model{paths, ini, [this] { return recording; }};
  ScopedService<QVNoticeApi, NoticeRecorder> notices;
};

TEST_F(RecordPathTableTest, CellsFlagsAndReserveEdits) {
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_EQ(model.columnCount(), 8);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
  EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), "T1174");
  EXPECT_EQ(model.data(model.index(1, 1)).toInt(), 2);
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), "/rec1");
  EXPECT_EQ(model.data(model.index(1, 4)).toString(), "20.000");
  EXPECT_EQ(model.data(model.index(1, 5)).toString(), "10.000");
  EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(model.data(model.index(0, 7)).isValid());
  model.setRecording(true);
  EXPECT_EQ(model.data(model.index(0, 7)).toString(), "T1120");
  EXPECT_FALSE(model.data(model.index(1, 7)).isValid());
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.flags(model.index(0, 6)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

  EXPECT_TRUE(model.setData(model.index(1, 6), "10"));
  EXPECT_EQ(model.row(1).reservedSize, 10240u);
  EXPECT_FALSE(model.setData(model.index(1, 6), "10.5"));
  EXPECT_EQ(model.data(model.index(1, 6)).toString(), "10.000");
}

TEST_F(RecordPathTableTest, HeaderBoxFollowsTheRows) {
  QSignalSpy header(&model, &qvLocalRecDiskModel::checkStateToHeaderView);
  model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole);
  model.onCheckStateChange(Qt::Unchecked);
  model.analyseDataChange();
  model.onCheckStateChange(Qt::Checked);
  model.analyseDataChange();
  ASSERT_EQ(header.size(), 3);
  EXPECT_EQ(header[0][0].toInt(), 1);
  EXPECT_EQ(header[1][0].toInt(), 0);
  EXPECT_EQ(header[2][0].toInt(), 2);
}

TEST_F(RecordPathTableTest, SavingKeepsOrRefusesTheCurrentPath) {
  // Rows 1 and 3 checked, row 2 off: the current path (row 1) stays.
  model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole);
  ASSERT_TRUE(model.saveDiskChangeState());
  EXPECT_EQ(savedStatuses(), (QList<int>{2, 0, 1}));
  EXPECT_EQ(notices->texts.last(), "T1122");

  // Unchecking the current path while recording is refused, edits kept.
  recording = true;
  model.setData(model.index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
  EXPECT_FALSE(model.saveDiskChangeState());
  EXPECT_EQ(notices->texts.last(), "T1121");
  EXPECT_EQ(savedStatuses(), (QList<int>{2, 0, 1}));
  EXPECT_EQ(model.row(0).checkState, Qt::Unchecked);
  // A new folder for a path that is not current may be saved while recording.
  model.setData(model.index(0, 0), int(Qt::Checked), Qt::CheckStateRole);
  model.setRowPath(2, "/rec9");
  EXPECT_TRUE(model.saveDiskChangeState());
  EXPECT_EQ(paths.records()[2].Filepath, "/rec9");

  // Not recording: the current path moves to the first checked row.
  recording = false;
  model.setData(model.index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
  EXPECT_TRUE(model.saveDiskChangeState());
  EXPECT_EQ(savedStatuses(), (QList<int>{0, 0, 2}));
  EXPECT_EQ(paths.currentPath(), "/rec9");
  EXPECT_EQ(model.row(2).isCurrent, 1);
  // The watched folder is never written.
  EXPECT_EQ(paths.records()[3].status, SAVE_PATH_WATCHED);
}

TEST_F(RecordPathTableTest, TheDirectoryManagersChangesShow) {
  paths.records()[0].status = SAVE_PATH_USABLE;
  paths.records()[1].status = SAVE_PATH_CURRENT;
  paths.records()[1].freeSize = 4096;
  model.SwitchPath();
  model.UpdataDiskFreesize();
  EXPECT_EQ(model.row(0).isCurrent, 0);
  EXPECT_EQ(model.row(1).isCurrent, 1);
  EXPECT_EQ(model.data(model.index(1, 5)).toString(), "4.000");
}

}  // namespace
}  // namespace qvtest
