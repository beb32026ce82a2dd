// The small controls: the switch (state, signal, picture placement), the
// menu action (sizes, hover style), the playback windows' title clock (no
// time while idle, no placeholder time, quick reads until the first time),
// and the video control bar with its overflow pop-up (the Part's examples
// as tables, the owner's state update, closing the pop-up, keys).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "playbackparts/PlaybackTitleClock.h"
#include "support/qt/QtTestWait.h"
#include "widgets/controls/ControlBarLayout.h"
#include "widgets/controls/ControlSizes.h"
#include "widgets/controls/QVSwitchControl.h"
#include "widgets/controls/QVWidgetAction.h"
#include "widgets/controls/QVWidgetActionWidget.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "widgets/controls/Widget_Video_Controlbar_Menu.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"

namespace {

TEST(ControlSizes, SwitchPictureAndActionRow) {
  struct Case {
    QSize control, picture;
    QPoint at;
  };
  // Each expected place is the control's centre pixel (24, 12) less half the picture, halves
  // rounded down. A 40 x 20 picture gives (24 - 20, 12 - 10) = (4, 2); 50 x 25 gives (-1, 0),
  // since half of 25 counts as 12. Larger pictures start at negative positions instead of being
  // shrunk.
  for (const Case& c : {Case{{50, 25}, {40, 20}, {4, 2}}, Case{{50, 25}, {50, 25}, {-1, 0}},
                        Case{{50, 25}, {80, 40}, {-16, -8}}, Case{{50, 25}, {1, 1}, {24, 12}}})
    EXPECT_EQ(switchPicturePosition(c.control, c.picture), c.at);
  // The button is a square as high as the row and the label takes the remaining width: 240 - 40 =
  // 200, and 300 - 50 = 250.
  EXPECT_EQ(actionRowSizes(QSize(240, 40)).button, QSize(40, 40));
  EXPECT_EQ(actionRowSizes(QSize(240, 40)).label, QSize(200, 40));
  EXPECT_EQ(actionRowSizes(QSize(300, 50)).button, QSize(50, 50));
  EXPECT_EQ(actionRowSizes(QSize(300, 50)).label, QSize(250, 50));
}

TEST(Switch, StateSignalsAndPicture) {
  qvtest::installWidgetServices();
  QVSwitchControl control;
  EXPECT_EQ(control.size(), QSize(50, 25));
  EXPECT_FALSE(control.isChecked());
  QSignalSpy changes(&control, &QVSwitchControl::checkedChanged);
  QTest::mouseClick(&control, Qt::LeftButton);
  // The right button toggles as well, so the second click switches the control off again and the
  // second signal carries false.
  QTest::mouseClick(&control, Qt::RightButton);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_TRUE(changes.at(0).at(0).toBool());
  EXPECT_FALSE(changes.at(1).at(0).toBool());

  // The second argument decides whether a change is signalled. The first call changes the state
  // and brings the count to 3; the second finds nothing to change.
  control.setChecked(true, true);
  control.setChecked(true, true);
  EXPECT_EQ(changes.count(), 3) << "the same state again emits nothing";
  control.setChecked(false, false);
  EXPECT_FALSE(control.isChecked());
  EXPECT_EQ(changes.count(), 3) << "silently";

  // A 40 x 20 picture lands at (4, 2), unscaled.
  QImage on(40, 20, QImage::Format_ARGB32);
  // Red for on and blue for off, so the colour drawn also tells which picture was chosen.
  on.fill(Qt::red);
  QImage off(40, 20, QImage::Format_ARGB32);
  off.fill(Qt::blue);
  QTemporaryDir dir;
  ASSERT_TRUE(on.save(dir.filePath(QStringLiteral("on.png"))) && off.save(dir.filePath(QStringLiteral("off.png"))));
  // The picture for off comes first, then the one for on.
  control.setImage(dir.filePath(QStringLiteral("off.png")), dir.filePath(QStringLiteral("on.png")));
  control.setChecked(true, false);
  const QImage drawn = control.grab().toImage();
  // Placed at (4, 2), the picture covers x 4 to 43 and y 2 to 21. Both of these corners must be
  // red and the pixels diagonally or directly outside them must not.
  EXPECT_EQ(drawn.pixelColor(4, 2), QColor(Qt::red));
  EXPECT_EQ(drawn.pixelColor(43, 21), QColor(Qt::red));
  EXPECT_NE(drawn.pixelColor(3, 2), QColor(Qt::red));
  EXPECT_NE(drawn.pixelColor(44, 22), QColor(Qt::red));
}

// Counts how often the widget's style is applied.
class CountingStyle : public QProxyStyle {
 public:
  // Overriding one polish overload hides the others of the base class, which is why the using
  // declaration follows.
  void polish(QWidget* widget) override {
    ++polished;
    QProxyStyle::polish(widget);
  }
  using QProxyStyle::polish;
  int polished = 0;
};

TEST(WidgetAction, RowSizesAndHover) {
  qvtest::installWidgetServices();
  CountingStyle style;  // outlives the row
  QVWidgetAction action;
  QVWidgetActionWidget* row = action.actionWidget();
  ASSERT_TRUE(row);
  EXPECT_EQ(action.defaultWidget(), row);
  EXPECT_EQ(row->objectName(), QStringLiteral("QVWidgetActionWidget"));
  EXPECT_EQ(row->property("hover"), QVariant(false));
  action.setText(QStringLiteral("Snapshot"));
  // The row divides its size as actionRowSizes does: a 50 x 50 button, and 250 x 50 for the label.
  action.setActionSize(QSize(300, 50));
  auto* button = row->findChild<QPushButton*>(QStringLiteral("m_pBtnIcon"));
  auto* label = row->findChild<QLabel*>(QStringLiteral("m_pLabText"));
  ASSERT_TRUE(button && label);
  EXPECT_EQ(button->size(), QSize(50, 50));
  EXPECT_EQ(button->iconSize(), QSize(50, 50));
  EXPECT_EQ(label->size(), QSize(250, 50));
  EXPECT_EQ(label->text(), QStringLiteral("Snapshot"));

  row->setStyle(&style);
  // Setting the style polishes the row by itself, so the counter starts again from zero here.
  style.polished = 0;
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(row, &enter);
  // The row is already marked as hovered, so this enter changes nothing. The leave below changes
  // the property back and applies the style a second time.
  QApplication::sendEvent(row, &enter);
  EXPECT_EQ(style.polished, 1) << "two enters in a row apply the style once";
  EXPECT_EQ(row->property("hover"), QVariant(true));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row, &leave);
  EXPECT_EQ(row->property("hover"), QVariant(false));
  EXPECT_EQ(style.polished, 2);
}

TEST(PlaybackTitleClock, ShowsOnlyRealPlayTimesAndNoneWhileIdle) {
  // Starts with a text, so that the check below shows the constructor clearing it.
  QLabel label(QStringLiteral("left over"));
  PlaybackTitleClock clock(&label);
  EXPECT_TRUE(label.text().isEmpty()) << "an idle window shows no time";
  // Two timers run after a start: a quick one until a first real time arrives, and the regular
  // tick.
  EXPECT_LT(clock.firstTimeTimer()->interval(), clock.tickTimer()->interval());
  clock.start();
  ASSERT_TRUE(clock.firstTimeTimer()->isActive());
  ASSERT_TRUE(clock.tickTimer()->isActive());

  // What the player gives before it knows a time changes nothing.
  for (const char* text : {"0000-00-00 00:00:00", "", "2026-13-40 10:00:00", "garbage"}) {
    SCOPED_TRACE(text);
    // A text that is no real date and time, such as month 13, gives an invalid result, leaves the
    // label alone and keeps the quick timer running.
    EXPECT_FALSE(clock.show(QString::fromLatin1(text)).isValid());
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_TRUE(clock.firstTimeTimer()->isActive()) << "still reading quickly";
  }
  // The first real time does three things: it is returned, it is shown, and it ends the quick
  // timer while the regular tick goes on.
  const QDateTime time = clock.show(QStringLiteral("2026-12-17 10:31:05"));
  EXPECT_EQ(time, QDateTime(QDate(2026, 12, 17), QTime(10, 31, 5)));
  EXPECT_EQ(label.text(), QStringLiteral("2026-12-17 10:31:05"));
  EXPECT_FALSE(clock.firstTimeTimer()->isActive()) << "then once a second";
  EXPECT_TRUE(clock.tickTimer()->isActive());
  // A placeholder later keeps the last time shown.
  EXPECT_FALSE(clock.show(QStringLiteral("0000-00-00 00:00:00")).isValid());
  EXPECT_EQ(label.text(), QStringLiteral("2026-12-17 10:31:05"));

  // A halt stops the ticking but leaves the label; stop, further down, also clears it.
  clock.halt();
  EXPECT_FALSE(clock.tickTimer()->isActive());
  EXPECT_EQ(label.text(), QStringLiteral("2026-12-17 10:31:05")) << "a halt keeps the time";
  clock.start();
  QSignalSpy due(&clock, &PlaybackTitleClock::due);
  // The wait ends at the first signal, so ten ticks is only the upper limit on a slow machine.
  ASSERT_TRUE(due.wait(10 * PlaybackTitleClock::kTickMs)) << "the timers say when to read";
  clock.stop();
  EXPECT_TRUE(label.text().isEmpty());
  EXPECT_FALSE(clock.tickTimer()->isActive());
  EXPECT_FALSE(clock.firstTimeTimer()->isActive());
}

TEST(ControlBarLayout, PartExamples) {
  struct Case {
    const char* label;
    int width;
    int length;
    int nullAt;  // list position of a null entry, or -1
    QVector<int> inRow;
    QVector<int> overflow;
    bool menu;
  };
  // Of 150 pixels 140 are usable, room for five slots. Five buttons fill them; a sixth hands the
  // last slot to the menu button, which leaves four in the row. A null within the row is skipped
  // and the row goes on, but a null among the overflow ends the list: with the 7th null, entries 7
  // to 9 go nowhere.
  const Case cases[] = {
      {"150 wide, 8 buttons", 150, 8, -1, {0, 1, 2, 3}, {4, 5, 6, 7}, true},
      {"150 wide, 5 buttons", 150, 5, -1, {0, 1, 2, 3, 4}, {}, false},
      {"150 wide, 6 buttons", 150, 6, -1, {0, 1, 2, 3}, {4, 5}, true},
      {"38 wide, 2 buttons", 38, 2, -1, {}, {0, 1}, true},
      {"4 slots, 10 entries, the 7th null", 122, 10, 6, {0, 1, 2}, {3, 4, 5}, true},
      {"narrower than one slot", 30, 3, -1, {}, {0, 1, 2}, true},
      {"a null entry in the row", 150, 4, 1, {0, 2, 3}, {}, false},
      {"no buttons", 150, 0, -1, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QVector<bool> present(c.length, true);
    if (c.nullAt >= 0) present[c.nullAt] = false;
    const ControlBarPlan plan = planControlBar(c.width, present);
    EXPECT_EQ(plan.available, c.width - 10);
    EXPECT_EQ(plan.inRow, c.inRow);
    EXPECT_EQ(plan.overflow, c.overflow);
    EXPECT_EQ(controlBarShowsMenuButton(plan, c.length, plan.overflow.size()), c.menu);
    // The plan alone does not bring up the menu button: at least one overflow button must be
    // visible.
    EXPECT_FALSE(controlBarShowsMenuButton(plan, c.length, 0)) << "no visible overflow button";
  }
  // The width is 10 plus 29 for each 24-pixel button of the longer list: 4 * 29 + 10 = 126. Lists
  // of two and three give 3 * 29 + 10 = 97, and with no buttons only the 10 remains, at height 0.
  EXPECT_EQ(controlBarPopupSize({24, 24, 24, 24}, {}), QSize(126, 30));
  EXPECT_EQ(controlBarPopupSize({24, 24}, {24, 24, 24}), QSize(97, 30));
  EXPECT_EQ(controlBarPopupSize({}, {}), QSize(10, 0));
  // The pop-up hangs below the button with their right edges in line: x = 500 + 20 - 126 = 394, y
  // = 300 + 26 = 326.
  EXPECT_EQ(controlBarPopupPosition(QPoint(500, 300), QSize(20, 26), 126), QPoint(394, 326));
}

// A bar of n skinned buttons whose owner shows every button in each pass
// (or hides the overflow ones).
class ControlBar : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    host.resize(400, 200);
  }
  Widget_Video_Controlbar* makeBar(int count, int width, int nullAt = -1) {
    // Only forgets the pointers. The buttons belong to their parent widgets, so the list must not
    // be used for an earlier bar after this.
    buttons.clear();
    for (int i = 0; i < count; ++i) buttons.append(i == nullAt ? nullptr : new SSToolButton(&host));
    auto* bar = new Widget_Video_Controlbar(&host, buttons, true);
    // Plays the owner's part: the bar emits this signal to have the buttons' visibility brought up
    // to date. With the bar as context object the connection ends when the bar is deleted.
    QObject::connect(bar, &Widget_Video_Controlbar::updateBtnStatus, bar, [this] {
      if (hideOverflow) return;  // the row's buttons stay shown, the others hidden
      for (SSToolButton* b : qAsConst(buttons))
        if (b) b->show();
    });
    bar->setGeometry(0, 0, width, 30);
    return bar;
  }
  // Tests isHidden rather than isVisible, so the answer depends on the button's own state and not
  // on whether its parents are on screen.
  QList<int> shownInRow(Widget_Video_Controlbar* bar) {
    QList<int> shown;
    for (int i = 0; i < buttons.size(); ++i)
      if (buttons.at(i) && bar->layout()->indexOf(buttons.at(i)) >= 0 && !buttons.at(i)->isHidden()) shown.append(i);
    return shown;
  }
  // A button counts as moved once the pop-up is its parent, whether it is shown or not.
  QList<int> inPopup(Widget_Video_Controlbar* bar) {
    QList<int> moved;
    for (int i = 0; i < buttons.size(); ++i)
      if (buttons.at(i) && buttons.at(i)->parentWidget() == bar->menu()) moved.append(i);
    return moved;
  }

  // The parent given to every bar and button, so a bar that a test does not delete goes with it.
  QWidget host;
  QList<SSToolButton*> buttons;
  // Read each time the signal arrives, so a test can change it between two shows of the same bar.
  bool hideOverflow = false;
};

TEST_F(ControlBar, ShowsWhatFitsAndMovesTheRestIntoThePopup) {
  struct Case {
    const char* label;
    int count, width, nullAt;
    QList<int> row, popup;
    bool menu;
    QSize popupSize;
  };
  // Pop-up widths follow the overflow count, 29 for each button plus 10: two give 68, three 97 and
  // four 126, while an empty pop-up measures 10 x 0.
  const Case cases[] = {
      {"150 wide, 8 buttons", 8, 150, -1, {0, 1, 2, 3}, {4, 5, 6, 7}, true, QSize(126, 30)},
      {"150 wide, 5 buttons", 5, 150, -1, {0, 1, 2, 3, 4}, {}, false, QSize(10, 0)},
      {"150 wide, 6 buttons", 6, 150, -1, {0, 1, 2, 3}, {4, 5}, true, QSize(68, 30)},
      {"38 wide, 2 buttons", 2, 38, -1, {}, {0, 1}, true, QSize(68, 30)},
      {"10 entries, the 7th null", 10, 122, 6, {0, 1, 2}, {3, 4, 5}, true, QSize(97, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host.show();
    Widget_Video_Controlbar* bar = makeBar(c.count, c.width, c.nullAt);
    EXPECT_EQ(bar->height(), 30);
    EXPECT_EQ(bar->sizeHint(), QSize(100, 30));
    // Showing the bar sets off the pass that shares out the buttons, so row and pop-up are checked
    // only after it.
    bar->show();
    EXPECT_EQ(shownInRow(bar), c.row);
    EXPECT_EQ(inPopup(bar), c.popup);
    EXPECT_EQ(!bar->menuButton()->isHidden(), c.menu);
    EXPECT_EQ(bar->menu()->size(), c.popupSize);
    for (SSToolButton* b : qAsConst(buttons))
      if (b) {
        // Holds for every button, including those after the null entry that were placed nowhere.
        EXPECT_EQ(b->width(), 24);
        EXPECT_EQ(b->objectName(), QStringLiteral("left"));
      }
    EXPECT_EQ(bar->menuButton()->objectName(), QStringLiteral("right"));
    // Entries after the null one are neither in the bar's row nor in the pop-up.
    if (c.nullAt >= 0)
      for (int i = c.nullAt + 1; i < c.count; ++i) {
        EXPECT_EQ(bar->layout()->indexOf(buttons.at(i)), -1) << i;
        EXPECT_NE(buttons.at(i)->parentWidget(), bar->menu()) << i;
      }
    delete bar;  // its buttons go with it
  }
}

TEST_F(ControlBar, HiddenOverflowKeepsTheMenuButtonOut) {
  host.show();
  Widget_Video_Controlbar* bar = makeBar(6, 150);
  bar->show();
  EXPECT_EQ(inPopup(bar), (QList<int>{4, 5}));
  const QSize before = bar->menu()->size();
  // Hidden first, because it is the next show that runs the owner's update again.
  bar->hide();
  hideOverflow = true;  // the owner's update hides every overflow button
  bar->show();
  // Buttons 4 and 5 still do not fit, but neither is visible, so a menu button would open an empty
  // pop-up.
  EXPECT_TRUE(bar->menuButton()->isHidden());
  EXPECT_EQ(bar->menu()->size(), before) << "the pop-up keeps its old rows";
}

TEST_F(ControlBar, ClosingThePopupHidesTheBar) {
  host.show();
  Widget_Video_Controlbar* bar = makeBar(8, 150);
  bar->show();
  QSignalSpy hidden(bar, &Widget_Video_Controlbar::controlBarWasHiden);

  bar->setMenuHide();  // while closed: nothing
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(hidden.count(), 0);

  bar->showMenu();
  ASSERT_TRUE(bar->isShowMenu());
  const QPoint button = bar->menuButton()->mapToGlobal(QPoint(0, 0));
  // Where the bar put it; the offscreen platform adds a 2-pixel frame of its
  // own around every window.
  const QPoint off = bar->menu()->pos() - controlBarPopupPosition(button, bar->menuButton()->size(), 126);
  EXPECT_TRUE(off == QPoint(0, 0) || off == QPoint(2, 2)) << off.x() << "," << off.y();
  EXPECT_EQ(bar->menuRect(), bar->menu()->geometry());
  bar->setMenuHide();
  EXPECT_FALSE(bar->isShowMenu());
  EXPECT_FALSE(bar->isVisible());
  // Closing an open pop-up takes the bar with it and signals once; the earlier call on a closed
  // pop-up added nothing.
  EXPECT_EQ(hidden.count(), 1);

  // A click outside the open pop-up closes it.
  bar->show();
  bar->showMenu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->menu()));
  // The position is relative to the pop-up, so (-50, -50) lies above and to the left of it.
  QTest::mouseClick(bar->menu(), Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
  // Polls, since the pop-up need not be closed yet when the click returns.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !bar->isShowMenu(); }));
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(hidden.count(), 2);

  // Hiding the bar closes its pop-up without the signal.
  bar->show();
  bar->showMenu();
  bar->hide();
  EXPECT_FALSE(bar->isShowMenu());
  // Still 2: the signal belongs to a pop-up that closes and takes the bar along, not to a bar
  // hidden directly.
  EXPECT_EQ(hidden.count(), 2);
}

TEST_F(ControlBar, EscapeGoesToAFullScreenOwner) {
  // Records the keys it is sent.
  struct Owner : QWidget {
    int escapes = 0;
    // Does not pass the key to the base class, so the count is the only effect.
    void keyPressEvent(QKeyEvent* e) override {
      if (e->key() == Qt::Key_Escape) ++escapes;
    }
  } owner;
  auto* bar = new Widget_Video_Controlbar(&owner, {}, true);
  owner.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The bar leaves Escape unhandled, and Qt then offers the key to the parent widget, which counts
  // it once.
  QApplication::sendEvent(bar, &escape);
  EXPECT_EQ(owner.escapes, 1) << "travels on as an unhandled key";
  owner.showFullScreen();
  // A new event, because delivery may have changed the accepted flag of the first.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(bar, &again);
  // One from before plus two now: the bar's own delivery to the full-screen owner and the usual
  // passing on to the parent.
  EXPECT_EQ(owner.escapes, 3) << "sent straight to the full-screen owner, then on";
}

TEST_F(ControlBar, PaintsItsDarkGround) {
  Widget_Video_Controlbar bar(nullptr, {}, true);
  bar.resize(120, 30);
  // grab paints the bar without showing it, and with no buttons the centre pixel is plain
  // background.
  EXPECT_EQ(bar.grab().toImage().pixelColor(60, 15), QColor(0x2b, 0x2c, 0x2e));
}

}  // namespace
