// The record search's cycles on device objects without a device: requests,
// windows, the end of a cycle, notices, the time-out, the day searches kept
// open, late replies and the month marks.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "playback/PlaybackTestSupport.h"
#include "playback/timer/ManualPlaybackTimer.h"
#include "playback/records/RecordTypes.h"
#include "playback/search/RecordSearch.h"
#include "playback/support/FakeDevBase.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace {

// The fake device files each opened search under one of these names. The tests use them to count
// searches, to find a handle and to set the result of the next start.
const QString kDay = QStringLiteral("searchRecordByDay");
const QString kMonth = QStringLiteral("searchRecordByMonth");

// Runs a RecordSearch on fake devices and a hand-driven timer, and writes down each signal it
// sends in the lists below. Replies are queued by the fake and reach the search only through
// deliver(), so a test decides what has arrived at each check.
class RecordSearchTest : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    auto timer = std::make_unique<ManualPlaybackTimer>(&timerState);
    // The raw pointer is taken before ownership moves into the search. It can be used only while
    // the search exists, whereas timerState belongs to the fixture and can be read without it.
    this->timer = timer.get();
    search = std::make_unique<RecordSearch>(std::move(timer));
    QObject::connect(search.get(), &RecordSearch::notice, [this](const QString& t) { notices << t; });
    QObject::connect(search.get(), &RecordSearch::recordFound,
                     [this](int w, const _recfile_info_t& r) { found.append({w, r}); });
    QObject::connect(search.get(), &RecordSearch::cycleEnded,
                     [this](int mode, int f, int n) { ended.append({mode, f, n}); });
    QObject::connect(search.get(), &RecordSearch::rowCleared, [this](int w) { cleared << w; });
    QObject::connect(search.get(), &RecordSearch::windowAssigned,
                     [this](int w, const SearchTarget& t) { assigned.append({w, int(t.channel)}); });
  }
  void TearDown() override {
    // The search goes first, while the lists its signals write to still exist. The timer pointer
    // must not be used after this.
    search.reset();
    pbtest::PlaybackTest::TearDown();
  }

  // The third value, 100 plus the channel, is the key by which removeChannelDays finds a channel's
  // days: channel 0 has key 100.
  SearchTarget target(FakeDevBase* dev, quint32 channel) { return SearchTarget{dev, channel, 100 + channel, nullptr}; }
  static DaySearchRequest request(QTime start = QTime(0, 0), QTime end = QTime(23, 59, 59)) {
    return DaySearchRequest{SearchSpan{QDate(2024, 5, 15), start, end}, 0xFFFFFFFFull, QStringLiteral("main stream")};
  }
  // The search the fake opened for the channel (the last one of the kind).
  static void* searchOf(const FakeDevBase& dev, const QString& kind, int channel) {
    // The last match wins, so after a channel is searched again this gives the newer handle. It
    // stays null when no such search was opened.
    void* handle = nullptr;
    for (const FakeDevBase::Opened& o : dev.opened()) {
      if (o.name != kind) continue;
      // A missing channel field would read as 0 and look like channel 0. The request test checks
      // the field's value only for that channel, so other tests rely on different numbers being
      // present.
      if (QJsonDocument::fromJson(o.json).object().value(QStringLiteral("channel")).toInt() == channel)
        handle = o.handle;
    }
    return handle;
  }
  // Hands over all queued events on this thread at once and in posting order, without running an
  // event loop.
  static void deliver() { QCoreApplication::sendPostedEvents(); }

  ManualPlaybackTimer::State timerState;
  ManualPlaybackTimer* timer = nullptr;
  std::unique_ptr<RecordSearch> search;
  QStringList notices;
  QList<QPair<int, _recfile_info_t>> found;
  struct End {
    int mode, found, searched;
  };
  QList<End> ended;
  QList<int> cleared;
  QList<QPair<int, int>> assigned;  // window, channel
};

// The place in the channel list decides the window. The missing device at place 1 must not make
// channel 2 move up into window 1.
TEST_F(RecordSearchTest, NthChannelGoesToWindowNAndAChannelWithoutDeviceLeavesItsWindowEmpty) {
  FakeDevBase dev;
  const QList<SearchTarget> channels{target(&dev, 0), target(nullptr, 1), target(&dev, 2)};
  ASSERT_TRUE(search->searchDay(channels, request(QTime(8, 0), QTime(9, 0)), {}));
  // All sixteen rows are emptied, not just the three in use, so no recordings of an earlier search
  // stay visible.
  EXPECT_EQ(cleared.size(), 16);
  EXPECT_EQ(assigned, (QList<QPair<int, int>>{{0, 0}, {2, 2}}));
  ASSERT_EQ(dev.count(kDay), 2);
  EXPECT_TRUE(timerState.active);
  EXPECT_EQ(timerState.ms, 90000);

  // The request as the device reads it.
  const QJsonObject json = QJsonDocument::fromJson(dev.opened().first().json).object();
  EXPECT_EQ(json.value("channel").toInt(), 0);
  // 4294967295 does not fit an int, for which toInt would return its default, so the value is read
  // as a double.
  EXPECT_EQ(json.value("record type").toDouble(), 4294967295.0);
  EXPECT_EQ(json.value("stream type").toString(), QStringLiteral("main stream"));
  EXPECT_EQ(json.value("begin time").toString(), QStringLiteral("2024-05-15 08:00:00"));
  EXPECT_EQ(json.value("end time").toString(), QStringLiteral("2024-05-15 09:00:00"));

  void* first = searchOf(dev, kDay, 0);
  void* third = searchOf(dev, kDay, 2);
  // This file starts half an hour before the span, so its begin becomes 08:00 while its end at
  // 08:30 stays.
  dev.postDayFile(first, 7, QStringLiteral("2024-05-15 07:30:00 - 2024-05-15 08:30:00"), 4096, 2);
  dev.postDayFile(third, 8, QStringLiteral("2024-05-15 08:10:00 - 2024-05-15 08:20:00"), 1024, 1);
  dev.postDayFile(third, 9, QStringLiteral("2024-05-14 08:10:00 - 2024-05-14 08:20:00"), 1024, 1);  // dropped
  dev.postDayEnd(first);
  deliver();
  // One of two searches has ended, so the cycle has to go on.
  EXPECT_TRUE(search->isRunning());
  dev.postDayEnd(third);
  deliver();

  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].first, 0);
  EXPECT_EQ(found[0].second.nFileIndex, 7);
  EXPECT_EQ(found[0].second.detail.recordType, 2u);
  EXPECT_EQ(found[0].second.detail.fileSize, 4096u);
  EXPECT_EQ(found[0].second.detail.begin.hour, 8);  // clipped to the span
  EXPECT_EQ(found[0].second.detail.begin.minute, 0);
  // The colour is worked out from the record type when the file is found and travels with the
  // record.
  EXPECT_EQ(found[0].second.fillColor, getRecordFileFillColor(2));
  EXPECT_EQ(found[1].first, 2);
  ASSERT_EQ(ended.size(), 1);
  EXPECT_EQ(ended[0].mode, RecordSearch::Day);
  EXPECT_EQ(ended[0].found, 2);
  // The channel without a device is not counted as searched. That is also why no T156 appears:
  // both windows that were searched have files.
  EXPECT_EQ(ended[0].searched, 2);
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_FALSE(timerState.active);
  EXPECT_EQ(search->recordCount(0), 1);
  EXPECT_EQ(search->recordCount(1), 0);
}

// The end of a cycle must depend on which searches have ended, not on how many end markers came
// in. A plain counter would reach two here while channel 1 is still silent.
TEST_F(RecordSearchTest, EachSearchEndsOnceHoweverManyBatchesItSends) {
  FakeDevBase dev;
  ASSERT_TRUE(search->searchDay({target(&dev, 0), target(&dev, 1)}, request(), {}));
  void* a = searchOf(dev, kDay, 0);
  void* b = searchOf(dev, kDay, 1);
  dev.postDayFile(a, 1, QStringLiteral("2024-05-15 01:00:00 - 2024-05-15 02:00:00"), 1, 1);
  dev.postDayEnd(a);
  // A file that follows the first end marker still counts, because the cycle is running. Both
  // files of this search are found.
  dev.postDayFile(a, 2, QStringLiteral("2024-05-15 03:00:00 - 2024-05-15 04:00:00"), 1, 1);
  dev.postDayEnd(a);
  deliver();
  // Two end markers of the first search do not end a cycle of two searches.
  EXPECT_TRUE(search->isRunning());
  EXPECT_EQ(search->pendingSearches(), 1);
  EXPECT_EQ(found.size(), 2);
  dev.postDayEnd(b);
  deliver();
  EXPECT_FALSE(search->isRunning());
  ASSERT_EQ(ended.size(), 1);
  // Window 0 has two files and window 1 has none. The notice goes by windows with files, so one of
  // two gives T156.
  EXPECT_EQ(notices, QStringList{QStringLiteral("T156")});
}

// Once a cycle is over, its handles no longer lead to a row. Handles are matched against the
// searches of the current cycle, so late replies cannot be credited to a newer one.
TEST_F(RecordSearchTest, RepliesAfterTheCycleEndedAreDropped) {
  FakeDevBase dev;
  ASSERT_TRUE(search->searchDay({target(&dev, 0)}, request(), {}));
  void* s = searchOf(dev, kDay, 0);
  dev.postDayEnd(s);
  deliver();
  ASSERT_EQ(ended.size(), 1);
  // A later batch of the same search, and a reply carrying a context that
  // never was a search: neither reaches a row nor ends anything.
  dev.postDayFile(s, 3, QStringLiteral("2024-05-15 01:00:00 - 2024-05-15 02:00:00"), 1, 1);
  dev.postDayEnd(s);
  // The context 0xdead points at nothing. The search may only compare such a value with the
  // handles it knows; following the pointer would crash.
  QCoreApplication::postEvent(search.get(), new QDevDataEvent(EVT_RECORD_SEARCH_DAY, "{\"index\":1}",
                                                              reinterpret_cast<void*>(quintptr(0xdead))));
  // A new cycle does not take the old search's late replies either.
  ASSERT_TRUE(search->searchDay({target(&dev, 1)}, request(), {}));
  deliver();
  EXPECT_TRUE(found.isEmpty());
  EXPECT_EQ(ended.size(), 1);
  // Channel 1 has not answered yet, so the stray end marker must not have ended its cycle.
  EXPECT_TRUE(search->isRunning());
}

TEST_F(RecordSearchTest, CycleEndNoticesByFoundWindowsAndRefusedRights) {
  struct Case {
    const char* name;
    QList<bool> files;         // per channel 0, 1, 2: a file comes
    QList<bool> noAuthority;   // per channel: "no authority" comes
    QStringList notices;
  };
  // Files in all windows give no notice, in some T156, in none T155. Refused rights take the place
  // of both: in the last row two of three windows have files, yet only CH2,T183 comes and not T156
  // as well.
  const Case cases[] = {
      {"every window found files", {true, true, true}, {false, false, false}, {}},
      {"two of three windows", {true, true, false}, {false, false, false}, {"T156"}},
      {"nothing found", {false, false, false}, {false, false, false}, {"T155"}},
      {"no rights on channels 0 and 2, nothing found", {false, false, false}, {true, false, true}, {"CH1,CH3,T183"}},
      {"no rights on channel 1, others found", {true, false, true}, {false, true, false}, {"CH2,T183"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    FakeDevBase dev;
    ASSERT_TRUE(search->searchDay({target(&dev, 0), target(&dev, 1), target(&dev, 2)}, request(), {}));
    for (int ch = 0; ch < 3; ++ch) {
      void* s = searchOf(dev, kDay, ch);
      if (c.noAuthority[ch]) dev.postNoAuthority(s, EVT_RECORD_SEARCH_DAY);
      if (c.files[ch]) dev.postDayFile(s, ch, QStringLiteral("2024-05-15 10:00:00 - 2024-05-15 10:30:00"), 1, 1);
      // The end marker is posted last for each channel. After the last one the cycle is over, and
      // anything behind it would be dropped.
      dev.postDayEnd(s);
    }
    deliver();
    EXPECT_FALSE(search->isRunning());
    EXPECT_EQ(notices, c.notices);
  }
}

// A refusal has to come before any side effect: one notice, no request to the device, no timer and
// no emptied row.
TEST_F(RecordSearchTest, RefusedStartsAndTheirNotices) {
  FakeDevBase dev;
  struct Case {
    const char* name;
    QList<SearchTarget> channels;
    DaySearchRequest request;
    DaySearchConditions conditions;
    QString notice;
  };
  QList<SearchTarget> seventeen;
  for (quint32 i = 0; i < 17; ++i) seventeen << target(&dev, i);
  // In the conditions, the first value tells whether the month has a mark, the second is the
  // number of windows and the last tells whether a window plays. Two targets against a window
  // count of 1 are refused just as seventeen are against the default conditions.
  const Case cases[] = {
      {"no mark in the month", {target(&dev, 0)}, request(), {false, 16, false, false}, "T825"},
      {"no channel", {}, request(), {}, "T285"},
      {"more channels than windows", seventeen, request(), {}, "T285"},
      {"four channels for a single window", {target(&dev, 0), target(&dev, 1)}, request(), {true, 1, false, false},
       "T285"},
      {"a window plays", {target(&dev, 0)}, request(), {true, 16, false, true}, "T826"},
      {"start after the end", {target(&dev, 0)}, request(QTime(10, 0), QTime(9, 0)), {}, "T4650"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    EXPECT_FALSE(search->searchDay(c.channels, c.request, c.conditions));
    EXPECT_EQ(notices, QStringList{c.notice});
    EXPECT_EQ(dev.count(kDay), 0);
    EXPECT_FALSE(search->isRunning());
    EXPECT_FALSE(timerState.active);
  }
  // The rows keep what they showed before, because a refused search has nothing to replace it
  // with.
  EXPECT_TRUE(cleared.isEmpty());
}

// With one start refused by the device and one target without a device, no reply can ever come.
// The cycle therefore ends inside the call, with cycleEnded and T155 sent before searchDay returns
// false, and a caller must not wait for it.
TEST_F(RecordSearchTest, ACycleWithoutAcceptedSearchEndsAtOnce) {
  FakeDevBase dev;
  dev.setResult(kDay, -1);
  EXPECT_FALSE(search->searchDay({target(&dev, 0), target(nullptr, 1)}, request(), {}));
  EXPECT_FALSE(search->isRunning());
  EXPECT_FALSE(timerState.active);
  ASSERT_EQ(ended.size(), 1);
  EXPECT_EQ(ended[0].searched, 0);
  EXPECT_EQ(notices, QStringList{QStringLiteral("T155")});
}

// The time-out ends the cycle for all windows but stops only the searches that brought no file.
// The others stay open because their file indexes are still needed for downloads.
TEST_F(RecordSearchTest, TimeOutStopsTheSearchesOfEmptyWindowsAndEndsTheCycle) {
  FakeDevBase dev;
  ASSERT_TRUE(search->searchDay({target(&dev, 0), target(&dev, 1)}, request(), {}));
  void* withFiles = searchOf(dev, kDay, 0);
  dev.postDayFile(withFiles, 1, QStringLiteral("2024-05-15 10:00:00 - 2024-05-15 10:30:00"), 1, 1);
  // The file has to arrive before the timer fires, or window 0 would count as empty too and lose
  // its search.
  deliver();
  EXPECT_EQ(dev.openCount(kDay), 2);
  // Runs the time-out at once instead of after 90 seconds.
  ASSERT_TRUE(timer->fireNow());
  EXPECT_FALSE(search->isRunning());
  // The silent window's search stops; the one that delivered keeps running.
  EXPECT_EQ(dev.openCount(kDay), 1);
  EXPECT_TRUE(search->hasOpenDaySearch(0));
  EXPECT_FALSE(search->hasOpenDaySearch(1));
  EXPECT_EQ(notices, QStringList{QStringLiteral("T156")});
  // Its end marker after the time-out changes nothing.
  dev.postDayEnd(withFiles);
  deliver();
  EXPECT_EQ(ended.size(), 1);
}

TEST_F(RecordSearchTest, DaySearchesStayOpenUntilSearchedAgainClosedOrLoggedOut) {
  FakeDevBase dev;
  FakeDevBase dev2;
  // Windows 0 and 1 belong to the first device and window 2 to the second. Both devices have a
  // channel 0, so a search cannot be told apart by channel number alone.
  ASSERT_TRUE(search->searchDay({target(&dev, 0), target(&dev, 1), target(&dev2, 0)}, request(), {}));
  for (int ch = 0; ch < 2; ++ch) dev.postDayEnd(searchOf(dev, kDay, ch));
  dev2.postDayEnd(searchOf(dev2, kDay, 0));
  deliver();
  ASSERT_FALSE(search->isRunning());
  EXPECT_EQ(notices, QStringList{QStringLiteral("T155")});
  notices.clear();
  // Downloads by file still find the files by their indexes.
  EXPECT_EQ(dev.openCount(kDay), 2);
  EXPECT_EQ(dev2.openCount(kDay), 1);

  // Closing a window stops exactly the search of that window. The device sees one stop request and
  // keeps the search of window 0.
  search->windowClosed(1);
  EXPECT_EQ(dev.openCount(kDay), 1);
  EXPECT_EQ(dev.count(QStringLiteral("stopRecordSearch")), 1);

  // A logout ended the device's searches: nothing is stopped on it again.
  search->deviceLoggedOut(&dev2);
  EXPECT_FALSE(search->hasOpenDaySearch(2));
  EXPECT_EQ(dev2.count(QStringLiteral("stopRecordSearch")), 0);

  // Channel 0 dragged onto window 5: its old search stops, the row is
  // emptied first and the new search goes to window 5.
  cleared.clear();
  // A drag empties only the target row, unlike a day search, which empties all sixteen. One search
  // stays open afterwards, since the old one of channel 0 is replaced and not joined by the new
  // one.
  ASSERT_TRUE(search->searchDrag(target(&dev, 0), 5, request(), 16));
  EXPECT_EQ(cleared, QList<int>{5});
  EXPECT_FALSE(search->hasOpenDaySearch(0));
  EXPECT_TRUE(search->hasOpenDaySearch(5));
  EXPECT_EQ(dev.openCount(kDay), 1);
  EXPECT_EQ(search->mode(), RecordSearch::Drag);
  // Channel 0 has been searched twice by now, and searchOf returns the later handle, the one that
  // leads to window 5.
  dev.postDayFile(searchOf(dev, kDay, 0), 4, QStringLiteral("2024-05-15 10:00:00 - 2024-05-15 10:30:00"), 1, 1);
  dev.postDayEnd(searchOf(dev, kDay, 0));
  deliver();
  ASSERT_FALSE(found.isEmpty());
  EXPECT_EQ(found.last().first, 5);
  EXPECT_TRUE(notices.isEmpty());

  search->stopAll();
  EXPECT_EQ(dev.openCount(kDay), 0);
}

// Without this rule the cycle would wait for replies that can no longer come, until the time-out.
TEST_F(RecordSearchTest, ALogoutDuringTheCycleCountsItsSearchesAsEnded) {
  FakeDevBase dev;
  FakeDevBase dev2;
  ASSERT_TRUE(search->searchDay({target(&dev, 0), target(&dev2, 1)}, request(), {}));
  dev.postDayFile(searchOf(dev, kDay, 0), 1, QStringLiteral("2024-05-15 10:00:00 - 2024-05-15 10:30:00"), 1, 1);
  dev.postDayEnd(searchOf(dev, kDay, 0));
  deliver();
  EXPECT_TRUE(search->isRunning());
  search->deviceLoggedOut(&dev2);
  // No events are delivered after the logout, so the cycle must end inside deviceLoggedOut itself.
  // Window 0 has a file and window 1 has none, hence T156.
  EXPECT_FALSE(search->isRunning());
  EXPECT_EQ(notices, QStringList{QStringLiteral("T156")});
}

// The row is emptied before the device is asked, so it stays empty when the device refuses. No
// timer may run then, as no reply is due.
TEST_F(RecordSearchTest, DragOfARefusedSearchStartsNoWait) {
  FakeDevBase dev;
  dev.setResult(kDay, -1);
  EXPECT_FALSE(search->searchDrag(target(&dev, 3), 2, request(), 16));
  EXPECT_FALSE(search->isRunning());
  EXPECT_FALSE(timerState.active);
  EXPECT_EQ(cleared, QList<int>{2});
  notices.clear();
  // A span that starts after its end is refused for a drag with the same notice as for a day
  // search.
  EXPECT_FALSE(search->searchDrag(target(&dev, 3), 2, request(QTime(9, 0), QTime(8, 0)), 16));
  EXPECT_EQ(notices, QStringList{QStringLiteral("T4650")});
}

// Marks are the union of the days reported by the channels, but the days are also remembered per
// channel, so that removing one channel does not take away days another still has.
TEST_F(RecordSearchTest, MonthMarksAreExactlyTheReportedDays) {
  FakeDevBase dev;
  QList<QSet<int>> marks;
  QObject::connect(search.get(), &RecordSearch::monthMarksChanged, [&](const QSet<int>& d) { marks << d; });
  ASSERT_TRUE(search->searchMonth({target(&dev, 0), target(&dev, 1)}, QDate(2024, 5, 1), "main stream", 16));
  EXPECT_TRUE(timerState.active);
  const QJsonObject json = QJsonDocument::fromJson(dev.opened().first().json).object();
  // Only year and month are sent; the day of the date passed in does not matter to the device.
  EXPECT_EQ(json.value("time").toString(), QStringLiteral("2024-05"));
  EXPECT_EQ(json.value("record type").toDouble(), 4294967295.0);
  void* a = searchOf(dev, kMonth, 0);
  void* b = searchOf(dev, kMonth, 1);
  dev.postMonthDay(a, 3);
  dev.postMonthDay(a, 5);
  dev.postMonthDay(b, 5);
  dev.postMonthDay(b, 20);
  dev.postMonthDay(b, 40);  // no such day
  dev.postMonthEnd(a);
  // The second end marker of the same search must not stand in for the missing one of channel 1.
  dev.postMonthEnd(a);
  deliver();
  EXPECT_TRUE(search->isRunning());
  dev.postMonthEnd(b);
  deliver();
  EXPECT_FALSE(search->isRunning());
  ASSERT_FALSE(marks.isEmpty());
  // Day 5 came from both channels and appears once, and 40 is left out. The last signal is
  // compared because marks may be sent more than once in a cycle.
  EXPECT_EQ(marks.last(), (QSet<int>{3, 5, 20}));
  // Month searches end with their cycle.
  EXPECT_EQ(dev.openCount(kMonth), 0);

  // Unchecking channel 0: day 3 goes, day 5 stays (channel 1 has it too).
  EXPECT_EQ(search->removeChannelDays(100), QList<int>{3});
  EXPECT_EQ(search->markedDays(), (QSet<int>{5, 20}));
  // With channel 0 gone, channel 1 was the last to hold day 5, so this time it is returned too.
  EXPECT_EQ(search->removeChannelDays(101), (QList<int>{5, 20}));
}

// A month search that the device refuses gives T229 both for a list of channels and for a single
// one, and leaves nothing running.
TEST_F(RecordSearchTest, MonthRefusalsAndRights) {
  FakeDevBase dev;
  dev.setResult(kMonth, -1);
  EXPECT_FALSE(search->searchMonth({target(&dev, 0)}, QDate(2024, 5, 1), "main stream", 16));
  EXPECT_EQ(notices, QStringList{QStringLiteral("T229")});
  EXPECT_FALSE(timerState.active);
  notices.clear();
  EXPECT_FALSE(search->searchMonthOfChannel(target(&dev, 0), QDate(2024, 5, 1), "main stream"));
  EXPECT_EQ(notices, QStringList{QStringLiteral("T229")});
  EXPECT_FALSE(search->isRunning());

  // No rights: the notice comes at once, for each such reply.
  notices.clear();
  // Starts are accepted again from here on.
  dev.setResult(kMonth, 0);
  QList<QSet<int>> marks;
  QObject::connect(search.get(), &RecordSearch::monthMarksChanged, [&](const QSet<int>& d) { marks << d; });
  ASSERT_TRUE(search->searchMonthOfChannel(target(&dev, 4), QDate(2024, 5, 1), "main stream"));
  EXPECT_FALSE(timerState.active);  // a checked channel's search has no wait
  void* s = searchOf(dev, kMonth, 4);
  dev.postNoAuthority(s, EVT_RECORD_SEARCH_MONTH);
  deliver();
  // A month reply without rights gives T183 alone. A day search instead collects the channels and
  // names them at the end of its cycle.
  EXPECT_EQ(notices, QStringList{QStringLiteral("T183")});
  // The refusal does not end the search. A day that follows it is still marked, and only the end
  // marker finishes the cycle.
  dev.postMonthDay(s, 9);
  dev.postMonthEnd(s);
  deliver();
  EXPECT_FALSE(search->isRunning());
  ASSERT_FALSE(marks.isEmpty());
  EXPECT_EQ(marks.last(), QSet<int>{9});
}

// Unlike a day search, a month search that delivered something is stopped as well, since no file
// index depends on it. The days received so far are still marked.
TEST_F(RecordSearchTest, MonthTimeOutMarksWhatCameAndStopsTheRest) {
  FakeDevBase dev;
  QList<QSet<int>> marks;
  QObject::connect(search.get(), &RecordSearch::monthMarksChanged, [&](const QSet<int>& d) { marks << d; });
  ASSERT_TRUE(search->searchMonth({target(&dev, 0), target(&dev, 1)}, QDate(2024, 5, 1), "main stream", 16));
  dev.postMonthDay(searchOf(dev, kMonth, 0), 12);
  // Day 12 must be handed over before the timer fires, as replies after the end of a cycle are
  // dropped.
  deliver();
  ASSERT_TRUE(timer->fireNow());
  EXPECT_FALSE(search->isRunning());
  EXPECT_EQ(marks.last(), QSet<int>{12});
  EXPECT_EQ(dev.openCount(kMonth), 0);
}

}  // namespace
