// The playback page offscreen on fake device objects: split layouts and
// selection, swapping, the buttons after the synchronous switch, a checked
// channel without a device, the day search filling rows through the page,
// and every session ending when the tab closes or the page goes.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <ostream>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "playback/control/SyncPlayback.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/PageFixture.h"
#include "playback/search/RecordSearch.h"
#include "playback/search/SearchTexts.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "widgets/WaitingDialog.h"
#include "widgets/calendar/QvCalendar.h"

namespace pbpage {
namespace {

// Drives a whole playback page through its slots and signals, then checks what shows on the page,
// in the grid and in the calls the fake devices recorded. Most search tests follow one path:
// check() puts channels on the list, the selected day is marked in the calendar, the search opens
// handles on the fake devices, and the test posts answers to those handles. Posted answers reach
// the page when deliver() runs, so state can be checked between sending and arrival. Playing,
// stopping or logging out comes after that, because windows play the files found. Ids used here:
// kNoSuchDevice stands for a device the page cannot find.
constexpr quint64 kNoSuchDevice = 99;

// Asks isVisibleTo(&page) because isVisible() is false for every child while the page itself is
// hidden, as it is offscreen.
int visibleWindows(Widget_Playback& page) {
  int n = 0;
  for (Widget_Playback_Video* w : page.windows()) n += w->isVisibleTo(&page) ? 1 : 0;
  return n;
}

// The grid cell (row, column) a window sits in, or (-1, -1).
QPair<int, int> cellOf(Widget_Playback& page, Widget_Playback_Video* w) {
  auto* grid = qobject_cast<QGridLayout*>(page.grid()->layout());
  if (grid == nullptr) return {-1, -1};
  const int i = grid->indexOf(w);
  if (i < 0) return {-1, -1};
  // getItemPosition() also hands back the row and column spans; they need variables but are not
  // used.
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(i, &row, &column, &rows, &columns);
  return {row, column};
}

TEST_F(PageTest, StartsInTheFourWindowLayoutWithWindowZeroSelectedAndWindowButtonsOff) {
  EXPECT_EQ(page().currentLayout(), 1);
  EXPECT_EQ(page().currentWindow(), at(0));
  EXPECT_EQ(visibleWindows(page()), 4);
  EXPECT_FALSE(page().timeCtrl()->isSingleRow());
  // These act on the selected window, which has no files yet.
  for (const char* name : {"m_pBtnPlay", "m_pBtnStop", "m_pBtnSound", "m_pBtnDownload", "m_pBtnPlaySingle",
                           "m_pBtnReverse", "m_pBtnFaster", "m_pBtnSlower"})
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  // These act on the whole page, so they work without files in the selected window.
  for (const char* name : {"m_pBtnPlayAll", "m_pBtnStopAll", "m_pBtnLayoutMenu", "m_pBtnFullScreen"})
    EXPECT_TRUE(button(name)->isEnabled()) << name;
  ASSERT_NE(page().layoutMenu(), nullptr);
  EXPECT_FALSE(page().isSyncPlay());
}

// The layout places windows from the front of the list, so two by two shows 0 to 3 and three by
// three 0 to 8. Window 12 is not among the nine and the selection falls back to 0, while window 5
// stays selected there. The single view shows the current window whatever its position. Of these
// layouts, two by two alone has a time line that is not a single row.
TEST_F(PageTest, ALayoutChangeKeepsTheCurrentWindowSelectedWhereTheLayoutShowsIt) {
  struct Case {
    int current;
    int layout;
    int selected;
    int visible;
    bool singleRow;
  };
  // 0 one window, 1 two by two, 4 three by three, 10 four by four.
  const Case cases[] = {
      {5, 4, 5, 9, true},  {5, 1, 0, 4, false}, {5, 0, 5, 1, true},
      {2, 1, 2, 4, false}, {5, 10, 5, 16, true}, {12, 4, 0, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << " layout " << c.layout);
    page().SetScreenLayout(10);  // all sixteen placed, so any window can be selected
    at(c.current)->setSelected(true);
    // Starts from the sixteen-window layout in each round, so no case depends on the one before
    // it.
    page().SetScreenLayout(c.layout);
    EXPECT_EQ(page().currentLayout(), c.layout);
    EXPECT_EQ(page().currentWindow(), at(c.selected));
    EXPECT_EQ(visibleWindows(page()), c.visible);
    EXPECT_EQ(page().timeCtrl()->isSingleRow(), c.singleRow);
  }
}

TEST_F(PageTest, TheSameLayoutAgainChangesNothingButTheSingleViewIsAlwaysLaidOutAgain) {
  page().SetScreenLayout(1);
  at(3)->setSelected(true);
  page().SetScreenLayout(1);
  EXPECT_EQ(page().currentWindow(), at(3));  // not laid out again: window 0 would be selected

  // Window 3 moves from its two by two cell (1, 1) to (0, 0), since the single view puts the
  // current window in the first cell.
  page().SetScreenLayout(0);
  EXPECT_EQ(cellOf(page(), at(3)), qMakePair(0, 0));
  at(3)->setSelected(false);
  // Selecting another window does not by itself change the single view's contents; the repeated
  // layout call below does.
  at(0)->setSelected(true);
  page().SetScreenLayout(0);  // shows the new current window alone
  EXPECT_EQ(cellOf(page(), at(0)), qMakePair(0, 0));
  EXPECT_EQ(visibleWindows(page()), 1);
}

TEST_F(PageTest, DoubleClicksGoToTheSingleViewAndBack) {
  page().SetScreenLayout(4);
  at(7)->setSelected(true);
  // Leaves three by three for the single view. The page has to remember layout 4, because the
  // second call gets no argument telling it where to return.
  page().mouseDoubleRes();
  EXPECT_EQ(page().currentLayout(), 0);
  EXPECT_EQ(cellOf(page(), at(7)), qMakePair(0, 0));
  page().mouseDoubleRes();
  EXPECT_EQ(page().currentLayout(), 4);
  EXPECT_EQ(page().currentWindow(), at(7));
}

TEST_F(PageTest, TheFirstDoubleClickBackFromASingleViewShownBeforeAnyOtherGoesToFourWindows) {
  // Enters the single view without a double click, so there is no layout remembered from one when
  // the next double click asks for the way back.
  page().layout1Response();
  ASSERT_EQ(page().currentLayout(), 0);
  page().mouseDoubleRes();
  EXPECT_EQ(page().currentLayout(), 1);
}

TEST_F(PageTest, ADroppedWindowTakesTheOtherOnesPlaceAndIsSelected) {
  // Both pointers are taken before the swap, because at() goes by list position and gives the
  // other window afterwards.
  Widget_Playback_Video* a = at(0);
  Widget_Playback_Video* b = at(3);
  page().changeFramPositionRsp(a, b);
  EXPECT_EQ(at(3), a);
  EXPECT_EQ(at(0), b);
  // List position 3 in two columns is row 3 / 2 = 1 and column 3 % 2 = 1.
  EXPECT_EQ(cellOf(page(), a), qMakePair(1, 1));
  EXPECT_EQ(cellOf(page(), b), qMakePair(0, 0));
  EXPECT_EQ(page().currentWindow(), a);
  // Windows keep their indexes: the time line's rows stay with them.
  EXPECT_EQ(a->getWndIndex(), 0);
  EXPECT_EQ(b->getWndIndex(), 3);
}

TEST_F(PageTest, InTheSingleViewASwapChangesTheListButNotTheGrid) {
  page().layout1Response();
  // Kept by pointer: after the swap this window is at(1), yet it must still be the one on show.
  Widget_Playback_Video* shown = page().currentWindow();
  ASSERT_EQ(shown, at(0));
  page().changeFramPositionRsp(at(1), at(0));
  // Position 0 now holds the window whose own index is 1, which proves the list did change.
  EXPECT_EQ(at(0)->getWndIndex(), 1);
  EXPECT_EQ(cellOf(page(), shown), qMakePair(0, 0));
  EXPECT_EQ(visibleWindows(page()), 1);
}

TEST_F(PageTest, TheSynchronousSwitchLeavesPlayAndStopForAWindowWithFilesAndDownloadByTheRight) {
  struct Case {
    bool files;
    bool download;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "files " << c.files << " download " << c.download);
    // The round before left the synchronous mode on, so this returns to the normal mode before the
    // window is set up again.
    page().changeRemotePlayBackWay(false);
    // Removes the file a former round may have added; otherwise the case without files would still
    // find one in row 0.
    page().timeCtrl()->ClearWndRecFile(0);
    // The right, the channel and the files are all in place before the switch, so the buttons read
    // below are the ones the switch itself leaves.
    setDownloadRight(c.download);
    at(0)->setChannel(channel(pbwindow::kDevice, 0));
    if (c.files) page().timeCtrl()->AddWndRecTime(0, pbtest::record(QTime(8, 0), QTime(9, 0)));
    page().changeRemotePlayBackWay(true);

    EXPECT_TRUE(page().isSyncPlay());
    // Window 5 has neither a channel nor files, so the mode reaches windows that take no part in
    // playing.
    EXPECT_TRUE(at(5)->m_bSyncPlay);
    EXPECT_TRUE(page().grid()->isSyncPlayMode());
    EXPECT_FALSE(button("m_pBtnPlayAll")->isEnabled());
    EXPECT_FALSE(button("m_pBtnStopAll")->isEnabled());
    EXPECT_EQ(button("m_pBtnPlay")->isEnabled(), c.files);
    EXPECT_EQ(button("m_pBtnStop")->isEnabled(), c.files);
    // Download needs both conditions: files without the right, or the right without files, leave
    // it off.
    EXPECT_EQ(button("m_pBtnDownload")->isEnabled(), c.files && c.download);
    for (const char* name : {"m_pBtnSound", "m_pBtnPlaySingle", "m_pBtnReverse", "m_pBtnFaster", "m_pBtnSlower",
                             "m_pBtnClipVideo"})
      EXPECT_FALSE(button(name)->isEnabled()) << name;
  }
  page().changeRemotePlayBackWay(false);
  EXPECT_TRUE(button("m_pBtnPlayAll")->isEnabled());
  EXPECT_TRUE(button("m_pBtnStopAll")->isEnabled());
}

TEST_F(PageTest, TheSynchronousSwitchIsRefusedWhileAWindowPlays) {
  check(pbwindow::kDevice, 0);
  searchAndAnswer();
  page().playVideo();
  ASSERT_TRUE(at(0)->m_bPlaying);
  // Counted now because earlier steps may have left notices; the refusal must add exactly one.
  const int before = notices().size();
  page().changeRemotePlayBackWay(true);
  EXPECT_FALSE(page().isSyncPlay());
  EXPECT_FALSE(at(0)->m_bSyncPlay);
  // An ASSERT, since last() on an empty list is not allowed.
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().last(), coreText(823));
}

TEST_F(PageTest, TheSearchFillsOneRowPerCheckedChannelAndClosesItsWait) {
  for (quint64 no = 0; no < 4; ++no) check(pbwindow::kDevice, no);
  markSelectedDay();
  page().searchRecFilesByDay();
  // The calls go out within searchRecFilesByDay(), but no answer has been posted, so the wait and
  // its timer must be running here.
  ASSERT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 4);
  ASSERT_NE(page().waitDialog(), nullptr);
  EXPECT_TRUE(page().waitDialog()->isVisible());
  EXPECT_TRUE(page().recordSearch()->isTimerActive());
  // The n-th channel's search asks for channel n and fills window n.
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(at(n)->getChannel(), m_checked[n]);
    EXPECT_EQ(QJsonDocument::fromJson(dev().opened()[n].json).object().value(QStringLiteral("channel")).toInt(), n);
  }
  // The answers carry the calendar's own selected day, so their times fall on the day being
  // searched.
  const QString day = page().calendar()->getSelectDate()->toString(QStringLiteral("yyyy-MM-dd"));
  // Counts day searches in the order they were opened, which is also the row order. The third has
  // index 2 and gets files 0, 1 and 2, the last from 02:00:00 to 02:30:00.
  int index = 0;
  for (const FakeDevBase::Opened& o : dev().opened()) {
    if (o.name != QStringLiteral("searchRecordByDay")) continue;
    // Rows 0 to 3 get 1 to 4 files.
    for (int f = 0; f <= index; ++f)
      dev().postDayFile(o.handle, f, day + QStringLiteral(" 0%1:00:00 - ").arg(f) + day + QStringLiteral(" 0%1:30:00").arg(f),
                        2048, 1);
    ++index;
  }
  // Files alone do not finish a search. The ends are posted in a second loop so that this state in
  // between can be checked.
  deliver();
  EXPECT_NE(page().waitDialog(), nullptr) << "no search has ended yet";
  for (const FakeDevBase::Opened& o : dev().opened())
    if (o.name == QStringLiteral("searchRecordByDay")) dev().postDayEnd(o.handle);
  deliver();
  for (int n = 0; n < 4; ++n) EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(n), n + 1) << n;
  // The last end closes the wait and stops the timer; neither needs the timer to run out.
  EXPECT_EQ(page().waitDialog(), nullptr);
  EXPECT_FALSE(page().recordSearch()->isTimerActive());
  EXPECT_TRUE(page().findChild<QAbstractButton*>(QStringLiteral("tablebtn"))->isEnabled());
  EXPECT_TRUE(button("m_pBtnPlay")->isEnabled());
}

// A device that logs out while the day search waits: its searches count as
// ended, so the wait closes with what the other device sent, and they are
// forgotten, not stopped on it (its logout ends them). A channel that logs
// out alone has the day search of its window stopped; its device's other
// searches stay open for downloads by file.
TEST_F(PageTest, LogoutsEndTheSearchesOfTheirChannels) {
  check(pbwindow::kDevice, 0);
  check(pbwindow::kDevice, 1);
  check(pbwindow::kOtherDevice, 0);
  markSelectedDay();
  page().searchRecFilesByDay();
  ASSERT_NE(page().waitDialog(), nullptr);
  const QString day = page().calendar()->getSelectDate()->toString(QStringLiteral("yyyy-MM-dd"));
  // Only the other device answers and ends its search. The two searches on the first device stay
  // unanswered and hold the wait open.
  FakeDevBase& other = dev(pbwindow::kOtherDevice);
  for (const FakeDevBase::Opened& o : other.opened()) {
    if (o.name != QStringLiteral("searchRecordByDay")) continue;
    other.postDayFile(o.handle, 0, day + QStringLiteral(" 08:00:00 - ") + day + QStringLiteral(" 09:00:00"), 1024, 1);
    other.postDayEnd(o.handle);
  }
  deliver();
  ASSERT_NE(page().waitDialog(), nullptr) << "the first device's searches still run";

  // Channel -1 means the whole device; further down the same signal carries 1 for that channel
  // alone.
  emit device(pbwindow::kDevice)->DevLogout(pbwindow::kDevice, -1);
  deliver();
  EXPECT_EQ(page().waitDialog(), nullptr);
  EXPECT_FALSE(page().recordSearch()->isRunning());
  // The searches went with the device, so no stop call may reach it.
  EXPECT_EQ(dev().count(QStringLiteral("stopRecordSearch")), 0);
  EXPECT_FALSE(page().recordSearch()->hasOpenDaySearch(0));
  EXPECT_FALSE(page().recordSearch()->hasOpenDaySearch(1));
  // A search that has sent its end still counts as open until it is stopped, which is why window 2
  // keeps its one here.
  EXPECT_TRUE(page().recordSearch()->hasOpenDaySearch(2));
  EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(2), 1);

  // One channel of the other device logs out alone.
  m_checked = {channel(pbwindow::kOtherDevice, 0), channel(pbwindow::kOtherDevice, 1)};
  searchAndAnswer(pbwindow::kOtherDevice);
  // Two rather than three: the new search has let go of the one opened on this device before.
  ASSERT_EQ(other.openCount(QStringLiteral("searchRecordByDay")), 2);
  // Empties the call record so that the stop counted below can come only from the logout. Open
  // searches are not affected, as the last check shows.
  other.clearCalls();
  emit device(pbwindow::kOtherDevice)->DevLogout(pbwindow::kOtherDevice, 1);
  deliver();
  EXPECT_TRUE(page().recordSearch()->hasOpenDaySearch(0));
  EXPECT_FALSE(page().recordSearch()->hasOpenDaySearch(1));
  EXPECT_EQ(other.count(QStringLiteral("stopRecordSearch")), 1);
  EXPECT_EQ(other.openCount(QStringLiteral("searchRecordByDay")), 1);
}

TEST_F(PageTest, AChannelWithoutADeviceIsSkippedAndKeepsItsWindowEmpty) {
  check(kNoSuchDevice, 0);
  check(pbwindow::kDevice, 1);
  // Only the real device is answered, and that is enough to end the search: a skipped channel adds
  // nothing to wait for.
  searchAndAnswer();
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 1);
  EXPECT_EQ(dev().lastJson(QStringLiteral("searchRecordByDay")).value(QStringLiteral("channel")).toInt(), 1);
  // The second checked channel goes to window 1, whatever became of the first.
  EXPECT_EQ(at(0)->getChannel(), nullptr);
  EXPECT_EQ(at(1)->getChannel(), m_checked[1]);
  EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(0), 0);
  EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(1), 1);
  EXPECT_EQ(page().waitDialog(), nullptr);
}

TEST_F(PageTest, OnlyChannelsWithoutDevicesEndTheSearchAtOnceWithANotice) {
  check(kNoSuchDevice, 0);
  markSelectedDay();
  page().searchRecFilesByDay();
  // No search was opened, so no end could arrive to close the wait; the page has to finish on its
  // own.
  EXPECT_EQ(page().waitDialog(), nullptr);
  EXPECT_FALSE(page().recordSearch()->isRunning());
  EXPECT_FALSE(notices().isEmpty());
  EXPECT_TRUE(page().findChild<QAbstractButton*>(QStringLiteral("tablebtn"))->isEnabled());
}

TEST_F(PageTest, AStartLaterThanTheEndIsRefusedWithANotice) {
  check(pbwindow::kDevice, 0);
  // With the day marked, the search is not turned away for a month without recordings and gets as
  // far as the time check.
  markSelectedDay();
  auto* begin = page().options()->findChild<QTimeEdit*>(QStringLiteral("m_pEditBeginTime"));
  auto* end = page().options()->findChild<QTimeEdit*>(QStringLiteral("m_pEditEndTime"));
  ASSERT_NE(begin, nullptr);
  ASSERT_NE(end, nullptr);
  // 18:00 to 09:00 does not run over midnight into the next day; it is refused before a device is
  // asked.
  begin->setTime(QTime(18, 0));
  end->setTime(QTime(9, 0));
  page().searchRecFilesByDay();
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 0);
  ASSERT_FALSE(notices().isEmpty());
  EXPECT_EQ(notices().last(), coreText(SearchTexts::kStartAfterEnd));
  EXPECT_EQ(page().waitDialog(), nullptr);
}

TEST_F(PageTest, SearchingWhileAWindowPlaysIsRefused) {
  check(pbwindow::kDevice, 0);
  searchAndAnswer();
  page().playVideo();
  ASSERT_TRUE(at(0)->m_bPlaying);
  // Drops the calls of the first search, so the count of 0 speaks for the refused one alone.
  dev().clearCalls();
  page().searchRecFilesByDay();
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 0);
  EXPECT_EQ(notices().last(), coreText(SearchTexts::kWindowsPlaying));
  EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(0), 1) << "the row stays";
}

TEST_F(PageTest, ClosingTheTabStopsEveryWindowAndClearsTheRows) {
  for (quint64 no = 0; no < 3; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  page().playAll();
  ASSERT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 3);
  // true is the tab closing: sessions, day searches and rows all go. With false, as in the next
  // test, the rows stay.
  page().stopAllPlayBack(true);
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
  EXPECT_EQ(dev().openCount(QStringLiteral("searchRecordByDay")), 0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_FALSE(at(n)->m_bPlaying) << n;
    EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(n), 0) << n;
  }
  // The calendar is locked during playback, so a usable one shows that the page has noticed the
  // stop.
  EXPECT_TRUE(page().calendar()->isEnabled());
  // Nothing is left to play.
  EXPECT_FALSE(button("m_pBtnPlay")->isEnabled());
  EXPECT_FALSE(button("m_pBtnStop")->isEnabled());
}

TEST_F(PageTest, LeavingThePageStopsPlaybackButKeepsTheRows) {
  for (quint64 no = 0; no < 2; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  page().playAll();
  page().stopAllPlayBack(false);
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
  // The one file that the search put in row 1 is still there to be played again.
  EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(1), 1);
}

TEST_F(PageTest, ClosingTheTabEndsTheSynchronousSession) {
  for (quint64 no = 0; no < 4; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  // The switch comes after the search but before playing, since it is refused once a window plays.
  page().changeRemotePlayBackWay(true);
  page().playVideo();
  ASSERT_TRUE(page().syncPlayback()->isRunning());
  ASSERT_EQ(dev().openCount(QStringLiteral("startSyncPlayback")), 1);
  // One group is opened for all four windows. value(0) gives a default entry when no such call was
  // recorded, so the test fails here and does not crash.
  EXPECT_EQ(dev().calls(QStringLiteral("startSyncPlayback:sessions")).value(0).value, 4);
  // The play state is 2 while playing and 0 once stopped.
  EXPECT_EQ(page().playState(), 2);
  EXPECT_FALSE(page().calendar()->isEnabled());
  page().stopAllPlayBack(true);
  EXPECT_FALSE(page().syncPlayback()->isRunning());
  EXPECT_EQ(dev().openCount(QStringLiteral("startSyncPlayback")), 0);
  // The synchronous session owns its members: the windows let theirs go
  // and the device ends them with the group.
  for (int n = 0; n < 4; ++n) {
    EXPECT_FALSE(at(n)->m_bPlaying) << n;
    EXPECT_EQ(at(n)->session(), nullptr) << n;
    EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(n), 0) << n;
  }
  EXPECT_EQ(page().playState(), 0);
}

TEST_F(PageTest, DestroyingThePageEndsEverySessionAndSearch) {
  for (quint64 no = 0; no < 2; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  page().playAll();
  // A new search still waiting for its answers when the page goes.
  m_checked.append(channel(pbwindow::kOtherDevice, 0));
  // A search is refused while windows play, so playback stops first and starts again after the
  // search has been sent.
  page().stopAll();
  page().searchRecFilesByDay();
  ASSERT_EQ(dev(pbwindow::kOtherDevice).openCount(QStringLiteral("searchRecordByDay")), 1);
  // Now playing sessions and an unanswered search exist together, which is the state the page is
  // destroyed in.
  page().playAll();
  // page() must not be used from here on; the fake devices outlive the page and are read directly.
  m_pagePtr.reset();
  // Runs whatever is still queued, so an event meant for the destroyed page would show up here.
  deliver();
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
  EXPECT_EQ(dev().openCount(QStringLiteral("searchRecordByDay")), 0);
  EXPECT_EQ(dev(pbwindow::kOtherDevice).openCount(QStringLiteral("searchRecordByDay")), 0);
}

TEST_F(PageTest, PlayAndStopAfterASearchActOnTheCurrentWindowOnly) {
  for (quint64 no = 0; no < 2; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  // Window 1 and not the default 0, so that a page acting on the first window would be noticed.
  at(1)->setSelected(true);
  page().playOrPause();
  EXPECT_TRUE(at(1)->m_bPlaying);
  EXPECT_FALSE(at(0)->m_bPlaying);
  EXPECT_EQ(page().playState(), 2);
  // A single playing window is enough to lock the calendar.
  EXPECT_FALSE(page().calendar()->isEnabled());
  page().stopVideo();
  EXPECT_FALSE(at(1)->m_bPlaying);
  EXPECT_EQ(page().playState(), 0);
  EXPECT_TRUE(page().calendar()->isEnabled());
}

TEST_F(PageTest, ASeekFromTheTimeLineMovesTheWindowOfThatRow) {
  for (quint64 no = 0; no < 2; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  page().playAll();
  dev().clearCalls();
  // The second argument is the row, here 1, and the seek must reach the session of the window with
  // that index.
  emit page().timeCtrl()->SendChangePos(QTime(8, 30, 0), 1);
  // Guards last() below against an empty call list.
  ASSERT_GE(dev().calls().size(), 1);
  EXPECT_EQ(dev().calls().last().session, at(1)->session());
}

// The calendar once the last playing window has stopped. A plain stop
// leaves the marks as the month search set them. A device logout that
// releases the last playing window takes the days of its channel (which
// leaves the check list) and keeps those of the channels still checked:
// either way the shown day can be searched at once, without the refusal
// for a month without recordings.
struct LastStopCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // true releases the last playing window by a device logout, false stops all windows from the
  // page.
  bool logout;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of LastStopCase;
// failures then show the name and not raw bytes.
void PrintTo(const LastStopCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the page fixture, so both ways of stopping run through the same test body.
class MarksAfterTheLastStop : public PageTest, public ::testing::WithParamInterface<LastStopCase> {};

TEST_P(MarksAfterTheLastStop, KeepTheCheckedChannelsDaysSoTheShownDayCanBeSearchedAgain) {
  const LastStopCase c = GetParam();
  qvChannelData* a = check(pbwindow::kDevice, 0);
  qvChannelData* b = check(pbwindow::kOtherDevice, 0);
  page().searchRecFilesByMonth(a);
  page().searchRecFilesByMonth(b);
  const int selected = page().calendar()->getSelectDate()->day();
  // Picks days that differ from the selected one and from each other, and that exist in every
  // month. Selected day 3 gives 4 and 25, day 25 gives 3 and 26, and day 10 gives 3 and 25.
  const int dayOfA = selected == 3 ? 4 : 3;
  const int dayOfB = selected == 25 ? 26 : 25;
  for (auto [id, day] : {qMakePair(pbwindow::kDevice, dayOfA), qMakePair(pbwindow::kOtherDevice, dayOfB)}) {
    void* search = dev(id).lastOpened(QStringLiteral("searchRecordByMonth")).handle;
    ASSERT_NE(search, nullptr);
    // Both channels report the selected day, so it must stay marked when one of them leaves; the
    // second day belongs to one channel alone.
    dev(id).postMonthDay(search, selected);
    dev(id).postMonthDay(search, day);
    dev(id).postMonthEnd(search);
  }
  deliver();
  ASSERT_EQ(markedDays(), (QSet<int>{selected, dayOfA, dayOfB}));

  page().searchRecFilesByDay();
  const QString day = page().calendar()->getSelectDate()->toString(QStringLiteral("yyyy-MM-dd"));
  for (quint64 id : {pbwindow::kDevice, pbwindow::kOtherDevice}) {
    void* search = dev(id).lastOpened(QStringLiteral("searchRecordByDay")).handle;
    ASSERT_NE(search, nullptr);
    dev(id).postDayFile(search, 0, day + QStringLiteral(" 08:00:00 - ") + day + QStringLiteral(" 09:00:00"), 1024, 1);
    dev(id).postDayEnd(search);
  }
  deliver();
  page().playAll();
  ASSERT_TRUE(at(0)->m_bPlaying);
  ASSERT_TRUE(at(1)->m_bPlaying);

  QSet<int> expected{selected, dayOfA, dayOfB};
  if (c.logout) {
    // Stopped first, so that window 0 is the last one playing when its device logs out.
    at(1)->stop();
    // The group tree drops the released channel from its check list.
    m_checked.removeOne(a);
    // The check list is already shorter at this point, so marks worked out from it leave out the
    // released channel.
    emit device(pbwindow::kDevice)->DevLogout(pbwindow::kDevice, -1);
    deliver();
    // dayOfA came from the released channel alone and goes; the selected day stays because the
    // other channel recorded on it too.
    expected = {selected, dayOfB};
  } else {
    page().stopAll();
  }
  ASSERT_FALSE(at(0)->m_bPlaying);
  ASSERT_FALSE(at(1)->m_bPlaying);
  EXPECT_EQ(markedDays(), expected);
  EXPECT_TRUE(page().calendar()->isEnabled());

  // The earlier day search is dropped from the record, so the count of 1 below is the new search.
  dev(pbwindow::kOtherDevice).clearCalls();
  const int noticesBefore = notices().size();
  page().searchRecFilesByDay();
  EXPECT_EQ(dev(pbwindow::kOtherDevice).count(QStringLiteral("searchRecordByDay")), 1);
  // Looks only at notices added since the count was taken; other notices may appear, but not this
  // refusal.
  EXPECT_FALSE(notices().mid(noticesBefore).contains(coreText(SearchTexts::kMonthWithoutRecords)));
}

// The last argument names the cases, so they run as .../StopAll and .../DeviceLogout and not under
// bare numbers.
INSTANTIATE_TEST_SUITE_P(Stops, MarksAfterTheLastStop,
                         ::testing::Values(LastStopCase{"StopAll", false}, LastStopCase{"DeviceLogout", true}),
                         [](const ::testing::TestParamInfo<LastStopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pbpage
