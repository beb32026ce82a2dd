// The local playback page offscreen over a temporary record index and a
// stand-in of the device interface's local playback (FakeLocalPlay): the
// day's files of four ticked channels searched into four windows and played
// all at once, play/pause/speeds/stop of the current window and the
// calendar they lock, a click on the time line seeking the window of its
// row, layouts and double clicks, full screen left with Escape, sound on the
// current window only, and the fisheye page taking a window over and
// handing it back at the moment it reached.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <memory>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/RightsStandIn.h"
#include "core/standins/ScopedRegistry.h"
#include "core/tree/qvChannelData.h"
#include "localplayback/playback/QVLocalPlaybackSearch.h"
#include "localplayback/playback/Widget_LocalPlayback.h"
#include "localplayback/playback/Widget_LocalPlayback_Fisheye.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/playback/Widget_LocalPlayback_Videos.h"
#include "localplayback/player/FakeLocalPlay.h"
#include "localplayback/support/FileFolders.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "settings/QVSessionState.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace qvtest {
namespace {

constexpr quint64 kDevice = 7;
const QDate kSearchDay(2026, 12, 15);

// The ticked channels as the group tree would list them.
class TickedChannels : public QVPlaybackChecksApi {
 public:
  // Reads the list at the time of the call, so a test can change the ticks between two searches.
  QList<qvChannelData*> localPlaybackCheckList() const override { return ticked; }
  QList<qvChannelData*> ticked;
};

class LocalPlaybackPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }

  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(lptest::useFileFolders(QString::fromStdString(dir.file("pictures")),
                                       QString::fromStdString(dir.file("videos"))));
    QVSessionState::setLoginType(QVSessionState::kAccountLogin);
    auto device = std::make_unique<DeviceIteminfo>(true);
    device->m_ID = kDevice;
    device->m_factoryType = 0;
    // The list gets a bare pointer and items takes the ownership in the next step. Moving the
    // unique_ptr does not move the device, so the pointer stays good.
    devices->devices.insert(kDevice, device.get());
    items.push_back(std::move(device));
    services.install<QVDeviceListApi>(devices);
    services.install<QVLocalPlayApi>(play);
    // Wraps the same database as table does, so the rows that index() adds are the ones the page's
    // search finds.
    services.install<QVLocalRecordIndexApi>(std::make_shared<QVLocalRecordIndexSearch>(db.wrap()));
    services.install<QVNoticeApi>(notices);
    services.install<QVUserRightApi>(rights);
    services.install<QVPlaybackChecksApi>(checks);
    rights->localPlayback = true;
    // Channel i starts its files at 08:00 and 10:00 plus 10 * i minutes, each 20 minutes long.
    // Channel 2, for example, has 08:20-08:40 and 10:20-10:40, so neighbouring channels overlap in
    // time and only their rows tell them apart.
    for (int i = 0; i < 4; ++i) {
      auto ch = std::make_unique<qvChannelData>();
      // IDs run from 21 to 24 while the numbers on the device run from 1 to 4. The index rows
      // refer to the ID; the file names use the number.
      ch->m_ID = quint64(21 + i);
      ch->m_deviceID = kDevice;
      ch->m_no = quint64(i + 1);
      ch->setTreeItemType(3);
      ch->setTreeItemName(QStringLiteral("cam%1").arg(i + 1));
      channels.push_back(std::move(ch));
      // Two files of the day per channel, an hour apart.
      for (int f = 0; f < 2; ++f)
        index(channels.back()->m_ID, QStringLiteral("ch%1_%2.rf").arg(i + 1).arg(f), 8 + 2 * f, 10 * i);
    }
    // Made last, when the services are installed and the index is filled, so whatever the page
    // looks up while it is built is already there.
    page = std::make_unique<Widget_LocalPlayback>();
    page->resize(1400, 900);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }

  void TearDown() override {
    // The page goes first, while the channels and services it works with still exist, and events
    // it left posted are then delivered before those go too.
    page.reset();
    QCoreApplication::sendPostedEvents();
  }

  void index(quint64 channel, const QString& name, int hour, int minute) {
    QVLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.GroupDevId = kDevice;
    row.filePath = makeRecordFile(dir, kSearchDay.toString("yyyyMMdd"), name);
    row.SaveTime = localTime(2026, 12, 15, hour, minute);
    row.StartTime = localTime(2026, 12, 15, hour, minute);
    // The end stays within the same hour, so minute has to be below 40. The largest one used here
    // is 30.
    row.EndTime = localTime(2026, 12, 15, hour, minute + 20);
    ASSERT_TRUE(table.addRecordFile(row));
  }

  qvChannelData* ch(int i) { return channels[size_t(i)].get(); }
  Widget_LocalPlayback_Video* window(int i) { return page->getPlaybackWndByIndex(i); }
  SSToolButton* button(const char* name) { return page->button(name); }
  bool searchIdle() {
    // The searches finish some time after they are asked for, so tests wait for the idle mode
    // before they look at the windows or start the next search.
    return waitUntil([&] { return page->search()->mode() == QVLocalPlaybackSearch::Mode::Idle; });
  }

  // Ticks the channels, shows the day's month, searches the day.
  void searchDay(int channelCount) {
    checks->ticked.clear();
    for (int i = 0; i < channelCount; ++i) checks->ticked << ch(i);
    page->calendar()->setSelectDate(kSearchDay);
    // The month is searched first, and its result marks the days with records. Only when the
    // selected day carries that mark is the search button clicked for the files of the day itself.
    page->searchCalendarRecFilesByMonth();
    ASSERT_TRUE(searchIdle());
    ASSERT_TRUE(page->calendar()->curDateHasRecord());
    QTest::mouseClick(page->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(searchIdle());
  }
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  // The session of a window among the calls made on it.
  int callsOn(Widget_LocalPlayback_Video* w, const char* name) {
    int n = 0;
    for (const auto& c : play->calls(QLatin1String(name)))
      if (c.session == w->session().handle()) ++n;
    return n;
  }

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfoTable table{nullptr, db.wrap()};
  ScopedRegistry services;
  std::shared_ptr<DeviceListStandIn> devices = std::make_shared<DeviceListStandIn>();
  std::shared_ptr<lptest::FakeLocalPlay> play = std::make_shared<lptest::FakeLocalPlay>();
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  std::shared_ptr<RightsStandIn> rights = std::make_shared<RightsStandIn>();
  std::shared_ptr<TickedChannels> checks = std::make_shared<TickedChannels>();
  std::vector<std::unique_ptr<DeviceIteminfo>> items;
  std::vector<std::unique_ptr<qvChannelData>> channels;
  std::unique_ptr<Widget_LocalPlayback> page;
};

TEST_F(LocalPlaybackPageTest, MadeWithFourWindowsShownAndEveryPlaybackButtonOff) {
  // All sixteen windows exist from the start; a layout only decides which are visible. Layout 1
  // shows four of them.
  EXPECT_EQ(page->windows().size(), 16);
  EXPECT_EQ(page->currentLayout(), 1);
  EXPECT_EQ(page->currentWindow(), window(0));
  int shown = 0;
  for (Widget_LocalPlayback_Video* w : page->windows()) shown += w->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 4);
  for (const char* name : {"m_pBtnPlay", "m_pBtnStop", "m_pBtnSound", "m_pBtnPlaySingle", "m_pBtnFaster", "m_pBtnSlower"})
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  EXPECT_EQ(button("m_pBtnPlay")->toolTip(), "T193");
  EXPECT_TRUE(button("m_pBtnLayoutMenu")->isVisible()) << "sixteen windows offer the layout pop-up";
  EXPECT_EQ(page->searchButton()->text(), "T764");
}

TEST_F(LocalPlaybackPageTest, FourChannelsSearchedIntoFourWindowsPlayTogetherAndStopTogether) {
  searchDay(4);
  for (int i = 0; i < 4; ++i) {
    // The channels fill the windows in the order they were ticked, so window i, time line row i
    // and channel i belong together in the tests that follow.
    EXPECT_EQ(window(i)->getChannel(), ch(i)) << i;
    EXPECT_EQ(window(i)->getRecFileCount(), 2) << i;
    EXPECT_EQ(page->timeLine()->GetWndRecFileNum(i), 2) << "its spans on its row " << i;
  }
  EXPECT_TRUE(notices->texts.isEmpty()) << notices->texts.join(", ").toStdString();
  EXPECT_TRUE(button("m_pBtnPlay")->isEnabled());

  click(button("m_pBtnPlayAll"));
  // One start per window, made in window order, which is why the check below can pair start call i
  // with window i.
  EXPECT_EQ(play->count("start"), 4);
  EXPECT_EQ(play->openSessions(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(window(i)->isPlaying()) << i;
    // The window's session lists its own channel's files.
    EXPECT_TRUE(play->calls("start").at(i).text.contains(QStringLiteral("ch%1_0.rf").arg(i + 1).toUtf8()));
  }
  EXPECT_EQ(page->playState(), uint(Widget_LocalPlayback::Normal));
  EXPECT_EQ(page->playPicture(), "playback/Pause");
  // The page as the operator sees it (the pictures themselves are drawn by
  // the player into native windows, which a grab does not show).
  QDir().mkpath(QString::fromStdString(BuildFile("QV_ARTIFACTS_DIR", "/local_playback_page")));
  // Saving does not create folders, hence the mkpath() before it; a picture that cannot be written
  // fails the test.
  EXPECT_TRUE(page->grab().save(QString::fromStdString(BuildFile("QV_ARTIFACTS_DIR", "/local_playback_page/four_playing.png"))));

  // A search while windows play is refused and changes nothing.
  QTest::mouseClick(page->searchButton(), Qt::LeftButton);
  // No notice had been given up to here, so the refusal is the first entry. With an empty list,
  // value(0) gives an empty string and the check fails instead of reading past the end.
  EXPECT_EQ(notices->texts.value(0), "T4974");
  EXPECT_EQ(window(0)->getRecFileCount(), 2);

  click(button("m_pBtnStopAll"));
  EXPECT_EQ(play->openSessions(), 0);
  // Stopping all closes the four sessions and also releases the calendar, which is locked for as
  // long as a window plays.
  EXPECT_FALSE(page->isVideoPlaying());
  EXPECT_EQ(page->playState(), uint(Widget_LocalPlayback::Stopped));
  EXPECT_TRUE(page->calendar()->isEnabled());
}

TEST_F(LocalPlaybackPageTest, PlayPauseSpeedsAndStopOfTheCurrentWindowAndTheCalendar) {
  searchDay(2);
  // A click on a window makes it the current one, and the buttons below the grid then act on that
  // window alone.
  QTest::mouseClick(window(1), Qt::LeftButton);
  ASSERT_EQ(page->currentWindow(), window(1));
  click(button("m_pBtnPlay"));
  ASSERT_TRUE(window(1)->isPlaying());
  EXPECT_FALSE(window(0)->isPlaying()) << "only the current window";
  EXPECT_FALSE(page->calendar()->isEnabled());
  EXPECT_EQ(page->playPicture(), "playback/Pause");
  EXPECT_EQ(button("m_pBtnPlay")->toolTip(), "T178");
  EXPECT_TRUE(button("m_pBtnFaster")->isEnabled());

  // The same button does three things: it starts a stopped window, pauses one that plays normally
  // and brings a paused or speeded one back to normal play.
  click(button("m_pBtnPlay"));
  EXPECT_TRUE(window(1)->isPaused());
  // NotNormal stands for a paused window as well as for one at another speed, as the check after
  // the two faster clicks shows.
  EXPECT_EQ(page->playState(), uint(Widget_LocalPlayback::NotNormal));
  EXPECT_EQ(page->playPicture(), "playback/Play");
  click(button("m_pBtnPlay"));
  EXPECT_EQ(play->operations().last(), "normal");
  EXPECT_EQ(page->playState(), uint(Widget_LocalPlayback::Normal));
  EXPECT_EQ(page->playPicture(), "playback/Pause");

  click(button("m_pBtnFaster"));
  click(button("m_pBtnFaster"));
  EXPECT_EQ(page->playState(), uint(Widget_LocalPlayback::NotNormal));
  // Each click doubles the speed, and each step reaches the player as an operation of its own:
  // first 2 times, then 4 times.
  EXPECT_EQ(play->operations().mid(play->operations().size() - 2),
            (QStringList{"2 times faster", "4 times faster"}));
  // At 4 times speed the play button does not pause but returns to normal speed, and the speed
  // picture goes back with it.
  click(button("m_pBtnPlay"));
  EXPECT_EQ(play->operations().last(), "normal");
  EXPECT_EQ(page->speedPicture(), "playback/faster_nor");

  // Another window plays: stopping this one keeps the calendar locked.
  QTest::mouseClick(window(0), Qt::LeftButton);
  click(button("m_pBtnPlay"));
  ASSERT_TRUE(window(0)->isPlaying());
  // Stops window 0, which is current now, while window 1 goes on. The calendar is released only
  // after the last playing window has stopped.
  click(button("m_pBtnStop"));
  EXPECT_FALSE(window(0)->isPlaying());
  EXPECT_FALSE(page->calendar()->isEnabled()) << "window 1 still plays";
  QTest::mouseClick(window(1), Qt::LeftButton);
  click(button("m_pBtnStop"));
  EXPECT_TRUE(page->calendar()->isEnabled());
  EXPECT_EQ(play->openSessions(), 0);
}

TEST_F(LocalPlaybackPageTest, AClickOnATimeLineRowSeeksTheWindowOfThatRow) {
  searchDay(4);
  click(button("m_pBtnPlayAll"));
  // The windows have read their play time once.
  play->playTime = "2026-12-15 08:21:00";
  // Ticks the title clocks by hand, so each window has taken in 08:21 before the time line is
  // clicked.
  for (int i = 0; i < 4; ++i) window(i)->SetTitelTime();
  Widget_LocalPlayback_TimeCtrl* line = page->timeLine();
  // Row 2 holds 08:20-08:40 and 10:20-10:40; click 08:30 on it.
  // The scale moved on, tick by tick, until 08:30 shows.
  int x = -1;
  // Looks for the leftmost pixel whose time lies from 08:30 up to 08:40 and moves the scale on one
  // step when there is none. A range is used since no pixel need fall exactly on 08:30; the limit
  // of 48 steps ends the loop if the time never shows.
  for (int step = 0; step < 48 && x < 0; ++step) {
    for (int px = 0; px < line->width() && x < 0; ++px) {
      QTime t(0, 0, 0);
      if (line->GetCurTimeByPos(px, t) && t >= QTime(8, 30) && t < QTime(8, 40)) x = px;
    }
    if (x < 0) line->btnForward();
  }
  ASSERT_GE(x, 0);
  QPoint at;
  for (int y = 0; y < line->height(); ++y) {
    // Walks down the column found above until the time line itself names row 2, so the test does
    // not depend on row heights.
    if (line->GetCurSelWnd(QPoint(x, y)) == 2) {
      at = QPoint(x, y);
      break;
    }
  }
  ASSERT_FALSE(at.isNull()) << "row 2 is on the time line";
  // As the mouse does: it comes over the row, then clicks.
  QMouseEvent move(QEvent::MouseMove, at, line->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(line, &move);
  QSignalSpy asked(line, &Widget_LocalPlayback_TimeCtrl::SendChangePos);
  QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(asked.count(), 1);
  // The signal's second argument is the row, which picks the window to seek.
  EXPECT_EQ(asked.at(0).at(1).toInt(), 2);
  ASSERT_EQ(callsOn(window(2), "seek"), 1);
  const QList<lptest::FakeLocalPlay::Call> seeks = play->calls("seek");
  // Any time from 08:30 to 08:39 passes, the same range in which the pixel was looked for.
  EXPECT_TRUE(seeks.last().text.startsWith("2026-12-15 08:3")) << seeks.last().text.toStdString();
  // Window 3 has a file from 08:30 to 08:50, which covers the clicked time too, yet it must not
  // seek: the row decides, not the time.
  for (int i : {0, 1, 3}) EXPECT_EQ(callsOn(window(i), "seek"), 0) << i;
  // A seek asked for no window is ignored by the windows' rows.
  page->changePlayPos(QTime(8, 30), 9);
  EXPECT_EQ(play->count("seek"), 1);
}

TEST_F(LocalPlaybackPageTest, LayoutsDoubleClicksAndTheSelectionTheyKeep) {
  // A double click switches between the four windows of layout 1 and the single window of layout
  // 0, and a second one goes back.
  page->mouseDoubleRes();
  EXPECT_EQ(page->currentLayout(), 0);
  int shown = 0;
  for (Widget_LocalPlayback_Video* w : page->windows()) shown += w->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(window(0)->isVisible());
  page->mouseDoubleRes();
  EXPECT_EQ(page->currentLayout(), 1);

  // The current window is kept when the new layout still shows it, otherwise window 0 becomes
  // current. Layout 4 keeps window 8 but not window 9; layout 1 keeps window 2 but not window 6.
  const struct {
    int current;
    int layout;
    int selected;
  } cases[] = {{6, 4, 6}, {6, 1, 0}, {2, 1, 2}, {8, 4, 8}, {9, 4, 0}, {3, 2, 0}};
  for (const auto& c : cases) {
    page->layoutMenuResponse(10);  // sixteen windows: any can be current
    window(c.current)->setSelected(true);
    page->layoutMenuResponse(c.layout);
    EXPECT_EQ(page->currentWindow(), window(c.selected)) << "from " << c.current << " to layout " << c.layout;
  }
  // One window chosen from the pop-up, then a double click: four windows.
  page->layoutMenuResponse(0);
  // The layout before the single window was 2, from the last case above, yet the double click
  // leads to layout 1.
  page->mouseDoubleRes();
  EXPECT_EQ(page->currentLayout(), 1);
}

TEST_F(LocalPlaybackPageTest, FullScreenIsLeftWithEscape) {
  auto* stack = page->findChild<QStackedWidget*>("m_pVideosStackedWidget");
  ASSERT_NE(stack, nullptr);
  click(button("m_pBtnFullScreen"));
  ASSERT_TRUE(page->grid()->isFullScreen());
  // For full screen the grid leaves the page's stack and becomes a window of its own, so Escape is
  // sent to the grid and not to the page.
  EXPECT_TRUE(page->grid()->isWindow());
  EXPECT_FALSE(page->isVisible()) << "the window that held the grid hides";
  QTest::keyClick(page->grid(), Qt::Key_Escape);
  EXPECT_FALSE(page->grid()->isFullScreen());
  EXPECT_FALSE(page->isFullScreen());
  // Leaving full screen has to put the grid back into the stack as its current page, or the page
  // would come back without its windows.
  EXPECT_EQ(stack->currentWidget(), page->grid());
  EXPECT_TRUE(page->isVisible());
}

TEST_F(LocalPlaybackPageTest, SoundOnlyOnTheCurrentPlayingWindow) {
  searchDay(2);
  click(button("m_pBtnSound"));
  // Without a playing window the sound button has nothing to act on, and the volume control stays
  // hidden.
  EXPECT_FALSE(page->volumeWidget()->isVisible()) << "nothing plays";
  click(button("m_pBtnPlayAll"));
  click(button("m_pBtnSound"));
  EXPECT_TRUE(page->volumeWidget()->isVisible());
  page->setSoundResp(true);
  EXPECT_EQ(page->soundPicture(), "playback/Volume");
  // Window 0 is current, since no other was selected after the page was made. Both counts are
  // taken before the stop, while the windows still have these sessions.
  EXPECT_EQ(callsOn(window(0), "sound"), 1);
  EXPECT_EQ(callsOn(window(1), "sound"), 0);
  click(button("m_pBtnStopAll"));
  EXPECT_EQ(page->soundPicture(), "playback/Mute");
  EXPECT_FALSE(page->volumeWidget()->isVisible());
}

TEST_F(LocalPlaybackPageTest, TheFisheyePageTakesTheWindowAndHandsItBackAtTheMomentReached) {
  searchDay(2);
  QTest::mouseClick(window(1), Qt::LeftButton);
  click(button("m_pBtnPlay"));
  play->playTime = "2026-12-15 08:12:00";
  // Has the window read 08:12, a moment inside its first file of 08:10-08:30, before the fisheye
  // page takes over.
  window(1)->SetTitelTime();
  // Kept only to compare with the handle after the return; this session ends when the fisheye page
  // opens.
  void* gridSession = window(1)->session().handle();
  ASSERT_NE(gridSession, nullptr);
  page->onBtnFisheyeClicked();
  ASSERT_TRUE(page->isFisheyeShown());
  EXPECT_FALSE(window(1)->isPlaying()) << "the grid window stops";
  Widget_LocalPlayback_Fisheye* fisheye = page->fisheyePage();
  Widget_LocalPlayback_Video* own = fisheye->videoWidget();
  ASSERT_TRUE(own->isPlaying());
  // One session stays open because the grid window stopped and the fisheye page's own window
  // started with the same files.
  EXPECT_EQ(play->openSessions(), 1);
  EXPECT_TRUE(play->lastStart().json.contains("ch2_0.rf")) << "the same files";
  EXPECT_EQ(fisheye->playPicture(), "playback/Pause");
  EXPECT_FALSE(page->timeLine()->isVisible());

  // The page's window played on to 08:33:20; it goes back there.
  play->playTime = "2026-12-15 08:33:20";
  click(fisheye->button("fisheyeBtn"));
  EXPECT_FALSE(page->isFisheyeShown());
  EXPECT_FALSE(own->isPlaying());
  ASSERT_TRUE(window(1)->isPlaying());
  // The grid window does not resume its old session: it starts a new one, and the seek to the time
  // reached must go to that new handle.
  EXPECT_NE(window(1)->session().handle(), gridSession) << "a new session of the grid window";
  EXPECT_EQ(play->openSessions(), 1);
  const QList<lptest::FakeLocalPlay::Call> seeks = play->calls("seek");
  ASSERT_FALSE(seeks.isEmpty());
  // The whole time is compared, so the seconds must survive the way back as well.
  EXPECT_EQ(seeks.last().text, "2026-12-15 08:33:20");
  EXPECT_EQ(seeks.last().session, window(1)->session().handle());
  EXPECT_TRUE(page->timeLine()->isVisible());
  EXPECT_EQ(page->playState(), uint(Widget_LocalPlayback::Normal));
}

TEST_F(LocalPlaybackPageTest, AChannelDroppedOnAWindowIsSearchedAndPlaysByItself) {
  // No channel ticked; the day shown. The right to play locally is not
  // asked for a dropped channel.
  rights->localPlayback = false;
  page->calendar()->setSelectDate(kSearchDay);
  Widget_LocalPlayback_Video* target = window(3);
  // What the window does with a channel dropped on it.
  target->setPlayWhenPrepared(true);
  // Emitting the signal stands for the drop itself. The flag set before it makes the window start
  // without a click on play.
  emit target->dragSearhRequest(ch(2), 3);
  ASSERT_TRUE(searchIdle());
  EXPECT_EQ(target->getChannel(), ch(2));
  EXPECT_EQ(target->getRecFileCount(), 2);
  // The wait is separate from the one for the search: an idle search means the files are listed,
  // not yet that the window has prepared them.
  ASSERT_TRUE(waitUntil([&] { return target->isPlaying(); })) << "it plays once its files are prepared";
  EXPECT_EQ(play->count("start"), 1);
  EXPECT_TRUE(play->lastStart().json.contains("ch3_0.rf"));
  // The wish to play is used up by this start, so files prepared later do not start playing by
  // themselves.
  EXPECT_FALSE(target->playWhenPrepared());
  EXPECT_FALSE(page->calendar()->isEnabled());
  EXPECT_TRUE(notices->texts.isEmpty()) << notices->texts.join(", ").toStdString();
}

}  // namespace
}  // namespace qvtest
