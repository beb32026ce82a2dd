// The playback window grid offscreen over four windows on a fake device
// object: the context menu of the current window by its state, the
// operator's rights, synchronous playback and full screen; what its entries
// do; full screen and back by the entry and by Escape; and the confirmation
// when the full-screen grid is closed.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/MainWindowStandIn.h"
#include "playback/grid/GridFixture.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "widgets/controls/QVWidgetAction.h"

namespace pbgrid {
namespace {

constexpr int kMenuWaitMs = 5000;

class GridMenu : public GridTest {
 protected:
  // Right press on the window; the menu's entries as they pop up.
  QList<bool> menuOn(QWidget* target) {
    press(target, Qt::RightButton);
    EXPECT_TRUE(qvtest::waitUntil([&] { return m_grid->menu()->isVisible(); }, kMenuWaitMs));
    const QList<bool> out = enabled();
    m_grid->menu()->hide();
    return out;
  }
};

TEST_F(GridMenu, EntriesFollowTheWindowRightsSyncAndFullScreen) {
  Widget_Playback_Video* w = prepared(0, false);
  qvChannelData* ch = w->getChannel();
  struct Case {
    const char* what;
    bool playing, recShown, recording, capture, record, sync, fullScreen;
    QList<bool> entries;  // play, stop, snapshot, record, fisheye, full screen
    const char* recordText;
    const char* fullScreenText;
  };
  const Case cases[] = {
      {"playing, capture right only", true, true, false, true, false, false, false,
       {false, true, true, false, true, true}, "T263", "T99"},
      {"the same in full screen", true, true, false, true, false, false, true,
       {false, true, true, false, false, true}, "T263", "T205"},
      {"playing, record right only, recording", true, true, true, false, true, false, false,
       {false, true, false, true, true, true}, "T272", "T99"},
      {"synchronous playback", true, true, false, true, true, true, false,
       {false, false, true, true, true, true}, "T263", "T99"},
      {"stopped", false, true, false, true, true, false, false, {true, false, false, false, false, true}, "T263", "T99"},
      {"stopped in synchronous playback", false, true, false, true, true, true, false,
       {false, false, false, false, false, true}, "T263", "T99"},
      {"no record files shown", true, false, false, true, true, false, false,
       {false, false, false, false, false, true}, "T263", "T99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.playing != w->m_bPlaying) c.playing ? w->play() : w->stop();
    ASSERT_EQ(w->m_bPlaying, c.playing);
    w->m_bRecShown = c.recShown;
    w->m_bRecording = c.recording;
    m_rights->noCapture.clear();
    m_rights->noRecord.clear();
    if (!c.capture) m_rights->noCapture << ch;
    if (!c.record) m_rights->noRecord << ch;
    m_grid->setCurPlayMode(c.sync);
    if (c.fullScreen != m_grid->isFullScreen()) m_grid->doFullscreen();
    EXPECT_EQ(menuOn(w), c.entries);
    EXPECT_EQ(m_grid->curSelWnd(), w) << "the press selected the window first";
    EXPECT_EQ(textOf(m_grid->recordAction()), QLatin1String(c.recordText));
    EXPECT_EQ(textOf(m_grid->fullScreenAction()), QLatin1String(c.fullScreenText));
    w->m_bRecording = false;
  }
}

TEST_F(GridMenu, WithoutCurrentWindowOrChannelOnlyFullScreenIsOffered) {
  // No current window: a press on the grid itself.
  EXPECT_EQ(menuOn(m_grid), (QList<bool>{false, false, false, false, false, true}));
  // A window without a channel, after the window with records was current.
  Widget_Playback_Video* shown = prepared(0, true);
  EXPECT_EQ(menuOn(shown), (QList<bool>{false, true, true, true, true, true}));
  EXPECT_EQ(menuOn(cell(2)), (QList<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(m_grid->curSelWnd(), cell(2));
}

TEST_F(GridMenu, TheMenuPopsUpBesideThePressAndOnlyForTheRightButton) {
  Widget_Playback_Video* w = prepared(1, true);
  press(w, Qt::LeftButton);
  press(w, Qt::MiddleButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(m_grid->menu()->isVisible());
  EXPECT_EQ(m_grid->curSelWnd(), w) << "any press selects the window";
  press(w, Qt::RightButton, QPoint(30, 50));
  ASSERT_TRUE(qvtest::waitUntil([&] { return m_grid->menu()->isVisible(); }, kMenuWaitMs));
  // At the press plus (2, 2), unless the screen's edge moved it.
  const QPoint expected = w->mapToGlobal(QPoint(30, 50)) + QPoint(2, 2);
  EXPECT_EQ(m_grid->menu()->pos(), expected);
  screenshot(m_grid->menu(), QStringLiteral("context_menu"));
}

TEST_F(GridMenu, WithoutTheFisheyeEditionTheMenuHasNoFisheyeEntry) {
  EXPECT_TRUE(m_grid->fisheyeAction()->isVisible());
  QVAppSettings::instance()->setEdition(QVEditionFlag::fisheyeEdition, false);
  Widget_Playback_Videos plain;
  EXPECT_FALSE(plain.fisheyeAction()->isVisible());
  EXPECT_EQ(plain.menu()->actions().size(), 7) << "six entries and the separator before full screen";
  EXPECT_TRUE(plain.menu()->actions().at(5)->isSeparator());
}

TEST_F(GridMenu, PlayStopAndFisheyeEntriesActOnTheCurrentWindow) {
  Widget_Playback_Video* w = prepared(3, false);
  QSignalSpy state(m_grid, &Widget_Playback_Videos::onVideoPlayStateChange);
  QSignalSpy fisheye(m_grid, &Widget_Playback_Videos::openFisheyeRequest);

  // Without a current window nothing happens and nothing is said.
  for (QVWidgetAction* a : {m_grid->playAction(), m_grid->stopAction(), m_grid->snapAction(), m_grid->recordAction(),
                            m_grid->fisheyeAction()})
    a->trigger();
  EXPECT_TRUE(state.isEmpty());
  EXPECT_TRUE(fisheye.isEmpty());
  EXPECT_EQ(dev().count(QStringLiteral("startRemotePlay")), 0);

  m_grid->setCurSelWnd(w);
  m_grid->playAction()->trigger();
  EXPECT_TRUE(w->m_bPlaying);
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 1);
  ASSERT_EQ(state.size(), 1);
  EXPECT_TRUE(state.at(0).at(0).toBool());
  EXPECT_EQ(enabled(), (QList<bool>{false, true, true, true, true, true}));

  m_grid->fisheyeAction()->trigger();
  EXPECT_EQ(fisheye.size(), 1);

  m_grid->stopAction()->trigger();
  EXPECT_FALSE(w->m_bPlaying);
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
  ASSERT_EQ(state.size(), 2);
  EXPECT_FALSE(state.at(1).at(0).toBool());
  EXPECT_EQ(enabled(), (QList<bool>{true, false, false, false, false, true}));

  // A window the page deleted is no current window any more.
  delete w;
  m_grid->playAction()->trigger();
  EXPECT_EQ(state.size(), 2);
}

TEST_F(GridMenu, RecordAndSnapshotEntriesActOnTheCurrentWindow) {
  Widget_Playback_Video* w = prepared(2, true);
  m_grid->setCurSelWnd(w);
  m_grid->snapAction()->trigger();
  EXPECT_EQ(dev().count(QStringLiteral("capturePictureByLocal")), 1);

  // The record entry starts the clip and then names its end, and back.
  m_grid->recordAction()->trigger();
  EXPECT_TRUE(w->m_bRecording);
  EXPECT_EQ(dev().count(QStringLiteral("startRecord")), 1);
  EXPECT_EQ(textOf(m_grid->recordAction()), QStringLiteral("T272"));
  EXPECT_EQ(m_grid->recordPicture(), QStringLiteral("preview/action_record_rec"));
  m_grid->recordAction()->trigger();
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_EQ(dev().count(QStringLiteral("stopRecord")), 1);
  EXPECT_EQ(textOf(m_grid->recordAction()), QStringLiteral("T263"));
  EXPECT_EQ(m_grid->recordPicture(), QStringLiteral("preview/action_record"));
}

class GridFullScreen : public GridTest {};

TEST_F(GridFullScreen, TheEntryAndEscapeSwitchBetweenThePageAndTheWholeScreen) {
  prepared(0, true);
  QSignalSpy request(m_grid, &Widget_Playback_Videos::openFullscreenRequest);
  QSignalSpy back(m_grid, &Widget_Playback_Videos::exitFullscreen);
  screenshot(m_page.get(), QStringLiteral("in_page"));

  m_grid->fullScreenAction()->trigger();
  ASSERT_TRUE(m_grid->isFullScreen());
  ASSERT_EQ(request.size(), 1);
  EXPECT_TRUE(request.at(0).at(0).toBool());
  EXPECT_EQ(m_grid->parentWidget(), nullptr);
  EXPECT_TRUE(m_grid->isWindow());
  EXPECT_TRUE(m_grid->windowFlags() & Qt::BypassWindowManagerHint);
  EXPECT_TRUE(m_page->isHidden()) << "the main window hides behind the full-screen grid";
  EXPECT_TRUE(m_grid->isVisible());
  EXPECT_EQ(m_stacked->indexOf(m_grid), -1);
  // As large as the default screen (where the test platform puts it
  // depends on the frame it draws around every window).
  EXPECT_EQ(m_grid->size(), QGuiApplication::primaryScreen()->geometry().size());
  screenshot(m_grid, QStringLiteral("full_screen"));

  // Escape returns the grid into the page.
  QTest::keyClick(m_grid, Qt::Key_Escape);
  EXPECT_FALSE(m_grid->isFullScreen());
  EXPECT_EQ(back.size(), 1);
  EXPECT_EQ(m_grid->parentWidget(), m_stacked);
  EXPECT_EQ(m_stacked->currentWidget(), m_grid);
  EXPECT_FALSE(m_grid->isWindow());
  EXPECT_TRUE(m_page->isVisible());
  EXPECT_TRUE(m_grid->isVisible());
  EXPECT_EQ(request.size(), 1) << "Escape is no request of the page";
  screenshot(m_page.get(), QStringLiteral("after_escape"));

  // Escape reaching the grid in the page switches it to full screen; the
  // entry leaves it again and says so. Other keys pass on.
  QTest::keyClick(m_grid, Qt::Key_Escape);
  EXPECT_TRUE(m_grid->isFullScreen());
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(m_grid, &other);
  EXPECT_FALSE(other.isAccepted());
  EXPECT_TRUE(m_grid->isFullScreen());
  m_grid->fullScreenAction()->trigger();
  EXPECT_FALSE(m_grid->isFullScreen());
  ASSERT_EQ(request.size(), 2);
  EXPECT_FALSE(request.at(1).at(0).toBool());
  EXPECT_EQ(back.size(), 2);
  EXPECT_EQ(m_stacked->currentWidget(), m_grid);
}

TEST_F(GridFullScreen, AGridOutsideAStackedWidgetStaysWhereItIs) {
  QWidget holder;
  auto* grid = new Widget_Playback_Videos(&holder);
  grid->doFullscreen();
  EXPECT_FALSE(grid->isFullScreen());
  EXPECT_EQ(grid->parentWidget(), &holder);
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_FALSE(grid->isFullScreen());
}

class GridClose : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // Logged out without freeing the fake device objects.
    for (quint64 id : {pbwindow::kDevice, pbwindow::kOtherDevice}) device(id)->m_isVirtual = true;
  }
  void TearDown() override {
    QVSessionState::setLoginType(0);
    GridTest::TearDown();
  }
  bool closeAnswered(int answer) {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), answer);
    QCloseEvent close;
    QCoreApplication::sendEvent(m_grid, &close);
    EXPECT_EQ(answers.pending(), 0) << "the close was confirmed first";
    return close.isAccepted();
  }
};

TEST_F(GridClose, CancelKeepsEverythingAndYesLogsOutEveryDevice) {
  Widget_Playback_Video* w = prepared(0, true);
  m_grid->doFullscreen();
  QSignalSpy logout7(device(pbwindow::kDevice), &DeviceIteminfo::DevLogout);
  QSignalSpy logout8(device(pbwindow::kOtherDevice), &DeviceIteminfo::DevLogout);

  EXPECT_FALSE(closeAnswered(1));
  EXPECT_TRUE(m_grid->isFullScreen());
  EXPECT_TRUE(m_grid->isVisible());
  EXPECT_TRUE(logout7.isEmpty());
  EXPECT_TRUE(logout8.isEmpty());
  EXPECT_TRUE(w->m_bPlaying);

  EXPECT_TRUE(closeAnswered(0));
  EXPECT_EQ(logout7.size(), 1);
  EXPECT_EQ(logout8.size(), 1);
  EXPECT_EQ(device(pbwindow::kDevice)->m_connState, 1);
  // The window playing a channel of the device let it go.
  EXPECT_FALSE(w->m_bPlaying);
  EXPECT_EQ(w->getChannel(), nullptr);
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
}

// The page's window is hidden while the grid is full screen; after Yes it
// is never left hidden: the grid goes back into it, and the program closes
// without asking again.
TEST_F(GridClose, YesBringsThePageBackAndClosesTheProgram) {
  Model_ServiceLocator locator;  // forgets the main window when it goes
  qvtest::MainWindowStandIn program;
  Model_ServiceLocator::setMainWnd(&program);
  m_grid->doFullscreen();
  ASSERT_TRUE(m_grid->isFullScreen());
  QWidget* page = m_stacked->window();
  ASSERT_FALSE(page->isVisible());

  EXPECT_TRUE(closeAnswered(0));
  EXPECT_TRUE(qvtest::waitUntil([&] { return program.closes == 1; })) << "the program closes as confirmed";
  EXPECT_TRUE(page->isVisible()) << "the page's window is not left hidden";
  EXPECT_FALSE(m_grid->isFullScreen());
  EXPECT_EQ(m_stacked->currentWidget(), m_grid);
  EXPECT_TRUE(m_grid->isVisible());
}

TEST_F(GridClose, InDeviceLoginModeTheDeviceListIsLeftAlone) {
  // The one device of that mode is the login device (none in this test),
  // never the devices of the account's device list.
  QVSessionState::setLoginType(1);
  ASSERT_EQ(Model_ServiceLocator::getDevForDevLogin(), nullptr);
  QSignalSpy logout7(device(pbwindow::kDevice), &DeviceIteminfo::DevLogout);
  QSignalSpy logout8(device(pbwindow::kOtherDevice), &DeviceIteminfo::DevLogout);
  m_grid->doFullscreen();
  EXPECT_TRUE(closeAnswered(0));
  EXPECT_TRUE(logout7.isEmpty());
  EXPECT_TRUE(logout8.isEmpty());
}

}  // namespace
}  // namespace pbgrid
