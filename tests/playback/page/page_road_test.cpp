// The playback page's main road against the device simulator on the X
// server, in one process with a temporary home: the simulator records one
// schedule on every channel on three days of this month, each picture loop
// lasting 30 s so that a counter names one moment of it. Checking channels 1
// to 4 marks exactly those days in the calendar; a click on one of them and
// Search fill rows 0 to 3 with the simulator's recordings of that day;
// synchronous playback keeps the four counters within one frame of each
// other over 20 screenshots, a click on row 2 of the time line brings every
// clock to the clicked time and every picture to the simulator's frame of
// it; Stop and the tab's close leave no stream open on the simulator.
// Screenshots of every step are kept under artifacts/playback-road.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/services/QVTextSource.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimRecords.h"
#include "devsim/DevSimServer.h"
#include "playback/control/SyncPlayback.h"
#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/PageFixture.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/search/RecordFileClip.h"
#include "playback/search/RecordSearch.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playbackparts/TimeLineView.h"
#include "preview/PreviewScreenProbe.h"
#include "support/BuildPaths.h"
#include "support/qt/ProgramTexts.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XScreenGrab.h"
#include "ui_Widget_Playback.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"
#include "widgets/controls/QVSwitchControl.h"
#include "widgets/video/Widget_Video.h"

namespace pbpage {
namespace {

constexpr int kWaitMs = 30000;
// A generous bound for the seek (the clocks, then the pictures): it only
// fails a run that hung.
constexpr int kSeekBoundMs = 3000;
constexpr int kChannels = 4;
constexpr int kFps = 10;
constexpr int kLoop = 300;  // pictures of a loop: 30 s at 10 frames a second
const QSize kPicture(352, 288);
const int kRecordDays[] = {4, 11, 18};
constexpr int kSearchedDay = 11;
const QTime kScheduleBegin(10, 0, 0);

QDate thisMonth(int day) {
  const QDate today = QDate::currentDate();
  return QDate(today.year(), today.month(), day);
}

std::string simConfig() {
  QStringList days;
  for (int d : kRecordDays) days << thisMonth(d).toString(QStringLiteral("yyyy-MM-dd"));
  const QString text =
      QStringLiteral(
          "[device]\nname = Recorder\nchannels = 4\n"
          "[devinfo]\nu8@282 = 2\n"
          "[login]\nprofile = srp\n"
          "[media]\nloop_gops = 30\n"
          "[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\nbitrate_kbps = 256\n"
          "[sub]\nwidth = 176\nheight = 144\nfps = 10\ngop = 10\nbitrate_kbps = 64\n"
          "[records]\ndays = %1\nschedule = 10:00:00+600/1, 14:00:00+300/2\n"
          "[user admin]\npassword = admin1\nadmin = 1\n")
          .arg(days.join(QStringLiteral(", ")));
  return text.toStdString();
}

// The largest distance between two counters of a loop, either way round it.
int spreadOf(const int* counters) {
  int largest = 0;
  for (int i = 0; i < kChannels; ++i) {
    for (int j = i + 1; j < kChannels; ++j) {
      const int d = ((counters[i] - counters[j]) % kLoop + kLoop) % kLoop;
      largest = std::max(largest, std::min(d, kLoop - d));
    }
  }
  return largest;
}

QDateTime utc(const QDate& day, const QTime& time) { return QDateTime(day, time, Qt::UTC); }

class PageRoad : public PageTest, protected qvtest::SimDevice {
 protected:
  static void SetUpTestSuite() {
    // The simulator keeps its days in UTC: the page reads them in UTC too.
    qputenv("TZ", "UTC");
    tzset();
    PageTest::SetUpTestSuite();
  }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    static const QHash<int, QString> texts = qvtest::programTexts();
    ASSERT_FALSE(texts.isEmpty());
    setTextLookup([](int id) { return texts.value(id, QStringLiteral("#%1").arg(id)); });
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    PageTest::SetUp();
    ASSERT_TRUE(startSimDevice(simConfig().c_str(), device()));
  }

  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    m_pagePtr.reset();
    stopSimDevice(device());
    qApp->setStyleSheet(QString());
    setTextLookup([](int id) { return QStringLiteral("T%1").arg(id); });
    PageTest::TearDown();
  }

  Ui::Widget_Playback& form() { return *page().form(); }

  QImage shoot() {
    QApplication::processEvents();
    return qvtest::grabXScreen(QString::fromLocal8Bit(qgetenv("DISPLAY")));
  }

  static void keep(const QImage& shot, const char* step) {
    const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback-road"));
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QLatin1String(step) + QStringLiteral(".png"))) << step;
  }

  // Every window shows its own channel: its counter into counters.
  bool readCounters(const QImage& shot, int* counters) {
    for (int n = 0; n < kChannels; ++n) {
      Widget_Video* video = at(n)->video();
      const devsim::PictureReading r =
          previewtest::readCell(shot, QRect(video->mapToGlobal(QPoint(0, 0)), video->size()), kPicture);
      if (!r.ok || r.channel != n) return false;
      counters[n] = r.counter;
    }
    return true;
  }

  bool searchesIdle() { return !page().recordSearch()->isRunning() && page().waitDialog() == nullptr; }

  bool noStreamOpen() {
    for (const devsim::SentStream& s : sim->SentStreams())
      if (!s.ended) return false;
    return true;
  }

  // The play time each window's title shows.
  QDateTime clockOf(int n) {
    return QDateTime::fromString(at(n)->timeText(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }

  static bool click(const QPoint& global) {
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                              QStringLiteral("click"), QStringLiteral("1")}) == 0;
  }
};

TEST_F(PageRoad, FourChannelsAreFoundPlayInStepFollowASeekAndLeaveNoStream) {
  page().setGeometry(0, 0, 1600, 900);
  page().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page()));
  keep(shoot(), "01_page");

  // Checking channels 1 to 4 marks exactly the days they recorded on.
  const QSet<int> recordDays(std::begin(kRecordDays), std::end(kRecordDays));
  for (quint64 no = 0; no < kChannels; ++no) page().searchRecFilesByMonth(check(pbwindow::kDevice, no));
  ASSERT_TRUE(qvtest::waitUntil([&] { return searchesIdle() && markedDays() == recordDays; }, kWaitMs))
      << "marked days: " << markedDays().size();
  keep(shoot(), "02_month_marks");

  // The operator picks one of them in the calendar; the month is searched
  // again and keeps its marks.
  const QDate day = thisMonth(kSearchedDay);
  QvCalendarButton* cell = nullptr;
  for (int i = 0; i < 42 && cell == nullptr; ++i)
    if (page().calendar()->cell(i)->date() == day) cell = page().calendar()->cell(i);
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(cell, Qt::LeftButton);
  ASSERT_TRUE(qvtest::waitUntil(
      [&] { return *page().calendar()->getSelectDate() == day && searchesIdle() && markedDays() == recordDays; },
      kWaitMs));

  // Search fills rows 0 to 3 with the simulator's recordings of the day.
  QTest::mouseClick(form().m_pBtnSearch, Qt::LeftButton);
  ASSERT_TRUE(qvtest::waitUntil([&] { return searchesIdle() && page().timeCtrl()->getAllRecFilesCount(3) > 0; },
                                kWaitMs));
  const qint64 dayBegin = utc(day, QTime(0, 0)).toSecsSinceEpoch();
  for (int n = 0; n < kChannels; ++n) {
    QStringList expected;
    for (const devsim::Recording& r : sim->Recordings())
      if (int(r.channel) == n && r.beginS >= dayBegin && r.beginS < dayBegin + 86400)
        expected << QDateTime::fromSecsSinceEpoch(r.beginS, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                        QStringLiteral(" - ") +
                        QDateTime::fromSecsSinceEpoch(r.EndS(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                        QStringLiteral(" /%1").arg(r.type);
    QStringList found;
    for (const _recfile_info_t& e : *page().timeCtrl()->getAllRecFiles(n))
      found << pbtest::dateTimeText(e.detail.begin) + QStringLiteral(" - ") + pbtest::dateTimeText(e.detail.end) +
                   QStringLiteral(" /%1").arg(e.detail.recordType);
    EXPECT_EQ(expected.size(), 2) << "the schedule records twice a day";
    EXPECT_EQ(found, expected) << "row " << n;
    EXPECT_EQ(at(n)->getChannel(), m_checked[n]) << "window " << n;
  }
  keep(shoot(), "03_search_rows");

  // Synchronous playback on, in the options panel.
  QTest::mouseClick(form().m_pBtnSearchConfig, Qt::LeftButton);
  auto* sync = page().options()->findChild<QVSwitchControl*>(QStringLiteral("m_pSynchronous"));
  ASSERT_NE(sync, nullptr);
  ASSERT_TRUE(qvtest::waitUntil([&] { return sync->isVisible(); }, kWaitMs));
  QTest::mouseClick(sync, Qt::LeftButton);
  ASSERT_TRUE(page().isSyncPlay());
  keep(shoot(), "04_sync_option");
  page().options()->hide();

  // Play: one session joins the four windows.
  QTest::mouseClick(form().m_pBtnPlay, Qt::LeftButton);
  ASSERT_TRUE(qvtest::waitUntil([&] { return page().syncPlayback()->isRunning(); }, kWaitMs));
  for (int n = 0; n < kChannels; ++n) ASSERT_TRUE(at(n)->m_bPlaying) << "window " << n;
  int counters[kChannels] = {};
  ASSERT_TRUE(qvtest::waitUntil([&] { return readCounters(shoot(), counters); }, kWaitMs));

  // 20 screenshots over 10 s: the four pictures never differ by more than
  // one frame.
  QElapsedTimer clock;
  clock.start();
  int largest = 0;
  int first[kChannels] = {};
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(qvtest::waitUntil([&] { return clock.elapsed() >= i * 500; }, kWaitMs));
    // A grab can catch a window mid-draw; the next grab reads it whole.
    QImage shot;
    ASSERT_TRUE(qvtest::waitUntil([&] { return readCounters(shot = shoot(), counters); }, kWaitMs))
        << "screenshot " << i;
    largest = std::max(largest, spreadOf(counters));
    EXPECT_LE(spreadOf(counters), 1) << "screenshot " << i << ": " << counters[0] << " " << counters[1] << " "
                                     << counters[2] << " " << counters[3];
    if (i == 0) {
      std::copy(std::begin(counters), std::end(counters), std::begin(first));
      keep(shot, "05_synchronous_play");
    }
  }
  std::printf("[ road ] largest spread of the four counters over 20 screenshots: %d frame(s); counters %d to %d, "
              "clock %s\n",
              largest, first[0], counters[0], qPrintable(at(0)->timeText()));
  EXPECT_NE(counters[0], first[0]) << "the pictures moved on";

  // A click on row 2 at T, T from the time line's own conversion: every
  // clock goes to T and every picture to the simulator's frame of T.
  Widget_Playback_TimeCtrl* line = page().timeCtrl();
  // The conversion gives x from the scale's start; the scale starts at
  // the row labels' edge.
  const int x = TimeLine::kScaleLeft + line->ChangeTimeToPos(10, 5, 17);
  QTime t(0, 0, 0);
  ASSERT_TRUE(line->GetCurTimeByPos(x, t));
  int y = -1;
  for (int probe = 0; probe < line->height() && y < 0; ++probe)
    if (line->GetCurSelWnd(QPoint(x, probe)) == 2) y = probe + 8;
  ASSERT_GE(y, 0) << "row 2 on the time line";
  ASSERT_EQ(line->GetCurSelWnd(QPoint(x, y)), 2);
  const QDateTime target = utc(day, t);
  const QDateTime before = clockOf(0);
  ASSERT_GT(qAbs(before.secsTo(target)), 60) << "the seek goes far from where the play is";
  QElapsedTimer seek;
  seek.start();
  ASSERT_TRUE(click(line->mapToGlobal(QPoint(x, y))));
  const auto clocksAtT = [&] {
    for (int n = 0; n < kChannels; ++n) {
      const qint64 d = target.secsTo(clockOf(n));
      if (d < 0 || d > 2) return false;
    }
    return true;
  };
  const bool reached = qvtest::waitUntil(clocksAtT, kSeekBoundMs);
  const qint64 seekMs = seek.elapsed();
  std::printf("[ road ] the four clocks reached %s in %lld ms\n", qPrintable(t.toString(QStringLiteral("hh:mm:ss"))),
              static_cast<long long>(seekMs));
  ASSERT_TRUE(reached) << "clocks: " << qPrintable(at(0)->timeText()) << " " << qPrintable(at(1)->timeText()) << " "
                       << qPrintable(at(2)->timeText()) << " " << qPrintable(at(3)->timeText());
  // Frame k of a recording shows picture k of the loop. The last picture of
  // the old place may stay until the first of the new one is drawn; then
  // every window shows a frame between T's and that of the latest clock
  // shown, within one frame of the others.
  const int frameOfT = int((qint64(kScheduleBegin.secsTo(t)) * kFps) % kLoop);
  const auto sinceT = [&](int counter) { return ((counter - frameOfT) % kLoop + kLoop) % kLoop; };
  const auto picturesAtT = [&](const QImage& shot) {
    if (!readCounters(shot, counters) || spreadOf(counters) > 1) return false;
    qint64 ahead = 0;
    for (int n = 0; n < kChannels; ++n) ahead = std::max(ahead, target.secsTo(clockOf(n)));
    for (int n = 0; n < kChannels; ++n)
      if (sinceT(counters[n]) > (ahead + 1) * kFps) return false;
    return true;
  };
  QImage afterSeek;
  const bool shown = qvtest::waitUntil([&] { return picturesAtT(afterSeek = shoot()); }, kSeekBoundMs);
  std::printf("[ road ] after the seek (%lld ms): counters %d %d %d %d, the frame of T %d\n",
              static_cast<long long>(seek.elapsed()), counters[0], counters[1], counters[2], counters[3], frameOfT);
  EXPECT_TRUE(shown) << "the pictures show " << counters[0] << " " << counters[1] << " " << counters[2] << " "
                     << counters[3] << ", the frame of T is " << frameOfT;
  keep(afterSeek, "06_after_seek");

  // Stop, then the tab closes: no stream stays open on the simulator.
  QTest::mouseClick(form().m_pBtnStop, Qt::LeftButton);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !page().syncPlayback()->isRunning(); }, kWaitMs));
  for (int n = 0; n < kChannels; ++n) EXPECT_FALSE(at(n)->m_bPlaying) << "window " << n;
  // The calendar is open again with its marks: the day can be searched anew.
  EXPECT_TRUE(page().calendar()->isEnabled());
  EXPECT_EQ(markedDays(), recordDays);
  keep(shoot(), "07_stopped");
  page().stopAllPlayBack(true);
  EXPECT_TRUE(qvtest::waitUntil([&] { return noStreamOpen(); }, kWaitMs));
  EXPECT_FALSE(form().m_pBtnPlay->isEnabled()) << "no row is left to play";
  EXPECT_FALSE(form().m_pBtnStop->isEnabled());
  EXPECT_GE(sim->SentStreams().size(), size_t(kChannels));
  keep(shoot(), "08_tab_closed");
}

}  // namespace
}  // namespace pbpage
