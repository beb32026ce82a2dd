// The playback check-box delegate on the seeded tree: which event toggles
// which role (table of synthetic events sent to the delegate), a press
// toggling at once and a double click toggling twice through a real view,
// and rows without a box (groups) left alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "GroupsTestSupport.h"
#include "core/tree/qvTreeNodes.h"
#include "device/SeededModelsTest.h"
#include "device/groups/QVLocalPlayBackModelDelege.h"
#include "device/groups/QVPlayBackModelDelege.h"

namespace qvtest {
namespace {

// Drives the playback delegates against a seeded tree, first by handing synthetic events straight
// to editorEvent, then by sending mouse events to a real view. The fixture shows the view, works
// out option and check-box geometry from it, and reads results back as role values: 0 for
// unticked, 2 for ticked. The Open subclasses make inherited members public so that the tests can
// call them. Ticks stay in the tree for the length of a test, so each expected value depends on
// the events sent before it.
class OpenPlaybackDelegate : public QVPlayBackModelDelege {
 public:
  using QVPlayBackModelDelege::QVPlayBackModelDelege;
  using QVPlayBackModelDelege::editorEvent;
  using QVPlayBackModelDelege::initStyleOption;
};

class PlaybackDelegateTest : public SeededModelsTest {
 protected:
  // The base's SetUp runs first because the view is then given the tree it prepares.
  void SetUp() override {
    SeededModelsTest::SetUp();
    view.setModel(&tree);
    view.resize(400, 400);
    // visualRect gives an empty rectangle for a row below a collapsed parent, so the tree is
    // expanded before any geometry is asked for.
    view.expandAll();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  // The view does not take ownership of an item delegate; the tests that call this give theirs the
  // view as parent.
  void use(QVPlayBackModelDelege* delegate) { view.setItemDelegate(delegate); }
  // Builds the option by hand, as no paint or event pass of the view supplies one here. The
  // rectangle is in viewport coordinates, the same ones the mouse positions use.
  QStyleOptionViewItem option(const QModelIndex& index) {
    QStyleOptionViewItem o;
    o.initFrom(&view);
    o.rect = view.visualRect(index);
    o.widget = &view;
    o.state |= QStyle::State_Enabled;
    return o;
  }
  // initStyleOption has to run before the style is asked, since the style lays out a check box
  // only when the option carries the check-indicator feature.
  QRect box(OpenPlaybackDelegate& delegate, const QModelIndex& index) {
    QStyleOptionViewItem o = option(index);
    delegate.initStyleOption(&o, index);
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view);
  }
  // toInt also gives 0 for text that is no number, so a 0 alone does not prove that the row has a
  // box.
  int mark(const char* name, int role) { return row(name).data(role).toInt(); }

  // A member of the derived fixture, so it is destroyed before the members of the base.
  QTreeView view;
};

TEST_F(PlaybackDelegateTest, EventsThatToggleAndEventsThatDoNot) {
  const struct {
    int mode;
    int role;
    int other;
  } modes[] = {
      {1, qvTreeModel::RemotePlaybackRole, qvTreeModel::PicturePlaybackRole},
      {0, qvTreeModel::PicturePlaybackRole, qvTreeModel::RemotePlaybackRole},
      {QVPlayBackModelDelege::kLocalPlaybackMode, qvTreeModel::LocalPlaybackRole, qvTreeModel::RemotePlaybackRole},
  };
  // The modes share one tree. Each pass leaves its role at 0, so the next one starts unticked and
  // can use that role as its untouched neighbour.
  for (const auto& m : modes) {
    const int mode = m.mode;
    OpenPlaybackDelegate delegate(mode);
    const int role = m.role;
    const int other = m.other;
    EXPECT_EQ(delegate.checkRole(), role);
    const QModelIndex d1 = row("D1");
    const QRect indicator = box(delegate, d1);
    // The centre of an empty rectangle would not be a point in a box, and the clicks below would
    // prove nothing.
    ASSERT_FALSE(indicator.isEmpty()) << "a channel shows a box";
    const QPoint in = indicator.center();
    // Still in the row's height but to the right of its middle, clear of the indicator at the
    // left.
    const QPoint beside = view.visualRect(d1).center() + QPoint(40, 0);
    const struct {
      QEvent::Type type;
      Qt::MouseButton button;
      bool inside;
      // Running value rather than a result of the event alone: 0 becomes 2 with the first press,
      // stays 2 on release, drops to 0 with the second press and is 2 again after the double
      // click. The right button and the press beside the box leave 2, and the last double click
      // gives 0.
      int after;
    } cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, true, 2},
        {QEvent::MouseButtonRelease, Qt::LeftButton, true, 2},
        {QEvent::MouseButtonPress, Qt::LeftButton, true, 0},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, true, 2},
        {QEvent::MouseButtonPress, Qt::RightButton, true, 2},
        {QEvent::MouseButtonDblClick, Qt::RightButton, true, 2},
        {QEvent::MouseButtonPress, Qt::LeftButton, false, 2},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, true, 0},
    };
    for (const auto& c : cases) {
      const QPoint at = c.inside ? in : beside;
      // The buttons argument is the state after the event, so a release reports none held while a
      // press includes its own button.
      QMouseEvent event(c.type, at, view.viewport()->mapToGlobal(at), c.button,
                        c.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(c.button),
                        Qt::NoModifier);
      // True is expected for the events that toggle nothing as well: the return value says
      // consumed, not changed.
      EXPECT_TRUE(delegate.editorEvent(&event, &tree, option(d1), d1)) << "mode " << mode << " type " << c.type;
      EXPECT_EQ(mark("D1", role), c.after) << "mode " << mode << " type " << c.type << " button " << c.button;
    }
    // Qt's stock delegate toggles a checkable item on Space; this one has to swallow the key and
    // leave the 0 from the last double click.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(delegate.editorEvent(&space, &tree, option(d1), d1)) << "keys are consumed";
    EXPECT_EQ(mark("D1", role), 0);
    EXPECT_EQ(mark("D1", other), 0) << "the other playback selection stays as it was";
  }
}

TEST_F(PlaybackDelegateTest, GroupsShowNoBoxAndIgnoreClicks) {
  OpenPlaybackDelegate delegate(1);
  const QModelIndex depot = row("Depot yard");
  ASSERT_EQ(depot.data(qvTreeModel::RemotePlaybackRole).toString(), QLatin1String(qvTreeModel::kNoCheckBox));
  QStyleOptionViewItem o = option(depot);
  delegate.initStyleOption(&o, depot);
  EXPECT_FALSE(o.features.testFlag(QStyleOptionViewItem::HasCheckIndicator));
  // Where a channel's box would be.
  const QRect channelBox = box(delegate, row("Yard"));
  // The x of a channel's box with the y of the group's row: a spot where a click would toggle if
  // the group were treated like a channel.
  const QPoint at(channelBox.center().x(), view.visualRect(depot).center().y());
  QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  EXPECT_TRUE(delegate.editorEvent(&press, &tree, o, depot));
  EXPECT_EQ(mark("Yard", qvTreeModel::RemotePlaybackRole), 0) << "nothing propagated to the group's channel";
  EXPECT_EQ(depot.data(qvTreeModel::RemotePlaybackRole).toString(), QLatin1String(qvTreeModel::kNoCheckBox));
  // An invalid index is none of the delegate's business.
  EXPECT_FALSE(delegate.editorEvent(&press, &tree, o, QModelIndex()));
}

TEST_F(PlaybackDelegateTest, ThroughTheViewAPressTogglesAndADoubleClickTogglesTwice) {
  auto* delegate = new OpenPlaybackDelegate(1, &view);
  use(delegate);
  const QModelIndex d2 = row("D2");
  // Viewport coordinates, hence the events go to the viewport and not to the view itself.
  const QPoint at = box(*delegate, d2).center();
  QWidget* viewport = view.viewport();
  sendMouse(viewport, QEvent::MouseButtonPress, at);
  EXPECT_EQ(mark("D2", qvTreeModel::RemotePlaybackRole), 2) << "toggled before the release";
  sendMouse(viewport, QEvent::MouseButtonRelease, at);
  EXPECT_EQ(mark("D2", qvTreeModel::RemotePlaybackRole), 2);

  // A double click: press, release, double click, release.
  sendMouse(viewport, QEvent::MouseButtonPress, at);
  sendMouse(viewport, QEvent::MouseButtonRelease, at);
  // The second press already took 2 back to 0; the double click that follows toggles 0 to 2, so
  // the pair ends where it began.
  EXPECT_EQ(mark("D2", qvTreeModel::RemotePlaybackRole), 0);
  sendMouse(viewport, QEvent::MouseButtonDblClick, at);
  sendMouse(viewport, QEvent::MouseButtonRelease, at);
  EXPECT_EQ(mark("D2", qvTreeModel::RemotePlaybackRole), 2) << "the double click toggles once more";

  sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::RightButton);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::RightButton);
  // The view passes a key to its current index, so without this line Space would not reach the row
  // under test.
  view.setCurrentIndex(d2);
  QTest::keyClick(&view, Qt::Key_Space);
  EXPECT_EQ(mark("D2", qvTreeModel::RemotePlaybackRole), 2) << "right clicks and keys change nothing";
}

class OpenLocalDelegate : public QVLocalPlayBackModelDelege {
 public:
  using QVLocalPlayBackModelDelege::initStyleOption;
  using QVLocalPlayBackModelDelege::QVLocalPlayBackModelDelege;
};

// Ticking a channel of the local playback tree through the view puts it on
// the local playback list and asks for its month; the groups stay boxless.
TEST_F(PlaybackDelegateTest, LocalPlaybackTickThroughTheViewAsksForTheMonth) {
  auto* delegate = new OpenLocalDelegate(&view);
  use(delegate);
  // A spy records only what is emitted after it is built, so it precedes the first click.
  QSignalSpy month(&tree, &qvTreeModel::localPbMonthSearchReq);
  const QModelIndex d1 = row("D1");
  QStyleOptionViewItem o = option(d1);
  delegate->initStyleOption(&o, d1);
  ASSERT_TRUE(o.features.testFlag(QStyleOptionViewItem::HasCheckIndicator));
  const QPoint at = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view).center();
  sendMouse(view.viewport(), QEvent::MouseButtonPress, at);
  sendMouse(view.viewport(), QEvent::MouseButtonRelease, at);
  EXPECT_EQ(mark("D1", qvTreeModel::LocalPlaybackRole), 2);
  ASSERT_EQ(month.count(), 1);
  // The second signal argument carries the new state: true for the tick here, false for the untick
  // below.
  EXPECT_TRUE(month.at(0).at(1).toBool());
  ASSERT_EQ(tree.getLocalPlaybackCheckLs().size(), 1);
  EXPECT_EQ(tree.getLocalPlaybackCheckLs().at(0)->itemName(), QStringLiteral("D1"));
  EXPECT_EQ(mark("D1", qvTreeModel::RemotePlaybackRole), 0) << "remote playback's ticks stay apart";

  // A press alone is enough to untick. The spy's count is cumulative, so the second report is
  // entry 1.
  sendMouse(view.viewport(), QEvent::MouseButtonPress, at);
  EXPECT_EQ(mark("D1", qvTreeModel::LocalPlaybackRole), 0);
  ASSERT_EQ(month.count(), 2);
  EXPECT_FALSE(month.at(1).at(1).toBool());
  EXPECT_TRUE(tree.getLocalPlaybackCheckLs().isEmpty());

  QStyleOptionViewItem group = option(row("Depot yard"));
  delegate->initStyleOption(&group, row("Depot yard"));
  EXPECT_FALSE(group.features.testFlag(QStyleOptionViewItem::HasCheckIndicator));
}

}  // namespace
}  // namespace qvtest
