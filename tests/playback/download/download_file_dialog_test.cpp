// The download-by-file dialog against a fake device object: the checks
// before a run, the queue in checked order, and how each row ends by the
// statuses the device reports (ok then close; close without ok; any other
// status; three refused starts; silence), with stop, restart and close.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include "core/services/Model_ServiceLocator.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/download/DownloadStatus.h"
#include "playback/download/DownloadTestSupport.h"
#include "playback/download/QVPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "ui_Widget_Playback_DownloadRecord_File.h"
#include "events/EventTypes.h"

namespace {

using Model = QVPBDownloadFileModel;
using FileDialog = Widget_Playback_DownloadRecord_File;
using pbtest::kMiB;

// Three 20 MiB records with one dialog over them. The tests stand in for the clock by calling
// timeOut() and for the device by posting statuses to the session a tick opened. They read results
// back from the records in files, because the dialog writes each row's state and percentage there
// through the pointer it was given.
class DownloadByFile : public dltest::DownloadDialogTest {
 protected:
  // The base SetUp comes first because the dialog needs its channel and record folder. Record i
  // runs from 8+i o'clock for half an hour.
  void SetUp() override {
    DownloadDialogTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      _recfile_info_t r = pbtest::record(QTime(8 + i, 0), QTime(8 + i, 30));
      r.detail.fileSize = 20 * kMiB;
      // Indexes 40 to 42 differ from the rows 0 to 2, so a request that carried the row number
      // instead of the record's index would show.
      r.nFileIndex = 40 + i;
      files.append(r);
    }
    dialog = std::make_unique<FileDialog>();
    dialog->SetChannelInfo(channel, &files);
  }
  // The dialog goes before the base is torn down: closing it still stops a running session and
  // clears the states in files.
  void TearDown() override {
    dialog.reset();
    DownloadDialogTest::TearDown();
  }
  // Checks rows in the order given, which becomes the download order: {2, 0} fetches row 2 first.
  // The value 2 is Qt::Checked.
  void check(std::initializer_list<int> rows) {
    for (int row : rows) dialog->model()->setData(dialog->model()->index(row, 0), 2, Model::CheckedRole);
  }
  // One tick that opens a session; the session.
  FakeDevBase::Opened startNext() {
    // The count is taken before the tick, so a tick that opens no session, or two, fails here.
    // With no session at all an empty one is returned, because last() must not be called on an
    // empty list.
    const int before = sessions().size();
    dialog->timeOut();
    EXPECT_EQ(sessions().size(), before + 1) << "one start per tick";
    return sessions().isEmpty() ? FakeDevBase::Opened{} : sessions().last();
  }
  // The status takes effect before this returns, so a test can check the row on the next line.
  void post(const FakeDevBase::Opened& s, const char* status, int percent = 0) {
    DownloadDialogTest::post(s, EVT_DOWNLOAD_FILE_STATUS, status, percent);
  }
  // Leaves the status undelivered until deliver() runs, which lets a test stop the session in
  // between.
  void queue(const FakeDevBase::Opened& s, const char* status) {
    DownloadDialogTest::queue(s, EVT_DOWNLOAD_FILE_STATUS, status);
  }
  // The state between runs: a download can be started and the folder changed, and there is nothing
  // to stop.
  bool idle() const {
    const auto* f = dialog->form();
    return f->m_pBtnDownload->isEnabled() && !f->m_pBtnStop->isEnabled() && f->m_pBtnDownloadDir->isEnabled() &&
           f->m_pLineEditDownload->isEnabled() && !dialog->isRunning();
  }
  // A row without a path gives an invalid QVariant, which turns into an empty string here.
  QString path(int row) const {
    return dialog->model()->data(dialog->model()->index(row, Model::PathColumn), Model::PathRole).toString();
  }

  // Declared before dialog so that it is destroyed after it; the dialog keeps a pointer to this
  // list.
  QList<_recfile_info_t> files;
  std::unique_ptr<FileDialog> dialog;
};

// The refused cases share one dialog and build on each other, so their order matters: the second
// checks row 1, and the third adds row 0 to it.
TEST_F(DownloadByFile, ARunStartsOnlyWhenItsChecksPass) {
  EXPECT_EQ(dialog->form()->m_pLabTitle->text(), "Gate");
  EXPECT_EQ(dialog->form()->m_pLineEditDownload->text(), folder());
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* notice;
  } cases[] = {
      {"nothing checked", [] {}, "T994"},
      {"every checked row finished",
       [&] {
         check({1});
         // The row stays checked but counts as downloaded, so the run has nothing left to fetch
         // and a different notice appears than for an empty selection.
         dialog->model()->updateDownloadState(1, 0, Model::Finished);
       },
       "T995"},
      {"free space exactly the size plus 10 MiB",
       [&] {
         // Row 1 is still checked and Finished from the case before, and its 20 MiB still count
         // towards the needed space.
         check({0});  // rows 1 and 0: 40 MiB checked
         freeMiB = 50;
         dialog->stopDownload();  // reads the free space again
       },
       "T1169"},
  };
  for (const Case& c : cases) {
    // Cleared before the arrangement, so a notice raised by the arrangement itself would also fail
    // the comparison.
    notices().clear();
    c.arrange();
    dialog->downloadFile();
    EXPECT_EQ(notices(), QStringList{c.notice}) << c.name;
    EXPECT_TRUE(idle()) << c.name;
    EXPECT_FALSE(dialog->queueTimer()->isActive()) << c.name;
  }
  // One MiB more than the refused case: 51 is above 40 + 10, so the same two rows now start.
  freeMiB = 51;
  dialog->stopDownload();
  notices().clear();
  dialog->downloadFile();
  EXPECT_TRUE(notices().isEmpty());
  EXPECT_TRUE(dialog->isRunning());
  EXPECT_TRUE(dialog->queueTimer()->isActive());
  // The run's tick in milliseconds. The other tests call timeOut() themselves instead of waiting
  // for it.
  EXPECT_EQ(dialog->queueTimer()->interval(), 500);
  EXPECT_EQ(Model_ServiceLocator::getPlaybackVideoPath(), folder()) << "the folder is shared while running";
  EXPECT_FALSE(dialog->form()->m_pBtnDownload->isEnabled());
  EXPECT_TRUE(dialog->form()->m_pBtnStop->isEnabled());
}

// The setting changes before a second dialog is built, so that this dialog takes up the missing
// folder. Row 0 is checked to keep the notice for an empty selection out of the way.
TEST_F(DownloadByFile, AMissingFolderIsRefused) {
  dltest::setRecordFolder(folder() + QStringLiteral("/missing"), 2);
  FileDialog other;
  other.SetChannelInfo(channel, &files);
  other.model()->setData(other.model()->index(0, 0), 2, Model::CheckedRole);
  other.downloadFile();
  EXPECT_EQ(notices(), QStringList{"T1168"});
  EXPECT_FALSE(other.isRunning());
}

// Neither "download ok" nor "download close" finishes a row alone: the row is Finished when the
// close follows an ok, and an error between the two still fails it. A failed row loses its file
// and has no path, and the run goes on.
TEST_F(DownloadByFile, FilesDownloadInCheckedOrderAndEndByTheirStatuses) {
  struct Case {
    const char* name;
    QList<const char*> statuses;  // after the start
    int state;
    bool fileKept;
  } cases[] = {
      {"ok then close", {"download percent", "download ok", "download close"}, Model::Finished, true},
      {"close without ok", {"download percent", "download close"}, Model::Failed, false},
      {"another status", {"download percent", "no file"}, Model::Failed, false},
      {"a local file error after ok", {"download ok", "storage record file err"}, Model::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The new dialog is built first, then the old one is destroyed and clears the states in files.
    // Each case therefore starts from unchecked records, provided the list is handed over and the
    // rows are checked after this line.
    dialog = std::make_unique<FileDialog>();
    dialog->SetChannelInfo(channel, &files);
    // Row 2 before row 0, so list order and checked order give different requests: index 42 first,
    // then 40.
    check({2, 0});
    dialog->downloadFile();
    const FakeDevBase::Opened first = startNext();
    EXPECT_EQ(request(first).value("index").toInt(), 42) << "the first checked row first";
    const QString file = request(first).value("file name").toString();
    EXPECT_TRUE(file.endsWith(".mp4")) << file.toStdString();
    // The fake device writes no data, so the test creates the file itself; otherwise there would
    // be nothing to keep or remove.
    touch(file);
    EXPECT_EQ(files[2].nDownloadState, Model::Downloading);
    for (const char* status : c.statuses) {
      post(first, status, 50);
      if (QLatin1String(status) == QLatin1String("download percent")) { EXPECT_EQ(files[2].nDownloadPercent, 50); }
    }
    EXPECT_EQ(files[2].nDownloadState, c.state);
    EXPECT_TRUE(stopped(first)) << "the session is closed";
    EXPECT_FALSE(dialog->isDownloading());
    EXPECT_EQ(QFileInfo::exists(file), c.fileKept);
    EXPECT_EQ(path(2), c.fileKept ? file : QString());
    // The run goes on with the next checked row, then ends.
    const FakeDevBase::Opened second = startNext();
    EXPECT_EQ(request(second).value("index").toInt(), 40);
    post(second, "download ok");
    post(second, "download close");
    EXPECT_EQ(files[0].nDownloadState, Model::Finished);
    // The last close does not end the run. The next tick finds no waiting row and does that.
    EXPECT_FALSE(idle());
    dialog->timeOut();
    EXPECT_TRUE(idle()) << "no checked row waits or downloads";
  }
}

// Row 0 is refused twice and then served; row 1 is refused three times. A refused start leaves the
// row Waiting until the third refusal in a row.
TEST_F(DownloadByFile, ThreeRefusedStartsInARowFailTheRow) {
  check({0, 1});
  dialog->downloadFile();
  refuse(true);
  dialog->timeOut();
  dialog->timeOut();
  EXPECT_EQ(files[0].nDownloadState, Model::Waiting) << "two refusals: tried again";
  refuse(false);
  const FakeDevBase::Opened third = startNext();
  ASSERT_NE(third.handle, nullptr);
  EXPECT_EQ(request(third).value("index").toInt(), 40);
  post(third, "download ok");
  post(third, "download close");
  EXPECT_EQ(files[0].nDownloadState, Model::Finished);

  refuse(true);
  // Row 1 gets three tries of its own. If row 0's two refusals still counted, row 1 would fail at
  // its first.
  for (int i = 0; i < 3; ++i) dialog->timeOut();
  EXPECT_EQ(files[1].nDownloadState, Model::Failed);
  EXPECT_TRUE(path(1).isEmpty());
  dialog->timeOut();
  EXPECT_TRUE(idle());
  // Refused starts are counted too: two refusals and one success for row 0, then three refusals
  // for row 1, make 6.
  EXPECT_EQ(startCount(), 6) << "no fourth try";
}

// Progress received earlier does not save the row: after 10 percent, silence still fails it,
// closes the session and removes the partial file.
TEST_F(DownloadByFile, ASilentSessionFailsAfterTheStallTimeOut) {
  check({1, 2});
  dialog->downloadFile();
  const FakeDevBase::Opened first = startNext();
  touch(request(first).value("file name").toString());
  EXPECT_TRUE(dialog->stallTimer()->isActive());
  EXPECT_EQ(dialog->stallTimer()->interval(), DownloadStatus::kStallTimeoutMs);
  post(first, "download percent", 10);
  // Brings the stall about at once instead of waiting out kStallTimeoutMs.
  stallNow(dialog->stallTimer());
  EXPECT_EQ(files[1].nDownloadState, Model::Failed);
  EXPECT_TRUE(stopped(first));
  EXPECT_FALSE(QFileInfo::exists(request(first).value("file name").toString()));
  const FakeDevBase::Opened second = startNext();
  EXPECT_EQ(request(second).value("index").toInt(), 42) << "the run goes on";
}

// Row 0 finishes, row 1 is stopped at 30 percent, row 2 has not begun. A stop keeps the rows
// checked, so the second run fetches rows 1 and 2 without new input.
TEST_F(DownloadByFile, StopPutsTheFileBackAndARestartEnds) {
  check({0, 1, 2});
  dialog->downloadFile();
  const FakeDevBase::Opened first = startNext();
  post(first, "download ok");
  post(first, "download close");
  const FakeDevBase::Opened second = startNext();
  touch(request(second).value("file name").toString());
  post(second, "download percent", 30);
  // The device's last words, still queued when the operator stops.
  queue(second, "download ok");
  queue(second, "download close");
  dialog->stopDownload();
  EXPECT_TRUE(stopped(second));
  EXPECT_EQ(files[1].nDownloadState, Model::Waiting);
  EXPECT_EQ(files[0].nDownloadState, Model::Finished) << "only the row being written goes back";
  EXPECT_FALSE(QFileInfo::exists(request(second).value("file name").toString()));
  EXPECT_TRUE(idle());

  dialog->downloadFile();
  const FakeDevBase::Opened again = startNext();
  EXPECT_EQ(request(again).value("index").toInt(), 41) << "the stopped file from the start; the finished one passed over";
  // The stopped session's statuses arrive while the new one runs.
  deliver();
  // Had the queued ok and close been matched to the row instead of their own session, row 1 would
  // now be Finished although the new session has reported nothing.
  EXPECT_EQ(files[1].nDownloadState, Model::Downloading) << "statuses of a stopped session change nothing";
  EXPECT_TRUE(dialog->isDownloading());
  post(again, "download ok");
  post(again, "download close");
  const FakeDevBase::Opened third = startNext();
  EXPECT_EQ(request(third).value("index").toInt(), 42);
  post(third, "download ok");
  post(third, "download close");
  dialog->timeOut();
  EXPECT_TRUE(idle()) << "the finished first row does not keep the run open";
  EXPECT_EQ(files[1].nDownloadState, Model::Finished);
}

// A failed row stays checked and does not count as downloaded, so starting again gives no "T995"
// notice and puts the row back to Waiting.
TEST_F(DownloadByFile, AFailedRowIsTriedAgainByTheNextRun) {
  check({0});
  dialog->downloadFile();
  post(startNext(), "no authority");
  dialog->timeOut();
  ASSERT_TRUE(idle());
  EXPECT_EQ(files[0].nDownloadState, Model::Failed);
  notices().clear();
  dialog->downloadFile();
  EXPECT_TRUE(notices().isEmpty()) << "a failed row is not downloaded yet";
  EXPECT_EQ(files[0].nDownloadState, Model::Waiting);
  EXPECT_EQ(request(startNext()).value("index").toInt(), 40);
}

TEST_F(DownloadByFile, ClosingDuringADownloadStopsItAndUnsharesTheFolder) {
  check({0});
  dialog->downloadFile();
  const FakeDevBase::Opened first = startNext();
  post(first, "download percent", 70);
  // Destroyed in the middle of the download. The records belong to the fixture and first is a
  // copy, so both can still be checked afterwards.
  dialog.reset();
  EXPECT_TRUE(stopped(first));
  EXPECT_TRUE(Model_ServiceLocator::getPlaybackVideoPath().isEmpty());
  EXPECT_EQ(files[0].nDownloadState, 0) << "the next dialog starts unchecked";
  EXPECT_EQ(files[0].nDownloadPercent, 0);
}

// The free space is read while a dialog is being built, so freeMiB is set before each one. 1001
// MiB is 1001 / 1024 = 0.98 GiB.
TEST_F(DownloadByFile, SizesFollowTheCheckedRowsAndTheFreeSpace) {
  freeMiB = 1001;
  FileDialog shown;
  shown.SetChannelInfo(channel, &files);
  EXPECT_EQ(shown.form()->m_pLabFreeSize->text(), "0.98G");
  // The dialog is not shown, so isVisible() would be false for its labels in either case;
  // isHidden() tells whether a label was hidden explicitly.
  EXPECT_FALSE(shown.form()->m_pLabFreeSize->isHidden());
  shown.headerCheckBox()->click();
  EXPECT_EQ(shown.model()->getChkFileLs(), (QList<int>{0, 1, 2}));
  EXPECT_EQ(shown.form()->m_pLabSelectSize->text(), "60.00M");
  // Unchecking row 1 leaves two rows of 20 MiB, and the header box falls back to partial.
  shown.model()->setData(shown.model()->index(1, 0), 0, Model::CheckedRole);
  EXPECT_EQ(shown.headerCheckBox()->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(shown.form()->m_pLabSelectSize->text(), "40.00M");
  shown.headerCheckBox()->click();
  EXPECT_EQ(shown.headerCheckBox()->checkState(), Qt::Checked) << "partial goes to checked";
  EXPECT_EQ(shown.model()->getChkFileLs().size(), 3);
  shown.headerCheckBox()->click();
  EXPECT_TRUE(shown.model()->getChkFileLs().isEmpty());
  EXPECT_EQ(shown.form()->m_pLabSelectSize->text(), "0.00M");
  freeMiB = 0;
  FileDialog unknown;
  EXPECT_TRUE(unknown.form()->m_pLabFreeSize->isHidden());
  EXPECT_TRUE(unknown.form()->m_pLabFree->isHidden());
}

}  // namespace
