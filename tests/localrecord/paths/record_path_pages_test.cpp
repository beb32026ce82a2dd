// The record path pages offscreen: the path table's delegate driven by the
// mouse (the edit button's press and release, a double click on a folder,
// the check box), the overwrite choice shown from and saved to the settings,
// the folder chooser's answers, the column widths (a deep path whole, or
// shortened in the middle with its tool tip), the dialog body ending
// accepted after Save; screenshots in artifacts/record_path/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/ScopedService.h"
#include "localrecord/paths/FakeDiskSpace.h"
#include "localrecord/paths/QVRecordPathEditor.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalRecDiskModel.h"
#include "localrecord/paths/qvLocalSetRecPath.h"
#include "localrecord/paths/qvlocaldiskdelegate.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"
#include "support/qt/WidgetShot.h"
#include "widgets/views/ItemWidths.h"
#include "widgets/views/QVFullTextTips.h"

namespace qvtest {
namespace {

class RecordPathPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePageTests();
    for (int i = 0; i < 2; ++i)
      paths.records() << tablePath(QString::fromStdString(dir.file(i == 0 ? "a" : "b")), i == 0 ? SAVE_PATH_CURRENT : SAVE_PATH_USABLE);
    model.reloadRows();
  }
  static void setOverwrite(int value) {
    QVAppSettingItemBase::settings()->setValue(QVAppSettings::instance()->localRecordOverwriteIndex.key(), value);
  }
  QPoint centre(QTableView* view, int row, int column) const {
    return view->visualRect(view->model()->index(row, column)).center();
  }

  TempDir dir;
  FakeDiskSpace disks;
  QVRecordPathList paths{disks};
  qvLocalRecDiskModel model{paths, QString::fromStdString(dir.file("settings.ini"))};
  ScopedService<QVNoticeApi, NoticeRecorder> notices;
};

TEST_F(RecordPathPagesTest, TheDelegateAnswersTheMouse) {
  setOverwrite(0);
  QVRecordPathEditor editor(&model);
  editor.resize(1000, 300);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  QStringList asked;
  editor.setFolderChooser([&asked](const QString& start) {
    asked << start;
    return QString();
  });
  QTableView* view = editor.table();
  QWidget* viewport = view->viewport();

  // Press and release on row 2's button: one dialog for row 2; release outside: none.
  const QPoint button = centre(view, 1, qvLocalRecDiskModel::ColEdit);
  QTest::mousePress(viewport, Qt::LeftButton, {}, button);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, button);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], "/tm");  // the folder does not exist: its first three characters
  QTest::mousePress(viewport, Qt::LeftButton, {}, button);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, button + QPoint(40, 0));
  EXPECT_EQ(asked.size(), 1);

  // A double click on a folder asks; one on the total column does not.
  const auto doubleClick = [viewport](const QPoint& at) {
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  };
  doubleClick(centre(view, 0, qvLocalRecDiskModel::ColPath));
  EXPECT_EQ(asked.size(), 2);
  doubleClick(centre(view, 0, qvLocalRecDiskModel::ColTotal));
  EXPECT_EQ(asked.size(), 2);

  // The check box of a checked row: unchecked, the header partly checked.
  QSignalSpy header(&model, &qvLocalRecDiskModel::checkStateToHeaderView);
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = view->visualRect(model.index(0, 0));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  option.checkState = Qt::Checked;
  const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, box.isValid() ? box.center() : option.rect.center());
  EXPECT_EQ(model.row(0).checkState, Qt::Unchecked);
  ASSERT_FALSE(header.isEmpty());
  EXPECT_EQ(header.last()[0].toInt(), 1);

  // Column widths: the path's (at least 150) and the fixed 210 taken from
  // the 1000 px, the rest shared by columns 4 to 7.
  const int path = view->columnWidth(qvLocalRecDiskModel::ColPath);
  EXPECT_GE(path, 150);
  EXPECT_FALSE(qvItemWidths::isCut(*view, model.index(0, qvLocalRecDiskModel::ColPath)));
  EXPECT_EQ(view->columnWidth(4), (view->width() - 210 - path) / 5);
}

TEST_F(RecordPathPagesTest, ChosenFoldersAndTheOverwriteChoice) {
  setOverwrite(30);
  QVRecordPathEditor editor(&model);
  EXPECT_EQ(editor.overwriteBox()->count(), 10);
  EXPECT_EQ(editor.overwriteBox()->currentText(), "T1104");
  editor.setFolderChooser([](const QString&) { return QStringLiteral("/srv/records"); });
  editor.ModifyVideoPath(1);
  EXPECT_EQ(model.row(1).Filepath, "/srv/records");
  editor.setFolderChooser([](const QString&) { return QStringLiteral("C:/records"); });
  editor.ModifyVideoPath(1);
  EXPECT_EQ(model.row(1).Filepath, "/srv/records");
  EXPECT_EQ(notices->texts.last(), "T1123");
  editor.ModifyVideoPath(7);

  editor.overwriteBox()->setCurrentIndex(2);
  EXPECT_TRUE(editor.SaveDiskChange());
  EXPECT_EQ(QVAppSettings::instance()->localRecordOverwriteIndex.value(), 1);
  EXPECT_EQ(paths.records()[1].Filepath, "/srv/records");

  // A value not offered shows no choice; Save writes 0.
  setOverwrite(2);
  QVRecordPathEditor other(&model);
  EXPECT_EQ(other.overwriteBox()->currentIndex(), -1);
  other.SaveDiskChange();
  EXPECT_EQ(QVAppSettings::instance()->localRecordOverwriteIndex.value(), 0);
}

// 150 pixels held the first folder of a path only: the path column takes
// what its paths need while the sizes and the state keep theirs, and where
// the dialog has no room the path is shortened in the middle and shown
// whole in its tool tip.
TEST_F(RecordPathPagesTest, ADeepPathShowsWholeOrShortenedInTheMiddle) {
  const QString deep = QStringLiteral("/home/operator/.local/share/qvclient/Record/yard");
  qvLocalSetRecPath body(&model);
  body.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&body));
  model.setRowPath(1, deep);
  QTableView* view = body.editor()->table();
  const auto cut = [&view](int row, int column) { return qvItemWidths::isCut(*view, view->model()->index(row, column)); };
  const auto sharedWhole = [&] {
    for (int row = 0; row < 2; ++row)
      for (int column = qvLocalRecDiskModel::ColTotal; column < qvLocalRecDiskModel::ColState; ++column)
        EXPECT_FALSE(cut(row, column)) << row << "/" << column;
  };
  EXPECT_GT(view->columnWidth(qvLocalRecDiskModel::ColPath), 150);
  EXPECT_FALSE(cut(1, qvLocalRecDiskModel::ColPath)) << "the dialog has room for the whole path";
  sharedWhole();
  EXPECT_TRUE(saveWidgetShot(body, QStringLiteral("record_path"), QStringLiteral("dialog_deep_path")));

  QVRecordPathEditor narrow(&model);
  narrow.resize(640, 300);
  narrow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
  view = narrow.table();
  EXPECT_GE(view->columnWidth(qvLocalRecDiskModel::ColPath), 150);
  ASSERT_TRUE(cut(1, qvLocalRecDiskModel::ColPath));
  EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
  EXPECT_FALSE(view->wordWrap()) << "wrapped, a path breaks after its first folder";
  EXPECT_EQ(QVFullTextTips::tipAt(*view, centre(view, 1, qvLocalRecDiskModel::ColPath)), deep);
  EXPECT_TRUE(saveWidgetShot(narrow, QStringLiteral("record_path"), QStringLiteral("narrow_deep_path")));
}

TEST_F(RecordPathPagesTest, TheDialogEndsAcceptedAfterSave) {
  qvLocalSetRecPath body(&model);
  QSignalSpy done(&body, &Widget_DialogBase::doneRequest);
  body.editor()->saveButton()->click();
  ASSERT_EQ(done.size(), 1);
  EXPECT_EQ(done[0][0].value<ResultType>(), ResultAccepted);
  EXPECT_EQ(notices->texts.last(), "T1122");
}

}  // namespace
}  // namespace qvtest
