// The download table as the operator uses it in the dialog: a press on a
// row's check box toggles the row and a press beside it does not; a press
// on a downloaded file's path shows it in the file manager. Both dialogs are
// saved as pictures under artifacts/playback_download, in the skin's style.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTime>

#include "playback/PlaybackTestSupport.h"
#include "playback/download/DownloadTestSupport.h"
#include "playback/download/QVPBDownloadFileDelegate.h"
#include "playback/download/QVPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "preview/PreviewTestSupport.h"
#include "ui_Widget_Playback_DownloadRecord_File.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/notices/FolderReveal.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"

namespace {

using Model = QVPBDownloadFileModel;
using pbtest::kMiB;

// The dialog is really shown, and the mouse events go to the table's viewport at places worked out
// from the laid-out cells. The tests therefore pass through the view and its delegate instead of
// calling the model directly.
class DownloadTableView : public dltest::DownloadDialogTest {
 protected:
  void SetUp() override {
    DownloadDialogTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      // Ten-minute records that end one second before the next begins: record 1 runs from 08:10:00
      // to 08:19:59.
      _recfile_info_t r = pbtest::record(QTime(8, 10 * i), QTime(8, 10 * i + 9, 59));
      r.detail.fileSize = (150 + 40 * i) * kMiB;
      r.nFileIndex = i;
      files.append(r);
    }
    dialog = std::make_unique<Widget_Playback_DownloadRecord_File>();
    // Set before the dialog is shown, so the cells are measured and pressed as the skin lays them
    // out.
    dialog->setStyleSheet(previewtest::styleSheet());
    dialog->SetChannelInfo(channel, &files);
    dialog->resize(700, 630);
    dialog->show();
    // Belongs to the dialog's form, so it is valid only as long as dialog is.
    table = dialog->form()->tableWiew;
  }
  void TearDown() override {
    dialog.reset();
    DownloadDialogTest::TearDown();
  }
  // Fills in nothing but the cell's rectangle, in viewport coordinates, the same ones mouseClick()
  // takes.
  QStyleOptionViewItem option(int row, int column) const {
    QStyleOptionViewItem o;
    o.rect = table->visualRect(dialog->model()->index(row, column));
    return o;
  }
  // mkpath() also succeeds when the folder exists already. A picture that cannot be written fails
  // the test.
  static void save(QWidget* widget, const QString& name) {
    const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback_download"));
    QDir().mkpath(dir);
    EXPECT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name));
  }

  QList<_recfile_info_t> files;
  std::unique_ptr<Widget_Playback_DownloadRecord_File> dialog;
  QTableView* table = nullptr;
};

// The steps follow on from each other: row 1 is checked, a press beside the box leaves it so, a
// press on the box's corner unchecks it, and a right press must not check it again.
TEST_F(DownloadTableView, ThePressOnTheCheckBoxTogglesTheRow) {
  const QRect box = QVPBDownloadFileDelegate::getCheckBoxRect(option(1, 0));
  const QRect cell = option(1, 0).rect;
  ASSERT_TRUE(cell.contains(box));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  EXPECT_EQ(dialog->model()->getChkFileLs(), QList<int>{1});
  EXPECT_EQ(files[1].nDownloadState, Model::Waiting);
  // Two pixels inside the cell's right edge at the height of the box: the same cell, but outside
  // the box.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 2, box.center().y()));
  EXPECT_EQ(dialog->model()->getChkFileLs(), QList<int>{1}) << "beside the box nothing toggles";
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.topLeft());
  EXPECT_TRUE(dialog->model()->getChkFileLs().isEmpty()) << "the box's edge belongs to it";
  QTest::mouseClick(table->viewport(), Qt::RightButton, Qt::NoModifier, box.center());
  EXPECT_TRUE(dialog->model()->getChkFileLs().isEmpty()) << "only the left button";
}

TEST_F(DownloadTableView, ThePressOnAPathShowsTheFile) {
  dltest::RevealStandIn fileManager;
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, option(0, Model::PathColumn).rect.center());
  // The blank and the comma in the name are there on purpose: the call must carry the path in the
  // form fileUri() gives it, not as plain text.
  const QString file = folder() + QStringLiteral("/Download Record/a b,c.mp4");
  dialog->model()->updateDownloadFilePath(2, file);
  EXPECT_FALSE(fileManager.called()) << "a row without a file shows nothing";
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, option(2, Model::PathColumn).rect.center());
  const QString args = fileManager.waitForCall();
  EXPECT_TRUE(args.contains(FolderReveal::fileUri(file))) << args.toStdString();
}

// In its frame at its own size, as the page opens it, the table fits the
// dialog: no column hides to the right, and the path column shows whole.
TEST_F(DownloadTableView, TheTableFitsTheDialogWithThePathColumnInView) {
  auto* body = new Widget_Playback_DownloadRecord_File(nullptr);
  body->SetChannelInfo(channel, &files);
  Dialog_Base frame(body, QStringLiteral("Download"), nullptr, true, 0);
  frame.setStyleSheet(previewtest::styleSheet());
  frame.show();
  QTableView* shown = body->form()->tableWiew;
  // Lets the pending layout events run, since the widths measured below are final only after them.
  QCoreApplication::processEvents();
  EXPECT_EQ(shown->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
  const QRect path = shown->visualRect(body->model()->index(0, Model::PathColumn));
  EXPECT_LE(path.right(), shown->viewport()->width()) << "the path column ends inside the table";
  EXPECT_GE(path.width(), 200) << "room for a path";
  for (int c : {Model::BeginColumn, Model::EndColumn, Model::SizeColumn}) {
    const QModelIndex cell = body->model()->index(0, c);
    // Strictly wider than the text, because a cell of exactly the text's width has no room for
    // margins.
    EXPECT_GT(shown->visualRect(cell).width(), shown->fontMetrics().horizontalAdvance(cell.data().toString()))
        << "column " << c << " shows its text";
  }
  save(&frame, QStringLiteral("by_file_in_its_frame.png"));
}

// Brings rows 0 to 2 into three different states for the picture: finished, failed and at 37
// percent. Each timeOut() opens the session that the next post() answers.
TEST_F(DownloadTableView, BothDialogsAsTheOperatorSeesThem) {
  dialog->headerCheckBox()->click();
  dialog->downloadFile();
  dialog->timeOut();
  // Asserted because last() on an empty list is not allowed.
  ASSERT_EQ(sessions().size(), 1);
  post(sessions().last(), EVT_DOWNLOAD_FILE_STATUS, "download ok");
  post(sessions().last(), EVT_DOWNLOAD_FILE_STATUS, "download close");
  dialog->timeOut();
  post(sessions().last(), EVT_DOWNLOAD_FILE_STATUS, "no file");
  dialog->timeOut();
  post(sessions().last(), EVT_DOWNLOAD_FILE_STATUS, "download percent", 37);
  save(dialog.get(), QStringLiteral("by_file.png"));
  EXPECT_EQ(files[0].nDownloadState, Model::Finished);
  EXPECT_EQ(files[1].nDownloadState, Model::Failed);
  EXPECT_EQ(files[2].nDownloadPercent, 37);

  Widget_Playback_DownloadRecord_Cut cut;
  cut.setStyleSheet(previewtest::styleSheet());
  // Windows 0 and 2, with a gap between them, so a window's number and its place in the order of
  // starts differ.
  for (int w : {0, 2}) {
    QVDownload_Cut c = makeDownloadCut(w, pbtest::dateTime(QTime(8, 5)), pbtest::dateTime(QTime(8, 25)),
                                       channelOf(w), &files);
    cut.SetCutInfo(c);
  }
  cut.InitDownloadWnd();
  cut.resize(450, 400);
  cut.show();
  cut.downloadFile();
  // Three sessions by file and two by time. The windows start together in downloadFile(), without
  // a tick, so sessions()[3] belongs to window 0 and sessions()[4] to window 2.
  ASSERT_EQ(sessions().size(), 5);
  post(sessions()[3], EVT_DOWNLOAD_TIME_STATUS, "download percent", 64);
  post(sessions()[4], EVT_DOWNLOAD_TIME_STATUS, "hdd format");
  save(&cut, QStringLiteral("by_time.png"));
  // Window 0 is still at 64 percent, so the status that window 2 got does not end the run.
  EXPECT_TRUE(cut.isRunning());
}

}  // namespace
