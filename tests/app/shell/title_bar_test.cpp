// The title bar offscreen: tabs laid out by hand with the overflow menu,
// tabs after the home tab, reorder by dragging, tabs pulled out of the
// strip, drops of this program's tab drags only, the menus and buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>

#include "app/lookups/CXmlLanguage.h"
#include "app/shell/QVTab.h"
#include "app/shell/QVTabDragMime.h"
#include "app/shell/QvPushButton.h"
#include "app/shell/ShellTestSupport.h"
#include "app/shell/TitleBar.h"
#include "core/CoreTestSupport.h"
#include "support/qt/QtTestWait.h"
#include "user/AdminTestSupport.h"
#include "core/services/ServiceRegistry.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

// The distance between the left edges of two neighbouring tabs. Tab i starts at stripLeft() + i *
// kStep, so the third tab stands two steps in.
constexpr int kStep = TitleBar::kTabWidth + TitleBar::kTabSpacing;
// The pixels that setRoom adds for the drop-down button on top of n whole tab steps. It is a plain
// number here, so it has to follow the bar's own button width if that changes.
constexpr int kDropDown = 24;

// Builds bars whose strip width is given in tabs instead of pixels, and plays the mouse by sending
// events straight to the widgets. Events sent this way are handled before the call returns, so a
// test can check the result on the next line.
class TitleBarTest : public ::testing::Test {
 protected:
  void SetUp() override { installWidgetServices(); }

  // A bar with tabs "T1" .. "Tn" over distinct page pointers; the first is
  // the home tab.
  std::unique_ptr<TitleBar> makeBar(int tabs, int roomForTabs = 20) {
    // The bar has no parent widget, so the unique_ptr is its sole owner.
    auto bar = std::make_unique<TitleBar>(nullptr);
    bar->resize(1400, TitleBar::kHeight);
    bar->show();
    // The room is set before the tabs exist. With the default of 20 no tab of these tests
    // overflows; a smaller number makes tabs go into the menu while they are added.
    setRoom(*bar, roomForTabs);
    for (int i = 1; i <= tabs; ++i) {
      // The page's address serves as the tab's identity and nothing is ever shown in it. Tests
      // that add tabs of their own take m_pages[10] and up, which stay clear of the at most seven
      // used here.
      QVariant data = QVariant::fromValue(static_cast<void*>(&m_pages[i]));
      // Inserting at count() appends, which gives the order T1 .. Tn. Inserting at 0 would put
      // each new tab directly behind the home tab and so reverse the rest.
      bar->insertTab(bar->count(), QIcon(), QIcon(), QStringLiteral("T%1").arg(i), data);
    }
    return bar;
  }

  // Widens or narrows the bar so that its strip has room for n tabs beside
  // the drop-down button.
  static void setRoom(TitleBar& bar, int n) {
    const int wanted = n * kStep + kDropDown;
    // The bar is changed by the difference between the wanted and the present strip width, so the
    // helper need not know how much the buttons beside the strip take up. For a strip of 600 that
    // should be 500, the bar gets 100 narrower.
    bar.resize(bar.width() + (wanted - bar.stripAvailable()), bar.height());
    // Lets pending layout and resize events run before the width is measured.
    QCoreApplication::processEvents();
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the wrong
    // room; look at this failure first when later checks fail with it.
    ASSERT_EQ(bar.stripAvailable(), wanted);
  }

  // The tab texts from left to right, including those that are hidden in the overflow menu.
  static QStringList order(const TitleBar& bar) {
    QStringList texts;
    for (int i = 0; i < bar.count(); ++i) texts << bar.getText(i);
    return texts;
  }

  // The menu's entries from top to bottom, to be compared with the tail of order().
  static QStringList menuTexts(const TitleBar& bar) {
    QStringList texts;
    for (QAction* a : bar.overflowMenu()->actions()) texts << a->text();
    return texts;
  }

  // Follows Qt's convention for mouse events: a move has no causing button but reports the left
  // one as held, and a release names the left button but reports none as held.
  static void mouse(QWidget* w, QEvent::Type type, QPoint local) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The point is in the coordinates of w; the global point is derived from it so that the two
    // agree.
    QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }

  // Moves a pressed tab so that the cursor is at barPoint (bar coordinates).
  static void dragTab(TitleBar& bar, QVTab* tab, QPoint barPoint) {
    // The point is mapped anew for each move, because the tab itself travels with the mouse and
    // its local coordinates shift with it. Bar coordinates keep the numbers in the tests fixed.
    mouse(tab, QEvent::MouseMove, tab->mapFrom(&bar, barPoint));
  }

  // Waits for both conditions, since a stopped animation alone could also mean one that never
  // started or that ended in the wrong place.
  static bool glided(QVTab* tab) {
    return waitUntil([tab] {
      return tab->geometryAnimation()->state() != QAbstractAnimation::Running && tab->geometry() == tab->restingRect();
    });
  }

  // Index 0 stays unused because the tabs count from 1, so a bar can have at most 15 tabs from
  // here.
  QWidget m_pages[16];
  // Account login is the starting point. Tests of the device login put a second ScopedLoginMode on
  // top of it.
  ScopedLoginMode m_mode{0};
};

TEST_F(TitleBarTest, OverflowMenuHoldsTheTabsThatDoNotFit) {
  // Seven tabs, the second selected, then room for five.
  auto bar = makeBar(7);
  // The current tab is put among the first five beforehand, so that narrowing the bar has no
  // reason to reorder anything.
  bar->setCurrentIndex(1);
  setRoom(*bar, 5);
  EXPECT_EQ(bar->visibleCount(), 5);
  EXPECT_TRUE(bar->dropDownButton()->isVisible());
  EXPECT_EQ(menuTexts(*bar), (QStringList{"T6", "T7"}));
  // The tabs in the menu still exist and keep their indexes 5 and 6; they are just hidden.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bar->tab(i)->isVisible(), i < 5) << i;
  // Visible tabs stand side by side from the strip's left edge.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(bar->tabRect(i), QRect(bar->stripLeft() + i * kStep, 0, TitleBar::kTabWidth, bar->height())) << i;

  QSignalSpy changed(bar.get(), &TitleBar::currentChanged);
  // T7 goes to index 1, the first place after the home tab, and T2 .. T6 each move one to the
  // right. The first five are then T1, T7, T2, T3 and T4, which pushes T5 into the menu beside T6.
  bar->overflowMenu()->actions().at(1)->trigger();  // "T7"
  EXPECT_EQ(order(*bar), (QStringList{"T1", "T7", "T2", "T3", "T4", "T5", "T6"}));
  EXPECT_EQ(bar->currentIndex(), 1);
  // The current index was 1 before and is 1 again, but it now means T7 instead of T2, so the
  // signal has to come even though the number is the same.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 1) << "the change is announced after the move";
  EXPECT_TRUE(bar->tab(1)->isVisible());
  EXPECT_EQ(menuTexts(*bar), (QStringList{"T5", "T6"})) << "the last visible tab went into the menu";

  setRoom(*bar, 7);
  EXPECT_EQ(bar->visibleCount(), 7);
  EXPECT_FALSE(bar->dropDownButton()->isVisible());
  EXPECT_TRUE(menuTexts(*bar).isEmpty());

  // Narrowing while the current tab would fall into the menu brings it forward.
  bar->setCurrentIndex(6);
  // After the earlier move T6 is at index 6, and with room for three just the indexes 0 to 2 are
  // visible.
  setRoom(*bar, 3);
  // The check goes by text because bringing the tab forward changes its index.
  EXPECT_EQ(bar->getText(bar->currentIndex()), QStringLiteral("T6"));
  EXPECT_LT(bar->currentIndex(), bar->visibleCount());
}

TEST_F(TitleBarTest, NewTabsGoAfterTheHomeTab) {
  auto bar = makeBar(1);
  QVTab* home = bar->tab(0);
  // No call marks T1 as the home tab: being the first one inserted is enough to lose closing and
  // moving.
  EXPECT_FALSE(home->closeEnable());
  EXPECT_FALSE(home->moveEnable());
  QVariant a = QVariant::fromValue(static_cast<void*>(&m_pages[10]));
  QVariant b = QVariant::fromValue(static_cast<void*>(&m_pages[11]));
  // Index 0 belongs to the home tab, so the request is shifted to 1. B asks for 0 as well and
  // lands at 1 too, which pushes A to 2.
  bar->insertTab(0, QIcon(), QIcon(), QStringLiteral("A"), a);
  bar->insertTab(0, QIcon(), QIcon(), QStringLiteral("B"), b);
  EXPECT_EQ(order(*bar), (QStringList{"T1", "B", "A"}));
  EXPECT_EQ(bar->currentIndex(), 1) << "a new tab is selected";
  EXPECT_TRUE(bar->tab(1)->closeEnable());
  EXPECT_FALSE(bar->moveTab(1, 0)) << "nothing moves onto the home tab";
  EXPECT_FALSE(bar->moveTab(0, 2));
  // B moves from 1 to 2 and changes places with A. The current index has to go from 1 to 2 with
  // it, or the selection would silently pass to A.
  EXPECT_TRUE(bar->moveTab(1, 2));
  EXPECT_EQ(bar->getText(bar->currentIndex()), QStringLiteral("B")) << "the selection stays on its tab";

  // Out-of-range indexes are ignored.
  bar->insertTab(9, QIcon(), QIcon(), QStringLiteral("X"), a);
  // With three tabs the valid indexes are 0 to 2, so 3 is the first one past the end and -1 the
  // first one before the start.
  bar->removeTab(-1, false);
  bar->removeTab(3, false);
  EXPECT_EQ(bar->count(), 3);
  // Reading past the end gives an invalid QVariant, an empty text and a null rectangle, so callers
  // can test the result instead of the index.
  EXPECT_FALSE(bar->getData(7).isValid());
  EXPECT_TRUE(bar->getText(7).isEmpty());
  EXPECT_EQ(bar->tabRect(7), QRect());
  // This overload looks the tab up by its page data, which still works after moves have changed
  // the index.
  EXPECT_EQ(bar->getText(b), QStringLiteral("B"));

  // A sub-window's strip has no home tab.
  TitleBar sub(nullptr);
  // With the fixed first tab switched off, index 0 is taken literally: B is inserted at 0 and
  // stands before A.
  sub.fixFirstTab(false);
  sub.insertTab(0, QIcon(), QIcon(), QStringLiteral("A"), a);
  sub.insertTab(0, QIcon(), QIcon(), QStringLiteral("B"), b);
  EXPECT_EQ(order(sub), (QStringList{"B", "A"}));
  // A was the first tab inserted, which would have made it immovable in a bar with a home tab.
  EXPECT_TRUE(sub.tab(1)->moveEnable());
}

TEST_F(TitleBarTest, RemovingSelectsTheNeighbour) {
  auto bar = makeBar(4);
  // The selection is set before the spy exists, so that this change is not counted.
  bar->setCurrentIndex(2);
  QSignalSpy changed(bar.get(), &TitleBar::currentChanged);
  bar->removeTab(2, false);
  EXPECT_EQ(order(*bar), (QStringList{"T1", "T2", "T4"}));
  EXPECT_EQ(bar->currentIndex(), 1) << "the removed current tab passes to the one before it";
  // Index 2 is now T4, which stands behind the current T2, so the current index needs no
  // correction.
  bar->removeTab(2, false);
  EXPECT_EQ(bar->currentIndex(), 1) << "removing another tab keeps the current one";
  // This is the total over both removals, although the current index was 1 after the first one and
  // stays there after the second.
  EXPECT_EQ(changed.count(), 2);
  QVariant data = QVariant::fromValue(static_cast<void*>(&m_pages[2]));
  QSignalSpy close(bar.get(), &TitleBar::tabCloseRequested);
  // m_pages[2] belongs to T2, so the bar has to find index 1 from the data and pass that on. The
  // close spy is created after the two earlier removals and sees just this one.
  bar->removeTab(data, false);
  ASSERT_EQ(close.count(), 1);
  EXPECT_EQ(close.at(0).at(0).toInt(), 1);
}

TEST_F(TitleBarTest, DraggingPastHalfTheNeighbourSwapsThem) {
  auto bar = makeBar(4);  // T1 (home), T2, T3, T4
  QVTab* t2 = bar->tab(1);
  QVTab* t3 = bar->tab(2);
  // The two places are noted before the drag. They belong to the strip and not to the tabs, so
  // after the swap T3 has to end in home2 and T2 in home3.
  const QRect home2 = bar->tabRect(1);
  const QRect home3 = bar->tabRect(2);
  // Where the tab is gripped, measured from its left edge. The tab's shift during the drag is the
  // cursor's bar x minus home2.left() minus this value.
  const int grabX = 28;
  const int y = bar->height() / 2;
  mouse(t2, QEvent::MouseButtonPress, QPoint(grabX, y));
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_TRUE(t2->mousePressed());

  // Its right edge reaches T3's middle but not beyond: no swap.
  dragTab(*bar, t2, QPoint(home2.left() + grabX + 20, y));
  // The cursor is at home2.left() + 28 + 31, so the tab's left edge is 31 pixels to the right of
  // its resting place.
  dragTab(*bar, t2, QPoint(home2.left() + grabX + 31, y));
  EXPECT_EQ(order(*bar), (QStringList{"T1", "T2", "T3", "T4"}));
  EXPECT_EQ(t2->x(), home2.left() + 31) << "the tab follows the mouse";
  // One pixel more: T3 slides into T2's place.
  dragTab(*bar, t2, QPoint(home2.left() + grabX + 33, y));
  EXPECT_EQ(order(*bar), (QStringList{"T1", "T3", "T2", "T4"}));
  EXPECT_EQ(bar->currentIndex(), 2);
  // Has to be read before events are processed again, while the glide of 0 to kGlideMs is still
  // under way. T2 stays under the mouse and does not take part in this glide.
  EXPECT_EQ(t3->geometryAnimation()->state(), QAbstractAnimation::Running);
  EXPECT_EQ(t3->geometryAnimation()->duration(), QVTab::kGlideMs);
  ASSERT_TRUE(glided(t3));
  EXPECT_EQ(t3->geometry(), home2);

  // Released, T2 glides to its new place.
  mouse(t2, QEvent::MouseButtonRelease, t2->mapFrom(bar.get(), QPoint(home2.left() + grabX + 33, y)));
  // The release came at the same bar point as the last move, so it adds no movement of its own,
  // and all that follows is the glide.
  EXPECT_FALSE(t2->mousePressed());
  ASSERT_TRUE(glided(t2));
  EXPECT_EQ(t2->geometry(), home3);

  // The home tab does not follow the mouse but a press still selects it.
  QVTab* home = bar->tab(0);
  // The position is noted first, so that the move of 50 pixels below can be shown to have no
  // effect on it.
  const QPoint homePos = home->pos();
  mouse(home, QEvent::MouseButtonPress, QPoint(10, y));
  dragTab(*bar, home, QPoint(home->x() + 60, y));
  mouse(home, QEvent::MouseButtonRelease, QPoint(10, y));
  EXPECT_EQ(home->pos(), homePos);
  EXPECT_EQ(bar->currentIndex(), 0);
}

TEST_F(TitleBarTest, PullingATabOutOfTheBarAnnouncesIt) {
  auto bar = makeBar(2);
  QVariant alarmData = QVariant::fromValue(static_cast<void*>(&m_pages[12]));
  // The test sets no flag on this tab. Its title text is what sets it apart from ordinary tabs and
  // switches dragging off.
  bar->insertTab(2, QIcon(), QIcon(), LoadStringFromID(4), alarmData);  // the alarm panel's tab
  QSignalSpy leave(bar.get(), &TitleBar::tabLeave);
  const int y = bar->height() / 2;

  QVTab* alarm = bar->tab(2);
  EXPECT_FALSE(alarm->dragEnable());
  mouse(alarm, QEvent::MouseButtonPress, QPoint(20, y));
  // The x is the gripped one, so there is no sideways movement that could reorder the tabs; the
  // cursor just goes 40 pixels below the bar's lower edge.
  dragTab(*bar, alarm, QPoint(alarm->x() + 20, bar->height() + 40));
  EXPECT_EQ(leave.count(), 0) << "the alarm tab stays in the strip";
  // Ends the alarm tab's press before T2 is pressed, so that the two gestures do not mix.
  mouse(alarm, QEvent::MouseButtonRelease, QPoint(20, y));

  QVTab* t2 = bar->tab(1);
  mouse(t2, QEvent::MouseButtonPress, QPoint(20, y));
  // The same gesture as for the alarm tab, which makes the tab's dragEnable() the difference in
  // outcome.
  dragTab(*bar, t2, QPoint(t2->x() + 20, bar->height() + 40));
  ASSERT_EQ(leave.count(), 1);
  EXPECT_EQ(leave.at(0).at(0).toInt(), 1);
  // No release is sent to T2 here. The tab has to drop its pressed state by itself when it
  // announces the drag, or it would go on following the mouse.
  EXPECT_FALSE(t2->mousePressed()) << "the tab let go of the mouse";
  EXPECT_TRUE(glided(t2));
}

TEST_F(TitleBarTest, TakesOnlyThisProgramsTabDrops) {
  auto bar = makeBar(4);
  QSignalSpy dropped(bar.get(), &TitleBar::dragIn);
  // Returns whether the drop was taken and reports the enter separately, so a test can tell a
  // refusal at the enter from one at the drop.
  const auto deliver = [&bar](QMimeData* data, int x, bool* enterAccepted) {
    const DropResult result = deliverDrop(bar.get(), data, QPoint(x, bar->height() / 2));
    *enterAccepted = result.entered;
    // An accepted drop has to report a move, since the tab leaves the place it came from; a
    // refused one has no action worth checking.
    if (result.dropped) {
      EXPECT_EQ(result.action, Qt::MoveAction);
    }
    return result.dropped;
  };

  // Another program's data under the same format, even with a valid-looking id.
  QMimeData foreign;
  // The same id as the program's own drag data further down, so the refusal can rest on the
  // carrier alone and not on the number.
  const quint64 id = 7;
  foreign.setData(QStringLiteral("tab-drag-data"), QByteArray(reinterpret_cast<const char*>(&id), sizeof id));
  // Starts as true, so that the check for false proves that the helper wrote it.
  bool entered = true;
  EXPECT_FALSE(deliver(&foreign, bar->tabRect(1).center().x(), &entered));
  EXPECT_FALSE(entered);
  // Sent without an enter or move before it, which tests the drop handler's own check instead of
  // the one made at the enter.
  QDropEvent straightDrop(bar->tabRect(1).center(), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar.get(), &straightDrop);
  EXPECT_FALSE(straightDrop.isAccepted()) << "a drop without an accepted enter is refused as well";
  EXPECT_EQ(dropped.count(), 0);
  // Our own carrier under another format is not taken either.
  std::unique_ptr<QMimeData> other(QVTabDragMime::make(7, QStringLiteral("preview-video-drag")));
  EXPECT_FALSE(deliver(other.get(), 300, &entered));

  // The test keeps ownership of the data and delivers the same object in all four cases.
  std::unique_ptr<QMimeData> own(QVTabDragMime::make(7));
  const QRect t2 = bar->tabRect(1);
  // An x position and the insert index expected for it. Left of the home tab still gives 1,
  // because nothing goes before that tab; the left half of T2 gives 1 and its right half 2; beyond
  // T4 gives 4, the end of the strip.
  struct Case {
    int x, index;
  } cases[] = {
      {bar->tabRect(0).left() - 5, 1}, {t2.left() + 5, 1}, {t2.right() - 5, 2}, {bar->tabRect(3).right() + 50, 4}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one below belongs to this drop.
    dropped.clear();
    EXPECT_TRUE(deliver(own.get(), c.x, &entered));
    EXPECT_TRUE(entered);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), c.index) << "x " << c.x;
    EXPECT_FALSE(bar->dropIndicator()->isVisible()) << "the drop hides the indicator";
  }
  // While a drag hovers, the indicator stands in the gap where the tab goes.
  QDragEnterEvent enter(t2.center(), Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
  // The enter has to come first, as in a real drag, for the move after it to count.
  QCoreApplication::sendEvent(bar.get(), &enter);
  QDragMoveEvent move(QPoint(t2.right() - 5, 10), Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar.get(), &move);
  EXPECT_TRUE(bar->dropIndicator()->isVisible());
  // The cursor is in the right half of T2, so the tab would go to index 2. QRect::right() is the
  // last pixel inside the rectangle, which makes right() + 1 the first pixel of the gap before T3.
  EXPECT_EQ(bar->dropIndicator()->geometry(), QRect(t2.right() + 1, 0, TitleBar::kTabSpacing, bar->height()));
  QDragLeaveEvent leave;
  // A drag that leaves without a drop has to clear the indicator as well, or it would stay on the
  // bar.
  QCoreApplication::sendEvent(bar.get(), &leave);
  EXPECT_FALSE(bar->dropIndicator()->isVisible());
}

TEST_F(TitleBarTest, ADisabledTabIgnoresPressesAndShowsNoState) {
  auto bar = makeBar(3);
  QVTab* t3 = bar->tab(2);
  // Another tab is made current, so that a press that got through to T3 would show as a change of
  // the index.
  bar->setCurrentIndex(1);
  t3->setEnabled(false);
  EXPECT_EQ(t3->status(), QVTab::Disabled);
  mouse(t3, QEvent::MouseButtonPress, QPoint(10, 10));
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_FALSE(t3->mousePressed());
  QEvent enter(QEvent::Enter);
  // The mouse entering must not replace the disabled look with the hover one.
  QCoreApplication::sendEvent(t3, &enter);
  EXPECT_EQ(t3->status(), QVTab::Disabled);
  t3->setPressed(true);
  EXPECT_EQ(t3->status(), QVTab::Disabled);
  t3->setEnabled(true);
  // Normal shows that neither the enter nor setPressed(true), both received while the tab was
  // disabled, was remembered for later.
  EXPECT_EQ(t3->status(), QVTab::Normal);
  QCoreApplication::sendEvent(t3, &enter);
  EXPECT_EQ(t3->status(), QVTab::Hover);
  EXPECT_TRUE(t3->closeButton()->isVisible()) << "a closable tab offers its close button under the mouse";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(t3, &leave);
  EXPECT_FALSE(t3->closeButton()->isVisible());
}

TEST_F(TitleBarTest, DeviceLoginTabsStayInPlace) {
  // Set before makeBar, so that the bar and its tabs are created in device login.
  ScopedLoginMode device(1);
  // Six tabs in a room for four put T5 and T6 into the menu from the start.
  auto bar = makeBar(6, 4);
  for (int i = 0; i < bar->count(); ++i) {
    EXPECT_FALSE(bar->tab(i)->moveEnable()) << i;
    EXPECT_FALSE(bar->tab(i)->closeEnable()) << i;
  }
  QSignalSpy changed(bar.get(), &TitleBar::currentChanged);
  bar->overflowMenu()->actions().last()->trigger();  // "T6"
  EXPECT_EQ(bar->getText(bar->currentIndex()), QStringLiteral("T6"));
  EXPECT_EQ(bar->currentIndex(), 5) << "it is selected but stays where it was";
  EXPECT_EQ(changed.count(), 1);
  // The menu is unchanged, so in this mode the current tab can be one that is hidden. In account
  // login the same click would have moved it behind the home tab.
  EXPECT_EQ(menuTexts(*bar), (QStringList{"T5", "T6"}));
}

TEST_F(TitleBarTest, ButtonsMenusAndDoubleClick) {
  {
    // This bar is never shown, so isVisible() would be false for its buttons in any case;
    // isVisibleTo() tells whether a button would appear together with the bar.
    TitleBar bar(nullptr);
    EXPECT_FALSE(bar.closeButton()->isVisibleTo(&bar));
    EXPECT_TRUE(bar.userButton()->isVisibleTo(&bar));
    EXPECT_FALSE(bar.upgradeButton()->isVisibleTo(&bar)) << "no upgrade button in account login";
    EXPECT_EQ(bar.closeButton()->objectName(), QStringLiteral("CloseButton"));
    // Comparing lists checks the order of the entries too.
    EXPECT_EQ(bar.userMenu()->actions(), (QList<QAction*>{bar.lockAction(), bar.switchUserAction(), bar.aboutAction(),
                                                           bar.helpAction()}));
    // The help entry is in the menu's list but hidden, so the list alone does not tell what the
    // user sees.
    EXPECT_FALSE(bar.helpAction()->isVisible());
    EXPECT_EQ(bar.lockAction()->text(), LoadStringFromID(715));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(bar.viewAction(k)->isCheckable());

    bar.hideUserToolMenu();  // a sub-window's bar
    // The lock and switch user entries are gone, and the remaining two keep their order.
    EXPECT_EQ(bar.userMenu()->actions(), (QList<QAction*>{bar.aboutAction(), bar.helpAction()}));

    QSignalSpy max(&bar, &TitleBar::showMaxRequest);
    QSignalSpy min(&bar, &TitleBar::showMinRequest);
    // One event object is sent twice: the first double-click asks for maximising, the second for
    // restoring.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &dbl);
    EXPECT_TRUE(bar.isMaximised());
    QCoreApplication::sendEvent(&bar, &dbl);
    EXPECT_FALSE(bar.isMaximised());
    EXPECT_EQ(max.count(), 1);
    EXPECT_EQ(min.count(), 1);

    // Dragging the bar moves the window by the cursor's steps.
    QSignalSpy moved(&bar, &TitleBar::moveWindowRequest);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(105, 205), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    // From (5, 5) to (15, 8) and, on the screen, from (105, 205) to (115, 208): 10 to the right
    // and 3 down in both systems. The signal carries this step and not a position.
    QMouseEvent step(QEvent::MouseMove, QPointF(15, 8), QPointF(115, 208), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &step);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), QPoint(10, 3));

    // The lock entry locks and writes the lock log.
    auto log = std::make_shared<RecordingLockLog>();
    // The recorder is registered before the lock entry is triggered and removed again afterwards,
    // since the registry outlives this test. Holding it as a shared_ptr keeps it readable here.
    ServiceRegistry::instance().install<QVLogApi>(log);
    QSignalSpy lock(&bar, &TitleBar::lockApp);
    bar.lockAction()->trigger();
    EXPECT_EQ(lock.count(), 1);
    EXPECT_EQ(log->events, QStringList{QStringLiteral("lock")});
    ServiceRegistry::instance().remove<QVLogApi>();
  }
  {
    // The second bar is created after the mode has changed, and the first one is already gone at
    // this point. Here the menu offers no change of user but has a logout at its end.
    ScopedLoginMode device(1);
    TitleBar bar(nullptr);
    EXPECT_EQ(bar.userMenu()->actions(), (QList<QAction*>{bar.lockAction(), bar.aboutAction(), bar.helpAction(),
                                                           bar.logoutAction()}));
    EXPECT_TRUE(bar.logoutAction()->isVisible());
  }
}

}  // namespace
}  // namespace qvtest
