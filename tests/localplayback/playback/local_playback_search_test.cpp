// The local playback page's searches over a temporary record index: the
// month search of ticked channels marks the calendar (one channel's marks
// removed alone, a month's late answer dropped), the day search gives
// channel i of the check list to window i with that channel's files,
// refused channels are told and leave their window alone, the checks before
// a day search, a dropped channel searched alone, and the waiting dialog
// until the windows' repair reports are in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/RightsStandIn.h"
#include "core/standins/ScopedRegistry.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "localplayback/playback/QVLocalPlaybackSearch.h"
#include "localplayback/playback/QVLocalPlaybackWindows.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "settings/QVSessionState.h"
#include "support/qt/QtTestWait.h"
#include "widgets/calendar/QVCalendarPage.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"

namespace qvtest {
namespace {

// The page's windows as the search sees them.
class FakeWindows : public QVLocalPlaybackWindows {
 public:
  // What the search has handed to one window. The channel and times change only through assign,
  // the files only through resetFileLists and takeFiles, so a test can tell a window that was
  // merely emptied from one that was given a new channel.
  struct Window {
    qvChannelData* channel = nullptr;
    QDateTime begin;
    QDateTime end;
    QList<QVLocalPlayFile> files;
  };
  // The number of windows is fixed here and the methods below index without a bounds check, so the
  // search has to compare a window number with windowCount() before it calls them.
  explicit FakeWindows(int n) : windows(size_t(n)) {}
  int windowCount() const override { return int(windows.size()); }
  bool anyPlaying() const override { return playing; }
  void resetFileLists() override {
    for (Window& w : windows) w.files.clear();
  }
  void assign(int w, qvChannelData* channel, const QDateTime& begin, const QDateTime& end) override {
    windows[size_t(w)].channel = channel;
    windows[size_t(w)].begin = begin;
    windows[size_t(w)].end = end;
  }
  // Appends instead of replacing: files handed over twice show up as doubled names, and files left
  // from an earlier search stay visible unless resetFileLists was called.
  void takeFiles(int w, const QList<QVLocalPlayFile>& files) override { windows[size_t(w)].files += files; }
  int fileCount(int w) const override { return windows[size_t(w)].files.size(); }

  QStringList names(int w) const {
    QStringList out;
    // Keeps only what follows the last slash, since the temporary folder differs from run to run:
    // a path ending in 20261215/ch1_a.rf gives ch1_a.rf.
    for (const QVLocalPlayFile& f : windows[size_t(w)].files) out << f.filePath.section(QLatin1Char('/'), -1);
    return out;
  }

  std::vector<Window> windows;
  bool playing = false;
};

class LocalPlaybackSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVSessionState::setLoginType(QVSessionState::kAccountLogin);
    // Each text becomes its number, 183 giving "T183", so the notices can be compared by text id
    // and do not depend on a language.
    setTextLookup([](int id) { return QStringLiteral("T%1").arg(id); });
    services.install<QVLocalRecordIndexApi>(std::make_shared<QVLocalRecordIndexSearch>(db.wrap()));
    services.install<QVNoticeApi>(notices);
    services.install<QVUserRightApi>(rights);
    rights->localPlayback = true;
    for (int i = 0; i < 4; ++i) {
      auto channel = std::make_unique<qvChannelData>();
      // The rows in the tests name channels by id and the searches by position: ch(0) is id 11 and
      // cam0, ch(3) is id 14 and cam3.
      channel->m_ID = quint64(11 + i);
      channel->setTreeItemName(QStringLiteral("cam%1").arg(i));
      channels.push_back(std::move(channel));
    }
    calendar.setSelectDate(QDate(2026, 12, 15));
  }

  qvChannelData* ch(int i) { return channels[size_t(i)].get(); }
  // Adds one recording to the index, with a file of that name under the day's folder. The
  // assertion leaves only this helper, so a test goes on after a failed row, though it is reported
  // as failed.
  void index(const QString& day, const QString& name, quint64 channel, const QDateTime& start, const QDateTime& end) {
    QVLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.GroupDevId = 4;
    row.filePath = makeRecordFile(dir, day, name);
    row.SaveTime = start;
    row.StartTime = start;
    row.EndTime = end;
    ASSERT_TRUE(table.addRecordFile(row)) << name.toStdString();
  }
  // Days marked on the calendar's shown month.
  QList<int> marked() {
    QList<int> out;
    const QDate month = calendar.GetCurrentDate();
    for (int i = 0; i < QVCalendarPage::kCells; ++i) {
      const QvCalendarButton* cell = calendar.cell(i);
      if (cell == nullptr || !cell->recordMark()) continue;
      // The calendar's grid can also show days of the neighbouring months, and the list keeps day
      // numbers alone: without this check a mark on 30 November in December's grid would pass for
      // 30 December.
      EXPECT_EQ(cell->date().month(), month.month()) << "only days of the shown month are marked";
      out << cell->date().day();
    }
    return out;
  }
  // The day selected; the calendar draws its month anew, so the month is
  // searched again, as the page does when the calendar shows a month.
  void selectDay(const QDate& day, const QList<qvChannelData*>& checked) {
    calendar.setSelectDate(day);
    // Needed before a day search as well: searchDay goes by the marks this leaves and refuses a
    // day that has none.
    search.searchMonth(checked);
    ASSERT_TRUE(idle());
  }
  // Runs the event loop until the search has its answers. It returns at once when the mode is Idle
  // already, so it has to be called after the search was started.
  bool idle() {
    return waitUntil([&] { return search.mode() == QVLocalPlaybackSearch::Mode::Idle; });
  }
  // The windows' reports after the time line was reset.
  void reportRepairs(const QList<int>& ws) {
    // FakeWindows never reports by itself, so a day search stays open, with its waiting dialog,
    // until a test calls this for the windows concerned.
    for (int w : ws) search.repairFinished(w);
  }

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfoTable table{nullptr, db.wrap()};
  ScopedRegistry services;
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  std::shared_ptr<RightsStandIn> rights = std::make_shared<RightsStandIn>();
  std::vector<std::unique_ptr<qvChannelData>> channels;
  QvCalendar calendar{QDate(2026, 12, 15), true, true};
  QWidget cover;
  FakeWindows windows{4};
  // Declared last because it is given pointers to the calendar, the windows and the cover: they
  // exist before it and are destroyed after it.
  QVLocalPlaybackSearch search{&calendar, &windows, &cover};
};

// The century years are the cases that tell the leap rules apart: 2000 divides by 400 and has 29
// February, 2100 divides by 100 but not by 400 and has not. An invalid date has to give an invalid
// one, not some day.
TEST(LocalPlaybackMonthTest, LastDayOfTheMonth) {
  const struct {
    QDate day;
    QDate last;
  } cases[] = {
      {QDate(2000, 2, 10), QDate(2000, 2, 29)}, {QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {QDate(2100, 2, 3), QDate(2100, 2, 28)},  {QDate(2023, 2, 28), QDate(2023, 2, 28)},
      {QDate(2026, 4, 30), QDate(2026, 4, 30)}, {QDate(2026, 12, 1), QDate(2026, 12, 31)},
  };
  for (const auto& c : cases) EXPECT_EQ(QVLocalPlaybackSearch::lastDayOfMonth(c.day), c.last) << c.day.toString().toStdString();
  EXPECT_FALSE(QVLocalPlaybackSearch::lastDayOfMonth(QDate()).isValid());
}

TEST_F(LocalPlaybackSearchTest, TickedChannelsMarkTheirDaysAndUntickingRemovesOnlyTheirs) {
  // Channel 11 has days 1 and 15, channel 12 has 15 and 31. Day 15 belongs to both, so it shows
  // whether unticking one channel wrongly takes a mark the other still needs; 30 November must
  // stay out of December's marks.
  index("20261201", "a.rf", 11, localTime(2026, 12, 1, 8, 0), localTime(2026, 12, 1, 8, 5));
  index("20261215", "b.rf", 11, localTime(2026, 12, 15, 8, 0), localTime(2026, 12, 15, 8, 5));
  index("20261215", "c.rf", 12, localTime(2026, 12, 15, 9, 0), localTime(2026, 12, 15, 9, 5));
  index("20261231", "d.rf", 12, localTime(2026, 12, 31, 9, 0), localTime(2026, 12, 31, 9, 5));
  index("20261130", "e.rf", 12, localTime(2026, 11, 30, 9, 0), localTime(2026, 11, 30, 9, 5));

  search.channelTicked(ch(0), true);
  EXPECT_NE(search.waitingDialog(), nullptr) << "the dialog covers the month search";
  ASSERT_TRUE(idle());
  EXPECT_EQ(search.waitingDialog(), nullptr);
  search.channelTicked(ch(1), true);
  ASSERT_TRUE(idle());
  EXPECT_EQ(marked(), (QList<int>{1, 15, 31}));
  // One bit per day, with day d at bit d - 1: day 1 is bit 0 and day 15 is bit 14, together 1 +
  // 16384 = 16385.
  EXPECT_EQ(search.monthMarks().value(11), (quint64(1) << 0) | (quint64(1) << 14));

  search.channelTicked(ch(0), false);
  // Read without waiting: unticking needs no new search, the marks are worked out again from what
  // the remaining channels have.
  EXPECT_EQ(marked(), (QList<int>{15, 31})) << "the other channel's marks stay";

  // Another month shown: every ticked channel searched again.
  calendar.setSelectDate(QDate(2026, 11, 2));
  search.searchMonth({ch(1)});
  ASSERT_TRUE(idle());
  EXPECT_EQ(marked(), (QList<int>{30}));
  // No channel ticked: no search, no dialog.
  search.searchMonth({});
  EXPECT_EQ(search.waitingDialog(), nullptr);
  EXPECT_EQ(search.mode(), QVLocalPlaybackSearch::Mode::Idle);
  EXPECT_TRUE(marked().isEmpty());
}

TEST_F(LocalPlaybackSearchTest, AnAnswerOfAMonthNoLongerShownMarksNothing) {
  index("20261215", "b.rf", 11, localTime(2026, 12, 15, 8, 0), localTime(2026, 12, 15, 8, 5));
  search.searchMonth({ch(0)});
  // Before its answer comes, the answer of another search of the channel
  // is replaced: a stale answer for a channel not asked is dropped.
  QCoreApplication::postEvent(&search, new QLocalPbDataEvent(EVT_LOCAL_SPAN_DAYS, 99, quint64(1) << 2, &search));
  // Had the answer for channel 99 been taken, its bit 2 would add day 3 to the marks.
  ASSERT_TRUE(idle());
  EXPECT_EQ(marked(), (QList<int>{15}));
  QCoreApplication::postEvent(&search, new QLocalPbDataEvent(EVT_LOCAL_SPAN_DAYS, 11, quint64(1) << 3, &search));
  // Delivers the event now, so the unchanged marks mean that it was received and dropped, not that
  // it is still queued. The channel is the one searched before; only the ended search makes the
  // answer void, otherwise bit 3 would mark day 4.
  QCoreApplication::sendPostedEvents(&search);
  EXPECT_EQ(marked(), (QList<int>{15})) << "an answer after its search ended changes nothing";
}

TEST_F(LocalPlaybackSearchTest, DaySearchGivesChannelIToWindowIAndToldRefusedChannels) {
  for (int i = 0; i < 3; ++i) {
    index("20261215", QStringLiteral("ch%1_a.rf").arg(i), quint64(11 + i), localTime(2026, 12, 15, 8 + i, 0),
          localTime(2026, 12, 15, 8 + i, 5));
    index("20261215", QStringLiteral("ch%1_b.rf").arg(i), quint64(11 + i), localTime(2026, 12, 15, 10 + i, 0),
          localTime(2026, 12, 15, 10 + i, 5));
  }
  // In the index for channel 12 but on the day before, so it must not turn up among the files of
  // window 1.
  index("20261214", "other_day.rf", 12, localTime(2026, 12, 14, 8, 0), localTime(2026, 12, 14, 8, 5));
  selectDay(QDate(2026, 12, 15), {ch(0), ch(1), ch(2)});
  // Window 0 holds a channel of an earlier search.
  windows.assign(0, ch(3), {}, {});
  // An entry to lose: without it the empty list expected below would prove nothing.
  windows.windows[0].files.append(QVLocalPlayFile{});
  rights->localPlaybackRefused = {ch(0)};
  // Both spies are set up before the search starts, so no signal can be missed and the counts
  // start at zero.
  QSignalSpy reset(&search, &QVLocalPlaybackSearch::resetTimeCtrlBarRequest);
  QSignalSpy finished(&search, &QVLocalPlaybackSearch::daySearchFinished);

  // None is returned although ch(0) is refused, because the other two channels are still searched.
  ASSERT_EQ(search.searchDay({ch(0), ch(1), ch(2)}), QVLocalPlaybackSearch::Refusal::None);
  EXPECT_NE(search.waitingDialog(), nullptr);
  // The signal comes when the files have been handed out, so the windows can be looked at from
  // here on; the search itself goes on waiting for the repair reports.
  ASSERT_TRUE(waitUntil([&] { return reset.count() == 1; }));
  EXPECT_EQ(windows.windows[0].channel, ch(3)) << "a refused channel leaves its window as it was";
  EXPECT_EQ(windows.fileCount(0), 0) << "with its file list emptied";
  EXPECT_EQ(windows.windows[1].channel, ch(1));
  EXPECT_EQ(windows.windows[2].channel, ch(2));
  EXPECT_EQ(windows.windows[1].begin, QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0)));
  EXPECT_EQ(windows.windows[1].end, QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)));
  EXPECT_EQ(windows.names(1), (QStringList{"ch1_a.rf", "ch1_b.rf"}));
  EXPECT_EQ(windows.names(2), (QStringList{"ch2_a.rf", "ch2_b.rf"}));
  EXPECT_EQ(windows.windows[3].channel, nullptr);

  // A report of a window the search gave nothing does not end it.
  reportRepairs({0, 1});
  // Reports are awaited from windows 1 and 2. The one from window 0 does not count, so one of the
  // two is still open; had it counted, the search would have ended here.
  EXPECT_EQ(finished.count(), 0);
  EXPECT_NE(search.waitingDialog(), nullptr);
  reportRepairs({2});
  ASSERT_EQ(finished.count(), 1);
  // -1 stands for a search of the ticked channels; a dropped channel's search gives its window
  // number instead.
  EXPECT_EQ(finished.at(0).at(0).toInt(), -1);
  EXPECT_EQ(search.waitingDialog(), nullptr);
  EXPECT_EQ(notices->texts, (QStringList{"cam0 T183"})) << "only the refused channel is told";
}

TEST_F(LocalPlaybackSearchTest, ChecksBeforeADaySearchAndWhatIsToldAfterIt) {
  index("20261215", "a.rf", 11, localTime(2026, 12, 15, 8, 0), localTime(2026, 12, 15, 8, 5));
  index("20261216", "b.rf", 12, localTime(2026, 12, 16, 8, 0), localTime(2026, 12, 16, 8, 5));
  using R = QVLocalPlaybackSearch::Refusal;
  // Nothing marked in the month.
  EXPECT_EQ(search.searchDay({ch(0)}), R::NoMonthMarks);
  // The rows of the 15th and 16th mark the month, so the search gets past the first check and is
  // refused for the unmarked 14th alone.
  selectDay(QDate(2026, 12, 14), {ch(0), ch(1)});
  EXPECT_EQ(search.searchDay({ch(0), ch(1)}), R::DayNotMarked);
  selectDay(QDate(2026, 12, 15), {ch(0), ch(1)});
  // The day is marked by now, which leaves playing windows as the only reason to refuse.
  windows.playing = true;
  EXPECT_EQ(search.searchDay({ch(0), ch(1)}), R::Playing);
  // One notice for each refusal, in the order of the calls: no marks in the month, day not marked,
  // still playing.
  EXPECT_EQ(notices->texts, (QStringList{"T825", "T1142", "T4974"}));
  EXPECT_EQ(windows.windows[0].channel, nullptr) << "a refused search changes no window";

  // Files for one of two channels: told that some have none.
  windows.playing = false;
  notices->texts.clear();
  QSignalSpy reset(&search, &QVLocalPlaybackSearch::resetTimeCtrlBarRequest);
  // Channel 12 has a file on the 16th only, so window 1 comes out empty and T156 is told once.
  ASSERT_EQ(search.searchDay({ch(0), ch(1)}), R::None);
  ASSERT_TRUE(waitUntil([&] { return reset.count() == 1; }));
  reportRepairs({0, 1});
  EXPECT_EQ(search.mode(), QVLocalPlaybackSearch::Mode::Idle);
  EXPECT_EQ(notices->texts, (QStringList{"T156"}));

  // Every channel refused: only the refusal, no search.
  notices->texts.clear();
  rights->localPlayback = false;
  // None is also returned when no channel is left to search, so it does not prove that a search is
  // running; the mode and the dialog show that.
  EXPECT_EQ(search.searchDay({ch(0), ch(1)}), R::None);
  EXPECT_EQ(search.mode(), QVLocalPlaybackSearch::Mode::Idle);
  EXPECT_EQ(search.waitingDialog(), nullptr);
  // The refused channels share one notice, their names joined by spaces, instead of one notice
  // each.
  EXPECT_EQ(notices->texts, (QStringList{"cam0 cam1 T183"}));
}

TEST_F(LocalPlaybackSearchTest, ADroppedChannelIsSearchedAloneWithoutARightCheck) {
  // Id 13 is ch(2), dropped on window 3: the two numbers differ, so a search that took the window
  // from the channel's position would fill the wrong one.
  index("20261215", "a.rf", 13, localTime(2026, 12, 15, 8, 0), localTime(2026, 12, 15, 8, 5));
  rights->localPlayback = false;
  calendar.setSelectDate(QDate(2026, 12, 15));
  QSignalSpy reset(&search, &QVLocalPlaybackSearch::resetTimeCtrlBarRequest);
  QSignalSpy finished(&search, &QVLocalPlaybackSearch::daySearchFinished);
  // No month search has run, so the calendar has no marks, and the right is withdrawn; searchDay
  // would start nothing in either case, while the drop goes ahead.
  ASSERT_TRUE(search.searchDrag(ch(2), 3));
  EXPECT_EQ(search.expected(), 1);
  ASSERT_TRUE(waitUntil([&] { return reset.count() == 1; }));
  EXPECT_EQ(windows.windows[3].channel, ch(2));
  EXPECT_EQ(windows.names(3), (QStringList{"a.rf"}));
  reportRepairs({3});
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), 3) << "the dropped window is ready to play";
  EXPECT_TRUE(notices->texts.isEmpty());
  // The windows are 0 to 3, so 4 is the first number past the end. It has to be turned down before
  // assign is reached, which would index outside the vector.
  EXPECT_FALSE(search.searchDrag(ch(2), 4)) << "no such window";
}

}  // namespace
}  // namespace qvtest
