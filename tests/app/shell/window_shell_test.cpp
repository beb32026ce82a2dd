// The window shell offscreen: a main window and sub-windows with pages by
// the names the shell knows. The live-view limit over all windows, pages
// brought forward instead of doubled, the sound and preview hand-over on a
// page change, closing pages and windows, the alarm panel docked back,
// tabs dragged out into a new window and back (the drop delivered to the
// title bar by the test's drag runner), all windows locked together, and
// the size presets.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include "app/lookups/CXmlLanguage.h"
#include "app/shell/QVTab.h"
#include "app/shell/QVTabDragMime.h"
#include "app/shell/QvPushButton.h"
#include "app/lookups/ResFun.h"
#include "app/shell/ShellTestSupport.h"
#include "app/shell/TitleBar.h"
#include "core/CoreTestSupport.h"
#include "core/services/ServiceRegistry.h"
#include "settings/QVSessionState.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "user/AdminTestSupport.h"
#include "user/admin/QVAttemptBackoff.h"
#include "user/UserTestSupport.h"
#include "user/admin/Widget_Account_Lock.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/WidgetTestServices.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// The page name that the shell counts as a live view; the limit goes by this name and not by the
// tab's text.
const QString kLive = QStringLiteral("Mainview");

// Keeps one main window with a home tab and adds pages and sub-windows the way the program does.
// The list of open pages is static and shared by the windows, so pages opened in a sub-window
// count for the main window too.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services are installed before the first window is constructed.
    installWidgetServices();
    main = std::make_unique<ShellMainWindow>();
    home = makePage(QStringLiteral("Home"));
    // The first tab in the window becomes its home tab. The page is not put into m_pPages, so the
    // checks of that list never include it.
    main->insertTab(0, home, QIcon(), QIcon(), LoadStringFromID(1151), true);
    main->resize(1280, 800);
    main->show();
  }
  void TearDown() override {
    main.reset();
    // Deletes objects that are waiting for the event loop now, so that they do not linger into the
    // next test.
    flushDeferredDeletes();
  }

  // A page added to the window, as the main window adds pages.
  QWidget* open(QVWindBase* window, const QString& name, const QString& text = QString()) {
    QWidget* page = makePage(name);
    // Index 0 means the first free place: behind the home tab in the main window, at the very
    // start in a sub-window. Pages opened later therefore stand before earlier ones.
    if (!window->insertTab(0, page, QIcon(), QIcon(), text.isEmpty() ? name : text, true)) {
      // A refused page was not taken over by the window and would leak without this.
      delete page;
      return nullptr;
    }
    // Added after the insert has succeeded, so that the list never names a page that was turned
    // away.
    QVWindBase::m_pPages.append(page);
    return page;
  }

  // A sub-window in the main window's list, as a drag out makes one.
  QVWindBase* subWindow() {
    auto* sub = new QVWindBase(nullptr, true);
    sub->setSubWindowFlag();
    // Being in this list makes the sub-window part of the limit, the lock and the closing of all
    // windows. The test holds a plain pointer and does not own the window.
    main->subWindows().append(sub);
    sub->show();
    return sub;
  }

  // Reads the title bar, while pages() reads the stack of pages; the two should agree in number.
  static QStringList tabs(QVWindBase* window) {
    QStringList texts;
    for (int i = 0; i < window->titleBar()->count(); ++i) texts << window->titleBar()->getText(i);
    return texts;
  }

  static QList<QWidget*> pages(QVWindBase* window) {
    QList<QWidget*> list;
    window->getAllWidgets(list);
    return list;
  }

  // Members are destroyed in reverse order, so the login mode and the hooks are still there while
  // the window goes.
  ScopedLoginMode mode{0};
  PageHookScope hooks;
  std::unique_ptr<ShellMainWindow> main;
  QWidget* home = nullptr;
};

TEST_F(ShellTest, AFifthLiveViewPageIsRefused) {
  ASSERT_TRUE(open(main.get(), kLive, "L1"));
  ASSERT_TRUE(open(main.get(), kLive, "L2"));
  QVWindBase* sub = subWindow();
  ASSERT_TRUE(open(sub, kLive, "L3"));
  // Two live views in the main window and one in the sub-window make three, which is still below
  // the limit of four.
  EXPECT_FALSE(main->isBeyondPreViewNum()) << "three live views: a fourth may open";
  ASSERT_TRUE(open(sub, kLive, "L4")) << "the fourth opens in any window";
  EXPECT_TRUE(main->isBeyondPreViewNum());
  EXPECT_TRUE(sub->isBeyondPreViewNum());

  // The fifth is refused although the main window itself has just two, because the count runs over
  // both windows.
  EXPECT_EQ(open(main.get(), kLive, "L5"), nullptr);
  EXPECT_EQ(lastNoticeText(), LoadStringFromID(QVWindBase::kLiveViewLimitTextId));
  // L2 was inserted behind the home tab after L1 and therefore stands before it.
  EXPECT_EQ(tabs(main.get()), (QStringList{LoadStringFromID(1151), "L2", "L1"}));
  EXPECT_EQ(tabs(sub), (QStringList{"L4", "L3"}));

  // A page that already exists (dragged in) is not counted against the limit.
  QWidget* extra = makePage(kLive);
  // The last argument is false here and true for newly opened pages. With it false a fifth live
  // view is accepted, as needed for moving a page that was counted already.
  EXPECT_TRUE(main->insertTab(1, extra, QIcon(), QIcon(), QStringLiteral("moved"), false));
}

TEST_F(ShellTest, DeviceLoginKeepsOneLiveView) {
  ScopedLoginMode device(1);
  QWidget* live = open(main.get(), kLive);
  ASSERT_TRUE(live);
  // Opens a second page so that the live view is no longer current; otherwise bringing it forward
  // could not be seen.
  QWidget* other = open(main.get(), QStringLiteral("Device_Management"));
  // Null means that no new page was made, which here is the expected outcome and not an error.
  EXPECT_EQ(open(main.get(), kLive), nullptr);
  EXPECT_EQ(main->getCurrentWidget(), live) << "the existing live view is brought forward";
  // The count of four does not come into play with a single live view, so this stays false
  // although another one was just refused.
  EXPECT_FALSE(main->isBeyondPreViewNum());
  (void)other;
}

TEST_F(ShellTest, AnExistingPageOfTheNameIsBroughtForward) {
  QVWindBase* sub = subWindow();
  QWidget* devices = open(sub, QStringLiteral("Device_Management"));
  open(sub, QStringLiteral("Local_Log"));
  ASSERT_NE(sub->getCurrentWidget(), devices);
  // The request goes to the main window but the page lives in the sub-window, so the search has to
  // cover both.
  EXPECT_EQ(open(main.get(), QStringLiteral("Device_Management")), nullptr);
  EXPECT_EQ(sub->getCurrentWidget(), devices);
  // The title bar has to follow the stack, or the marked tab and the visible page would differ.
  EXPECT_EQ(sub->titleBar()->getText(sub->titleBar()->currentIndex()), QStringLiteral("Device_Management"));
  // The one page is the home page.
  EXPECT_EQ(pages(main.get()).size(), 1) << "no second page was added";
}

TEST_F(ShellTest, APageChangeHandsSoundAndPreviewOver) {
  QWidget* live = open(main.get(), kLive);
  // Drops the calls made while the live view was opened, so that the next list holds those of the
  // page change alone.
  hooks.hooks().calls.clear();
  open(main.get(), QStringLiteral("Local_Log"));
  // On leaving, the sound goes before the preview. Local_Log adds no call of its own.
  EXPECT_EQ(hooks.hooks().calls, (QStringList{"sound Mainview leave", "preview Mainview leave"}));

  hooks.hooks().calls.clear();
  // A tab is found by the address of its page, which has to be wrapped as void* exactly as it was
  // when the tab was inserted.
  main->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(live)));
  EXPECT_EQ(main->getCurrentWidget(), live);
  // On showing, the order is reversed: the preview is started before the sound.
  EXPECT_EQ(hooks.hooks().calls, (QStringList{"preview Mainview show", "sound Mainview show"}));

  // Remote playback stops whether its page is left or shown.
  QWidget* playback = open(main.get(), QStringLiteral("Remote_PlayBack"));
  hooks.hooks().calls.clear();
  main->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(live)));
  main->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(playback)));
  // The first three calls belong to the change to the live view, the last three to the change
  // back. The closing "sound Remote_PlayBack leave" comes although that page is being shown.
  EXPECT_EQ(hooks.hooks().calls,
            (QStringList{"sound Remote_PlayBack leave", "preview Mainview show", "sound Mainview show",
                         "sound Mainview leave", "preview Mainview leave", "sound Remote_PlayBack leave"}));
  main->setWidget(-1);  // nothing for a negative index
}

TEST_F(ShellTest, ClosingTabsDisposesOfThePages) {
  // QPointer turns null when its widget is deleted, which lets the test check for deletion without
  // touching freed memory.
  QPointer<QWidget> live = open(main.get(), kLive);
  QPointer<QWidget> playback = open(main.get(), QStringLiteral("Remote_PlayBack"));
  QPointer<QWidget> log = open(main.get(), QStringLiteral("Local_Log"));
  hooks.hooks().calls.clear();
  QSignalSpy removed(main.get(), &QVWindBase::widgetRemoved);

  main->closePage(live);
  // Checked without running the event loop, so the page is gone as soon as closePage returns.
  EXPECT_TRUE(live.isNull());
  EXPECT_TRUE(hooks.hooks().calls.contains("stopAll Mainview"));
  main->closePage(playback);
  EXPECT_TRUE(playback.isNull());
  EXPECT_TRUE(hooks.hooks().calls.contains("stopPlayback Remote_PlayBack 1"));
  EXPECT_EQ(removed.count(), 2);
  // The closed pages have left the list of open pages, which would otherwise hold dangling
  // pointers.
  EXPECT_EQ(QVWindBase::m_pPages, QList<QWidget*>{log.data()});
  EXPECT_EQ(tabs(main.get()), (QStringList{LoadStringFromID(1151), "Local_Log"}));

  // The home tab ignores its close button.
  main->titleBar()->tab(0)->closeBtnClicked();
  // The two tabs are the home tab and Local_Log.
  EXPECT_EQ(main->titleBar()->count(), 2);
  // A tab whose page is not in the stack stays.
  QWidget stranger;
  QVariant data = QVariant::fromValue(static_cast<void*>(&stranger));
  // Inserted through the title bar alone, so the window's stack does not know the page.
  main->titleBar()->insertTab(2, QIcon(), QIcon(), QStringLiteral("stranger"), data);
  main->removeTab(2, true);
  EXPECT_EQ(main->titleBar()->count(), 3);
  // Taken out through the title bar, before the local widget goes out of scope and leaves a tab
  // with a dead address.
  main->titleBar()->removeTab(2, false);
}

TEST_F(ShellTest, ClosingWindows) {
  QVWindBase* sub = subWindow();
  QPointer<QVWindBase> guard(sub);
  QList<QPointer<QWidget>> held;
  for (const char* name : {"Mainview", "Local_Log", "Device_Management"}) held << open(sub, QString::fromLatin1(name));
  sub->closeWindBase();
  // The sub-window is deleted through the event loop and not inside closeWindBase, so the pointers
  // can be checked after this line.
  flushDeferredDeletes();
  EXPECT_TRUE(guard.isNull()) << "the sub-window is deleted on close";
  for (const auto& page : held) EXPECT_TRUE(page.isNull());
  EXPECT_TRUE(main->subWindows().isEmpty());
  EXPECT_TRUE(QVWindBase::m_pPages.isEmpty());

  // The main window asks first in account login.
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 1);  // Cancel
    main->closeWindBase();
    // The cancelled question must not let the request through; the counter moves to 1 with the
    // second attempt.
    EXPECT_EQ(main->closeRequests, 0);
    answers.answer(QStringLiteral("Dialog_Base"), 0);  // Yes
    main->closeWindBase();
    EXPECT_EQ(main->closeRequests, 1);
  }
  // And does not ask in device login.
  ScopedLoginMode device(1);
  // No answer is prepared at this point, and the counter still goes from 1 to 2.
  main->closeWindBase();
  EXPECT_EQ(main->closeRequests, 2);
}

// A window deleted outright (as the main window deletes its sub-windows at
// the end) takes its pages out of the registry of open pages.
TEST_F(ShellTest, ADeletedWindowLeavesNoPageInTheRegistry) {
  QVWindBase* sub = subWindow();
  QWidget* kept = open(main.get(), QStringLiteral("Local_Log"));
  for (const char* name : {"Mainview", "Device_Management"}) ASSERT_NE(open(sub, QString::fromLatin1(name)), nullptr);
  // Three pages: one in the main window and two in the sub-window, without the home page.
  ASSERT_EQ(QVWindBase::m_pPages.size(), 3);
  // The list does not own up to a deletion from outside, so the window is taken out first; the
  // main window would otherwise keep a dangling pointer.
  main->subWindows().removeAll(sub);
  delete sub;
  EXPECT_EQ(QVWindBase::m_pPages, QList<QWidget*>{kept});
}

TEST_F(ShellTest, LogoutClosesTheMainWindowWithoutAQuestion) {
  ScopedLoginMode device(1);
  TitleBar* bar = main->titleBar();
  // The flag belongs to the whole session, so it is set to a known value before the logout and put
  // back at the end.
  QVSessionState::setSimpleLogout(false);
  bar->logout();
  EXPECT_TRUE(QVSessionState::simpleLogout());
  // A counter of its own, separate from closeRequests, tells this way of closing from the one that
  // may ask first.
  EXPECT_EQ(main->closesWithoutQuestion, 1);
  QVSessionState::setSimpleLogout(false);
}

TEST_F(ShellTest, RemoveAllTabsLeavesTheHomeTabOnly) {
  open(main.get(), QStringLiteral("Local_Log"));
  open(main.get(), kLive);
  QVWindBase* sub = subWindow();
  QPointer<QVWindBase> guard(sub);
  open(sub, QStringLiteral("Device_Management"));
  open(sub, QStringLiteral("Alarm_Config"));
  // Called on the main window alone, but it has to close the sub-window with its two pages as
  // well.
  main->removeAllTab();
  flushDeferredDeletes();
  EXPECT_EQ(tabs(main.get()), QStringList{LoadStringFromID(1151)});
  EXPECT_TRUE(main->subWindows().isEmpty());
  EXPECT_TRUE(guard.isNull());
}

TEST_F(ShellTest, TheAlarmPanelClosedAsATabDocksBack) {
  QWidget* panel = open(main.get(), QStringLiteral("alarm"), LoadStringFromID(4));
  // No flag is set by the test: the alarm title given to open() is enough.
  EXPECT_FALSE(main->titleBar()->tab(1)->closeEnable()) << "the alarm tab has no close button";
  QSignalSpy docked(main.get(), &QVWindBase::moveAlarmBar);
  hooks.hooks().calls.clear();
  main->titleBar()->RestoreAlarm();  // the alarm bar's restore button
  // Docking is announced once; the page is moved and not closed, so the panel pointer stays valid
  // for the checks below.
  ASSERT_EQ(docked.count(), 1);
  EXPECT_EQ(panel->parentWidget(), main.get());
  EXPECT_TRUE(panel->isVisible());
  // A strip 230 pixels high along the lower edge. For a window of 1280 x 800 that is x 0, y 570,
  // 1280 wide.
  EXPECT_EQ(panel->geometry(), QRect(0, main->height() - 230, main->width(), 230));
  EXPECT_EQ(hooks.hooks().calls, (QStringList{"alarmButtons alarm 1", "alarmInTab alarm 0"}));
  // The central frame leaves a margin at the bottom, so that its pages do not lie under the docked
  // panel.
  EXPECT_EQ(main->centralFrame()->layout()->contentsMargins(), QMargins(0, 0, 0, QVWindBase::kAlarmBarBottom));
  EXPECT_EQ(tabs(main.get()), QStringList{LoadStringFromID(1151)});

  // With its area collapsed it keeps only its 30-pixel bar.
  hooks.hooks().alarmHidden = true;
  // The same panel is put into a tab again, which shows that docking and undocking can be
  // repeated.
  main->insertTab(0, panel, QIcon(), QIcon(), LoadStringFromID(4), true);
  main->titleBar()->RestoreAlarm();
  // In a window 800 high the bar starts at y 769 and covers 30 rows, which leaves one pixel row
  // free below it.
  EXPECT_EQ(panel->geometry(), QRect(0, main->height() - 31, main->width(), 30));
}

TEST_F(ShellTest, DraggingATabOutMakesANewWindowAndDroppingItBringsItBack) {
  QWidget* a = open(main.get(), QStringLiteral("Local_Log"), "A");
  // Replaces the real drag loop while it exists: it counts the drags and delivers the drop at
  // once. Without a target the drop lands nowhere.
  DropOnBar runner;  // dropped outside every title bar

  // Index 1 is the first tab behind the home tab. The call returns after the drag is over, so the
  // new window already exists on the next line.
  main->dragWidget(1);
  EXPECT_EQ(runner.drags, 1);
  ASSERT_EQ(main->subWindows().size(), 1);
  QPointer<QVWindBase> sub = main->subWindows().first();
  EXPECT_TRUE(sub->isSubWindow());
  EXPECT_EQ(sub->getCurrentWidget(), a);
  // The page itself has moved over and keeps its state; no copy was made.
  EXPECT_EQ(a->window(), sub.data());
  EXPECT_EQ(tabs(sub), QStringList{"A"});
  EXPECT_EQ(tabs(main.get()), QStringList{LoadStringFromID(1151)});
  EXPECT_TRUE(sub->isVisible());
  EXPECT_TRUE(sub->testAttribute(Qt::WA_DeleteOnClose));

  // Its only tab dropped on the main window's strip beyond the last tab.
  runner.retarget(main->titleBar(), main->titleBar()->tabRect(0).right() + 40);
  // A sub-window has no home tab, so its index 0 can be dragged.
  sub->dragWidget(0);
  EXPECT_TRUE(runner.lastAccepted);
  EXPECT_EQ(tabs(main.get()), (QStringList{LoadStringFromID(1151), "A"}));
  EXPECT_EQ(main->getCurrentWidget(), a);
  EXPECT_EQ(a->window(), main.get());
  // The window leaves the list at once but is deleted later by the event loop, so the list never
  // names a window that is about to go.
  EXPECT_TRUE(main->subWindows().isEmpty()) << "the emptied sub-window left the list";
  flushDeferredDeletes();
  EXPECT_TRUE(sub.isNull()) << "and is gone";
  EXPECT_EQ(main->titleBar()->mimeType(), QStringLiteral("tab-drag-data"));
}

TEST_F(ShellTest, DroppingOnItsOwnStripReordersAndAStaleOrForeignDropIsRefused) {
  open(main.get(), QStringLiteral("Local_Log"), "A");
  open(main.get(), QStringLiteral("Device_Management"), "B");
  open(main.get(), QStringLiteral("Alarm_Config"), "C");
  // Opened as A, B, C, each directly behind the home tab, which reverses them.
  ASSERT_EQ(tabs(main.get()), (QStringList{LoadStringFromID(1151), "C", "B", "A"}));
  TitleBar* bar = main->titleBar();
  // The left half of the tab at index 1 means an insert at 1.
  DropOnBar runner(bar, bar->tabRect(1).left() + 5);  // the left half of "C"
  // A goes from 3 to 1 and pushes C to 2 and B to 3. The drop on the same window must not create a
  // sub-window on the way.
  main->dragWidget(3);                                 // "A"
  EXPECT_EQ(tabs(main.get()), (QStringList{LoadStringFromID(1151), "A", "C", "B"}));
  EXPECT_TRUE(main->subWindows().isEmpty());

  // After the drag its id resolves to nothing; a copy of the data is refused.
  std::unique_ptr<QMimeData> stale(QVTabDragMime::make(main->dragData().id));
  // The window still remembers the number of its last drag, but the record behind it is gone, so
  // the number alone moves nothing.
  EXPECT_EQ(QVWindBase::dragRecord(main->dragData().id), nullptr);
  // Called directly and not through the title bar, to test the window's own check.
  main->dragInWindow(1, stale.get());
  // Bytes under the format from another program are refused too.
  QMimeData foreign;
  const quint64 id = main->dragData().id;
  // Even with a number that this window has used, raw bytes lack the program's own carrier object.
  foreign.setData(QStringLiteral("tab-drag-data"), QByteArray(reinterpret_cast<const char*>(&id), sizeof id));
  main->dragInWindow(1, &foreign);
  // Both refused drops have left the order from the real drag untouched.
  EXPECT_EQ(tabs(main.get()), (QStringList{LoadStringFromID(1151), "A", "C", "B"}));
}

TEST_F(ShellTest, PullingATabOutWithTheMouseStartsTheDrag) {
  QWidget* a = open(main.get(), QStringLiteral("Local_Log"), "A");
  DropOnBar runner;
  TitleBar* bar = main->titleBar();
  QVTab* tab = bar->tab(1);
  const QPoint grab(20, 20);
  QMouseEvent press(QEvent::MouseButtonPress, grab, tab->mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(tab, &press);
  // 60 pixels below the bar. The x is 30 from the tab's left edge against a grip at 20, so the
  // sideways shift is just 10 pixels.
  const QPoint out = tab->mapFrom(bar, QPoint(tab->x() + 30, bar->height() + 60));
  QMouseEvent move(QEvent::MouseMove, out, tab->mapToGlobal(out), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tab, &move);
  // The mouse handler of the tab returns before the drag begins, so the drag does not run inside
  // it.
  EXPECT_EQ(runner.drags, 0) << "the drag starts from the event loop";
  ASSERT_TRUE(waitUntil([&] { return runner.drags == 1; }));
  ASSERT_EQ(main->subWindows().size(), 1);
  EXPECT_EQ(main->subWindows().first()->getCurrentWidget(), a);

  // Its only tab released where that window stood: a new window again.
  QPointer<QVWindBase> first = main->subWindows().first();
  // The window gives up its only page and is deleted, while a fresh one takes the page over. The
  // list therefore has one entry before and after.
  first->dragWidget(0);
  flushDeferredDeletes();
  EXPECT_TRUE(first.isNull());
  ASSERT_EQ(main->subWindows().size(), 1);
  EXPECT_EQ(main->subWindows().first()->getCurrentWidget(), a);
}

TEST_F(ShellTest, SizePresets) {
  TitleBar* bar = main->titleBar();
  // Starts from the maximised state, so that the first preset also has to end it.
  main->maxWindowRespone();
  EXPECT_TRUE(main->isShellMaximised());
  // Watches the action chosen in the previous round; it is empty in the first one.
  std::unique_ptr<QSignalSpy> previousToggled;
  struct Case {
    int action;
    QSize size;
  } cases[] = {{1, {1280, 800}}, {2, {1920, 1280}}, {0, {1024, 768}}};
  // The smallest preset comes last: its normal geometry stays 1024 x 768, while the window becomes
  // 1062 x 768, because its minimum width is larger and its minimum height of 720 is not.
  for (const Case& c : cases) {
    bar->viewAction(c.action)->trigger();
    EXPECT_FALSE(main->isShellMaximised());
    EXPECT_EQ(main->shellNormalGeometry().size(), c.size);
    // The window's minimum size (1062 x 720) wins over the smallest preset.
    EXPECT_EQ(main->geometry().size(), c.size.expandedTo(main->minimumSize()));
    // The three actions exclude one another: the chosen one is checked and the other two are not.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(bar->viewAction(k)->isChecked(), k == c.action) << c.action << " " << k;
    if (previousToggled) {
      EXPECT_EQ(previousToggled->count(), 0) << "the actions' signals are held while they are set";
    }
    // Created after the action was checked, so it would count just the unchecking by the next
    // preset. If that signal got out, it could set off another change of size.
    previousToggled = std::make_unique<QSignalSpy>(bar->viewAction(c.action), &QAction::toggled);
  }
  // The offscreen screen (800 x 600) has less area than every preset.
  EXPECT_EQ(main->shellNormalGeometry().topLeft(), QPoint(0, 0));
  // The title bar keeps its own maximised state, which has to agree with the window's.
  EXPECT_FALSE(bar->isMaximised());

  // Restore goes back to the preset's geometry after a maximise.
  main->showMaxResponse();
  // Maximising must leave the normal geometry alone, because the restore below reads the preset
  // back from it.
  EXPECT_TRUE(main->isShellMaximised());
  main->showMinResponse();
  EXPECT_FALSE(main->isShellMaximised());
  EXPECT_EQ(main->geometry().topLeft(), main->shellNormalGeometry().topLeft());
  EXPECT_EQ(main->geometry().size(), main->shellNormalGeometry().size().expandedTo(main->minimumSize()));
}

// ---- Lock ----------------------------------------------------------------------------

class ShellLockTest : public ShellTest {
 protected:
  // The user is logged in before the window is built, since unlocking checks the password of the
  // current user.
  void SetUp() override {
    // Done before and after each test, so that the wrong password tried in one cannot slow down
    // the unlocking in another.
    QVAttemptBackoff(QStringLiteral("unlock")).succeed();
    addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("Op-pass1"), 1);
    services.accounts()->InitData();
    ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("op"), QStringLiteral("Op-pass1"), false, false, false));
    ShellTest::SetUp();
  }
  void TearDown() override {
    // The window goes first, while the database and the user services it works with still exist.
    ShellTest::TearDown();
    QVAttemptBackoff(QStringLiteral("unlock")).succeed();
  }
  // Enters the password as the user would and clicks the button; the outcome is there when the
  // call returns.
  static void type(QVWindBase* window, const QString& text) {
    window->lockWidget()->passwordField()->setText(text);
    window->lockWidget()->loginButton()->click();
  }

  // Declared before the services, which are built on it and are therefore destroyed before it.
  TestDatabase db;
  UserServicesScope services{db.wrap()};
};

TEST_F(ShellLockTest, AllWindowsLockTogetherAndOnlyTheRightPasswordUnlocks) {
  QWidget* log = open(main.get(), QStringLiteral("Local_Log"));
  QVWindBase* sub = subWindow();
  QWidget* devices = open(sub, QStringLiteral("Device_Management"));
  // The sub-window offers no field of its own, so it can be unlocked just through the main window.
  EXPECT_TRUE(sub->lockWidget()->passwordField()->isHidden()) << "a sub-window's lock shows only its picture";

  main->titleBar()->lockAction()->trigger();
  // The cast gives both entries of the list the same type, which the range-based loop needs.
  for (QVWindBase* w : {static_cast<QVWindBase*>(main.get()), sub}) {
    EXPECT_TRUE(w->isLocked());
    // The lock takes the place of the title bar in the stack, so the tabs and menus cannot be
    // reached meanwhile.
    EXPECT_EQ(w->titleStack()->currentWidget(), w->lockWidget());
  }
  // The pages are disabled in both windows, not just covered.
  EXPECT_FALSE(log->isEnabled());
  EXPECT_FALSE(devices->isEnabled());

  type(main.get(), QStringLiteral("wrong-pass"));
  EXPECT_TRUE(main->isLocked());
  EXPECT_TRUE(sub->isLocked());
  // A failed attempt must not enable the pages even for a moment that the lock then outlasts.
  EXPECT_FALSE(log->isEnabled());

  type(main.get(), QStringLiteral("Op-pass1"));
  EXPECT_FALSE(main->isLocked());
  EXPECT_FALSE(sub->isLocked());
  EXPECT_EQ(main->titleStack()->currentWidget(), main->titleBar());
  EXPECT_TRUE(log->isEnabled());
  EXPECT_TRUE(devices->isEnabled());

  // Each lock starts with an empty field.
  main->lockWidget()->passwordField()->setText(QStringLiteral("left over"));
  // Locks without the menu entry. The text left in the field would otherwise be the start of the
  // next password.
  main->LockResponseBase();
  EXPECT_TRUE(main->lockWidget()->passwordField()->text().isEmpty());
  // Releases the lock without a password, so that the test ends with the window in its usual
  // state.
  main->UnlockResponseBase();
}

}  // namespace
}  // namespace qvtest

// ---- Screenshots -----------------------------------------------------------------------

namespace qvtest {
namespace {

QIcon tile(const char* name) { return QIcon(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true)); }

// Has to return void because of the ASSERTs. A failure in here is reported but does not stop the
// screenshots that follow.
void save(const QImage& image, const QString& name) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/shell"));
  ASSERT_TRUE(QDir().mkpath(dir));
  ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name));
}

// The application's style sheet for the life of the object.
class AppStyleSheet {
 public:
  AppStyleSheet() : m_before(qApp->styleSheet()) {
    QFile file(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
    // If the resource cannot be opened, the application keeps its present style and the
    // screenshots are taken with that.
    if (file.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
  }
  // The style sheet belongs to the whole application, so it is put back for the tests that come
  // later.
  ~AppStyleSheet() { qApp->setStyleSheet(m_before); }

 private:
  QString m_before;
};

TEST_F(ShellLockTest, Screenshots) {
  AppStyleSheet style;
  // Each pair holds the normal and the hover picture. The row number matches the entry in names
  // below.
  const char* const icons[][2] = {{"home/controlPanel/01_MainView", "home/controlPanel/01_MainView_hover"},
                                  {"home/controlPanel/02_RemotePB", "home/controlPanel/02_RemotePB_hover"},
                                  {"home/controlPanel/04_Log", "home/controlPanel/04_Log_hover"},
                                  {"home/controlPanel/07_Device", "home/controlPanel/07_Device_hover"},
                                  {"home/controlPanel/08_AlarmConfig", "home/controlPanel/08_AlarmConfig_hover"},
                                  {"home/controlPanel/10_Account", "home/controlPanel/10_Account_hover"}};
  const char* const names[] = {"Mainview", "Remote_PlayBack", "Local_Log", "Device_Management", "Alarm_Config",
                               "Account_Management"};
  main->SetWindowTitle(QStringLiteral("Video Management"), QString());
  // Counts down because each page is inserted directly behind the home tab: the last one,
  // Mainview, ends up first.
  for (int i = 5; i >= 0; --i) {
    QWidget* page = makePage(QString::fromLatin1(names[i]));
    // Lets the page paint its own background, so that the picture does not show what lies behind
    // it.
    page->setAutoFillBackground(true);
    main->insertTab(0, page, tile(icons[i][0]), tile(icons[i][1]), QString::fromLatin1(names[i]), true);
  }
  main->resize(1280, 800);
  QCoreApplication::processEvents();
  // The home tab and the six pages fit into 1280 pixels, so this picture shows the strip without
  // its menu.
  EXPECT_FALSE(main->titleBar()->dropDownButton()->isVisible());
  save(main->grab().toImage(), QStringLiteral("tabs.png"));

  // Narrow enough that the last tabs go into the drop-down menu.
  main->resize(1062, 720);
  // Six more tabs make thirteen, in a window at its smallest size. Counting up puts Extra 5
  // directly behind the home tab, while the older pages are pushed to the end.
  for (int i = 0; i < 6; ++i) {
    QWidget* page = makePage(QStringLiteral("Extra_%1").arg(i));
    main->insertTab(0, page, tile(icons[i][0]), tile(icons[i][1]), QStringLiteral("Extra %1").arg(i), true);
  }
  QCoreApplication::processEvents();
  TitleBar* bar = main->titleBar();
  ASSERT_TRUE(bar->dropDownButton()->isVisible());
  QMenu* menu = bar->overflowMenu();
  // popup() returns at once, whereas exec() would wait for the user to choose an entry.
  menu->popup(bar->dropDownButton()->mapToGlobal(bar->dropDownButton()->rect().bottomLeft()));
  ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
  // The menu is a window of its own and is missing from this picture of the main window, so it is
  // painted in afterwards.
  QImage shot = main->grab().toImage();
  {
    QPainter p(&shot);
    // The menu's position is on the screen; subtracting the main window's origin gives its place
    // in the picture. For a menu at (900, 40) and a window at (0, 0) it is painted at (900, 40).
    p.drawImage(menu->pos() - main->mapToGlobal(QPoint(0, 0)), menu->grab().toImage());
  }
  // The block above has already ended the painter, so the image is complete when it is saved.
  menu->hide();
  save(shot, QStringLiteral("overflow_menu.png"));

  main->titleBar()->lockAction()->trigger();
  ASSERT_TRUE(main->isLocked());
  QCoreApplication::processEvents();
  // Taken after the events have run, so that the lock is laid out and painted in place of the
  // title bar.
  save(main->grab().toImage(), QStringLiteral("locked.png"));
  main->lockWidget()->passwordField()->setText(QStringLiteral("Op-pass1"));
  // Unlocks through the normal way, which also checks that locking works with this many tabs.
  main->lockWidget()->loginButton()->click();
  EXPECT_FALSE(main->isLocked());
}

}  // namespace
}  // namespace qvtest
