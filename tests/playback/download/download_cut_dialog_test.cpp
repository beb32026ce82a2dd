// The download-by-time dialog against a fake device object: the window
// places and the size estimate, the checks before a run, the requests sent
// in parallel, and how windows end (closed, failed, silent) and the run with
// them; a run the device accepts nothing of, stop and close.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include "core/services/Model_ServiceLocator.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/download/DownloadTestSupport.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "ui_Widget_Playback_DownloadRecord_Cut.h"
#include "widgets/notices/FolderReveal.h"
#include "events/EventTypes.h"

namespace {

using CutDialog = Widget_Playback_DownloadRecord_Cut;
using pbtest::kMiB;

// Gives each of four windows a record list of its own with one record from 10:00 to 10:10 of 600
// MiB. The file indexes 70 to 73 tell the windows apart in the requests.
class DownloadByTime : public dltest::DownloadDialogTest {
 protected:
  void SetUp() override {
    DownloadDialogTest::SetUp();
    for (int w = 0; w < 4; ++w) {
      _recfile_info_t r = pbtest::record(QTime(10, 0), QTime(10, 10));
      r.detail.fileSize = 600 * kMiB;
      r.nFileIndex = 70 + w;
      lists[w].append(r);
    }
  }
  // The dialog for the windows, each with a span of 10:05 to 10:20.
  std::unique_ptr<CutDialog> make(std::initializer_list<int> windows) {
    auto d = std::make_unique<CutDialog>();
    for (int w : windows) {
      // The later time goes in first, yet the tests expect 10:05 as the begin, so the order of the
      // two must not matter. Window numbers past 3 reuse a list: 5 takes lists[1].
      QVDownload_Cut cut = makeDownloadCut(w, pbtest::dateTime(QTime(10, 20)), pbtest::dateTime(QTime(10, 5)),
                                           channel, &lists[w % 4]);
      d->SetCutInfo(cut);
    }
    // Called once, after all windows have been handed over.
    d->InitDownloadWnd();
    return d;
  }
  // Hides the base class's version and fixes the event type to that of downloads by time.
  void post(const FakeDevBase::Opened& s, const char* status, int percent = 0) {
    DownloadDialogTest::post(s, EVT_DOWNLOAD_TIME_STATUS, status, percent);
  }
  void queue(const FakeDevBase::Opened& s, const char* status, int percent = 0) {
    DownloadDialogTest::queue(s, EVT_DOWNLOAD_TIME_STATUS, status, percent);
  }
  // Idle means that the buttons and the run state agree: download possible, stop not, nothing
  // running.
  static bool idle(const CutDialog& d) {
    return d.form()->m_pBtnDownload->isEnabled() && !d.form()->m_pBtnStop->isEnabled() && !d.isRunning();
  }

  QList<_recfile_info_t> lists[4];
};

TEST_F(DownloadByTime, WindowsTakeTheirPlacesAndTheSpanItsSize) {
  auto one = make({3});
  EXPECT_FALSE(one->groupBox(0)->isHidden());
  EXPECT_EQ(one->groupBox(0)->title(), "T314") << "the only window is titled with its own number";
  for (int w = 1; w < 4; ++w) EXPECT_TRUE(one->groupBox(w)->isHidden());
  // The span 10:05 to 10:20 covers only the last 5 of the record's 10 minutes, so half of its 600
  // MiB counts.
  EXPECT_DOUBLE_EQ(one->selectSize(), 300.0);
  EXPECT_EQ(one->form()->m_pLabSelectSize->text(), "300.00M");
  EXPECT_EQ(one->form()->m_pLabStartTime->text(), "2024-05-15 10:05:00");
  EXPECT_EQ(one->form()->m_pLabEndTime->text(), "2024-05-15 10:20:00");

  auto three = make({0, 2, 3, 5});
  EXPECT_FALSE(three->groupBox(0)->isHidden());
  EXPECT_TRUE(three->groupBox(1)->isHidden());
  EXPECT_FALSE(three->groupBox(2)->isHidden());
  EXPECT_FALSE(three->groupBox(3)->isHidden());
  EXPECT_EQ(three->groupBox(2)->title(), "T4683");
  // Windows 0, 2 and 3 add 300 MiB each.
  EXPECT_DOUBLE_EQ(three->selectSize(), 900.0) << "window 5 has no place and no size";
  EXPECT_EQ(three->form()->m_pLabSelectSize->text(), "900.00M");

  auto four = make({0, 1, 2, 3});
  // Four times 300 is 1200 MiB, and divided by 1024 that is 1.17, so the label changes its unit
  // from M to G.
  EXPECT_EQ(four->form()->m_pLabSelectSize->text(), "1.17G");
  for (int w = 0; w < 4; ++w) EXPECT_FALSE(four->openButton(w)->isEnabled());
}

TEST_F(DownloadByTime, ARunStartsOnlyWhenItsChecksPass) {
  // Windows 0 and 2 need 300 MiB each. Having exactly the size plus 10 is still refused, so the
  // free space must be greater than that sum.
  freeMiB = 610;  // 600 MiB estimated: exactly the size plus 10
  auto d = make({0, 2});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* notice;
  } cases[] = {
      {"not enough free space", [] {}, "T1169"},
      {"no window checked",
       [&] {
         d->groupBox(0)->setChecked(false);
         d->groupBox(2)->setChecked(false);
       },
       "T1180"},
  };
  // Both cases use the same dialog, and the free space is still 610 in the second. Exactly one
  // notice is expected each time, so a failed check has to end the attempt before another can add
  // its own.
  for (const Case& c : cases) {
    notices().clear();
    c.arrange();
    d->downloadFile();
    EXPECT_EQ(notices(), QStringList{c.notice}) << c.name;
    EXPECT_EQ(startCount(), 0) << c.name;
    EXPECT_TRUE(idle(*d)) << c.name;
  }
  dltest::setRecordFolder(folder() + QStringLiteral("/missing"), 2);
  // One window needs 300 MiB of the 610 free, so the missing folder is the only check that can
  // fail here.
  auto missing = make({1});
  notices().clear();
  missing->downloadFile();
  EXPECT_EQ(notices(), QStringList{"T1168"});
  EXPECT_EQ(startCount(), 0);
}

TEST_F(DownloadByTime, WindowsRunInParallelAndEachEndsByItsOwnStatuses) {
  auto d = make({0, 1, 2, 3});
  d->groupBox(1)->setChecked(false);
  d->downloadFile();
  ASSERT_EQ(sessions().size(), 3) << "the unchecked window is not sent";
  EXPECT_EQ(startCount(), 3);
  EXPECT_EQ(Model_ServiceLocator::getPlaybackVideoPath(), folder());
  // Sessions are listed in the order they were opened, not by window: with window 1 unchecked,
  // entry 1 belongs to window 2 and entry 2 to window 3.
  const FakeDevBase::Opened w0 = sessions()[0];
  const FakeDevBase::Opened w2 = sessions()[1];
  const FakeDevBase::Opened w3 = sessions()[2];
  // The index comes from the window's own record list, 70 plus the window number.
  EXPECT_EQ(request(w0).value("index").toInt(), 70);
  EXPECT_EQ(request(w2).value("index").toInt(), 72);
  EXPECT_EQ(request(w0).value("begin time").toString(), "2024-05-15 10:05:00");
  EXPECT_EQ(request(w0).value("end time").toString(), "2024-05-15 10:20:00");
  EXPECT_EQ(request(w0).value("max single file size").toInt(), Model_ServiceLocator::getVideoMaxSize());
  EXPECT_TRUE(request(w0).value("file name").toString().endsWith(".mp4"));
  EXPECT_NE(w0.user, w2.user) << "each request has a context of its own";
  // The three windows play one channel over one span: one name each.
  const QString name0 = request(w0).value("file name").toString();
  // A number field before the time field: "<head>_<n>_<time>.mp4".
  const int time = name0.lastIndexOf('_') + 1;
  // The number goes in right after the last underscore but one part, before the time: window 2
  // gets "<head>_1_<time>.mp4" and window 3 "<head>_2_<time>.mp4". Without it the parallel
  // downloads would write to one file.
  EXPECT_EQ(request(w2).value("file name").toString(), name0.left(time) + "1_" + name0.mid(time));
  EXPECT_EQ(request(w3).value("file name").toString(), name0.left(time) + "2_" + name0.mid(time));
  // Stands in for the files a device would be writing, so that the checks below can tell a removed
  // partial file from one that was never there.
  for (const auto* s : {&w0, &w2, &w3}) touch(request(*s).value("file name").toString());
  EXPECT_TRUE(d->form()->m_pBtnStop->isEnabled());
  EXPECT_FALSE(d->groupBox(0)->isEnabled());

  // Only the window whose session got the status may move its bar.
  post(w2, "download percent", 40);
  EXPECT_EQ(d->progressBar(2)->value(), 40);
  EXPECT_EQ(d->progressBar(0)->value(), 0);
  post(w0, "download ok");
  post(w0, "download close");
  EXPECT_EQ(d->progressBar(0)->value(), 100);
  EXPECT_TRUE(stopped(w0));
  // The bar is moved to 80 first, so that the 0 expected after the failure shows a real reset.
  post(w3, "download percent", 80);
  post(w3, "no authority");
  EXPECT_TRUE(stopped(w3));
  EXPECT_EQ(d->progressBar(3)->value(), 0) << "a failed window shows no full bar";
  EXPECT_EQ(d->progressBar(3)->format(), "T4680");
  EXPECT_FALSE(QFileInfo::exists(request(w3).value("file name").toString()));
  EXPECT_TRUE(d->isRunning()) << "window 2 still runs";
  queue(w2, "download percent", 90);  // still queued when the request is given up
  // Window 2 is the last one running, so its time running out also ends the whole run, which the
  // idle check below confirms.
  stallNow(d->stallTimer(2));
  EXPECT_TRUE(stopped(w2));
  EXPECT_EQ(d->progressBar(2)->format(), "T4680");
  EXPECT_FALSE(QFileInfo::exists(request(w2).value("file name").toString()));

  EXPECT_TRUE(idle(*d));
  EXPECT_TRUE(d->openButton(0)->isEnabled());
  EXPECT_FALSE(d->openButton(2)->isEnabled());
  EXPECT_FALSE(d->openButton(3)->isEnabled());
  // The finished window keeps its file and its name, while a failed one has its name cleared along
  // with the file.
  EXPECT_TRUE(QFileInfo::exists(d->downloadFileName(0)));
  EXPECT_TRUE(d->downloadFileName(3).isEmpty());
  // Statuses of ended requests still queued change nothing.
  deliver();
  // The queued 90 percent has now been delivered; the bar staying at 0 shows that it no longer
  // finds its request.
  EXPECT_EQ(d->progressBar(2)->value(), 0);
  EXPECT_EQ(d->progressBar(2)->format(), "T4680");
}

TEST_F(DownloadByTime, NothingAcceptedIsIdleAgainWithANotice) {
  // Window 0 plays a channel of a device that refuses every download.
  FakeDevBase refusing;
  refusing.setResult(QStringLiteral("startDownloadByTime"), -1);
  auto d = std::make_unique<CutDialog>();
  QVDownload_Cut first = makeDownloadCut(0, pbtest::dateTime(QTime(10, 5)), pbtest::dateTime(QTime(10, 20)),
                                         channelOnDevice(8, 0, &refusing), &lists[0]);
  QVDownload_Cut second = makeDownloadCut(2, pbtest::dateTime(QTime(10, 5)), pbtest::dateTime(QTime(10, 20)),
                                          channel, &lists[2]);
  d->SetCutInfo(first);
  d->SetCutInfo(second);
  d->InitDownloadWnd();
  d->downloadFile();
  EXPECT_EQ(refusing.count(QStringLiteral("startDownloadByTime")), 1);
  ASSERT_EQ(sessions().size(), 1);
  EXPECT_TRUE(d->isRunning()) << "one of two accepted";
  // The refused window opened no session here, so entry 0 is window 2's. A close without a
  // preceding "download ok" is enough to finish it.
  post(sessions()[0], "download close");
  EXPECT_TRUE(idle(*d));
  EXPECT_FALSE(d->openButton(0)->isEnabled()) << "the refused window has no file";
  EXPECT_TRUE(d->openButton(2)->isEnabled());

  notices().clear();
  refuse(true);
  d->downloadFile();
  // Counts only the fixture's device: one accepted start from the first run and one refused now.
  // The other fake keeps its own count.
  EXPECT_EQ(startCount(), 2);
  EXPECT_TRUE(idle(*d));
  EXPECT_EQ(notices(), QStringList{"T4681"});
  // The button was enabled after the first run, so a new attempt has to take back the earlier
  // result.
  EXPECT_FALSE(d->openButton(2)->isEnabled());
}

TEST_F(DownloadByTime, StopAndCloseEndEveryRequest) {
  auto d = make({0, 1});
  d->downloadFile();
  ASSERT_EQ(sessions().size(), 2);
  // Gives the bar a value other than 0, so that its reset by the stop can be seen.
  post(sessions()[0], "download percent", 55);
  // Both closes are queued but not delivered before the stop. Delivered afterwards, they must not
  // make the stopped windows look finished.
  queue(sessions()[0], "download close");
  queue(sessions()[1], "download close");
  d->stopDownload();
  EXPECT_TRUE(stopped(sessions()[0]));
  EXPECT_TRUE(stopped(sessions()[1]));
  EXPECT_TRUE(idle(*d));
  EXPECT_EQ(d->progressBar(0)->value(), 0);
  deliver();
  EXPECT_FALSE(d->openButton(0)->isEnabled()) << "closes queued before the stop end nothing";
  EXPECT_EQ(d->progressBar(1)->value(), 0);

  d->downloadFile();
  // Ended sessions stay in the list, so the second run's two are entries 2 and 3.
  ASSERT_EQ(sessions().size(), 4);
  // Destroys the dialog in the middle of a run, which must stop both sessions and clear the
  // playback video path that the run had set.
  d.reset();
  EXPECT_TRUE(stopped(sessions()[2]));
  EXPECT_TRUE(stopped(sessions()[3]));
  EXPECT_TRUE(Model_ServiceLocator::getPlaybackVideoPath().isEmpty());
}

TEST_F(DownloadByTime, TheRevealButtonShowsItsWindowsFile) {
  // Put in place before the click, so that the test starts its script and not the desktop's file
  // manager.
  dltest::RevealStandIn fileManager;
  auto d = make({0, 3});
  d->downloadFile();
  post(sessions()[0], "download close");
  post(sessions()[1], "download close");
  ASSERT_TRUE(d->openButton(3)->isEnabled());
  d->openButton(3)->click();
  const QString args = fileManager.waitForCall();
  // Two windows have finished, so the arguments must name window 3's file and not window 0's,
  // which shows that each button is tied to its own window.
  EXPECT_TRUE(args.contains(FolderReveal::fileUri(d->downloadFileName(3)))) << args.toStdString();
  EXPECT_FALSE(args.contains(FolderReveal::fileUri(d->downloadFileName(0))));
}

}  // namespace
