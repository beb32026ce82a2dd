// The playback page's channel tree over a real group tree model, offscreen
// and shown: double clicks open and close groups (and only groups), a click
// on a channel selects the first window of the grid that shows it, selecting
// a window makes its channel the tree's current row and scrolls to it; and
// the page's own reactions to leaving full screen and to another operator
// logging on.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "device/TreeFixture.h"
#include "device/models/qvTreeModel.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/page/PageFixture.h"
#include "widgets/views/QvTreeView.h"

namespace pbpage {
namespace {

// The sample tree of the device tests (All > Garage, Lobby > Lobby East)
// with the garage grown to 40 channels, so that the lobby's channels lie
// below the tree's visible height while the garage is open.
QList<QVChannelRow> longGarage() {
  QList<QVChannelRow> rows = qvtest::sampleChannels();
  for (int n = 0; n < 40; ++n) {
    QVChannelRow row;
    row.id = 200 + quint64(n);
    row.name = QStringLiteral("Garage cam %1").arg(n, 2, 10, QLatin1Char('0'));
    row.groupId = 7;
    row.deviceId = 107;
    row.no = quint64(n + 1);
    row.streamType = 1;
    rows.append(row);
  }
  return rows;
}

class PageTreeTest : public PageTest {
 protected:
  void SetUp() override {
    qvtest::buildTree(m_tree, qvtest::sampleGroups(), longGarage());
    ServiceRegistry::instance().install<QVTreeModelBase>(std::shared_ptr<qvTreeModel>(&m_tree, [](qvTreeModel*) {}));
    PageTest::SetUp();
    page().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page()));
  }
  void TearDown() override {
    PageTest::TearDown();
    ServiceRegistry::instance().remove<QVTreeModelBase>();
  }

  QvTreeView* tree() { return page().treeView(); }
  // The tree's row of the node with that text.
  QModelIndex row(const char* text) {
    const QModelIndex index = qvtest::findRow(*tree()->model(), QString::fromUtf8(text));
    EXPECT_TRUE(index.isValid()) << text;
    return index;
  }
  // The group model's channel node with that text.
  qvChannelData* node(const char* text) {
    const QModelIndex index = qvtest::findRow(m_tree, QString::fromUtf8(text));
    return qobject_cast<qvChannelData*>(m_tree.objectPointFromIndex(index));
  }
  // The tree lays its rows out and sizes its column to them, as it does
  // after an expansion once the event loop runs.
  void settle(const QModelIndex& index) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree()->visualRect(index).width() > 0; }, 5000))
        << qPrintable(index.data().toString());
  }
  // A double click (or a click) in the middle of a row, as the mouse sends
  // it: press, release, double click, release.
  void doubleClick(const QModelIndex& index) {
    tree()->scrollTo(index);
    settle(index);
    const QPoint at = tree()->visualRect(index).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, {}, at);
  }
  void click(const QModelIndex& index) {
    tree()->scrollTo(index);
    settle(index);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(index).center());
  }
  // The row's middle lies within the tree's visible part.
  bool shown(const QModelIndex& index) { return tree()->viewport()->rect().contains(tree()->visualRect(index).center()); }
  const qvItemData* currentNode() {
    return m_tree.objectPointFromIndex(qobject_cast<QSortFilterProxyModel*>(tree()->model())->mapToSource(tree()->currentIndex()));
  }

  qvTreeModel m_tree;
};

TEST_F(PageTreeTest, ADoubleClickOpensAndClosesAGroupAndLeavesAChannelRowAlone) {
  tree()->collapseAll();
  struct Step {
    const char* text;
    bool groupExpandedAfter;  // the state of the group named below
    const char* group;
  };
  // Each step double-clicks the row of text; the group's state is then read.
  const Step steps[] = {
      {"All", true, "All"},          {"Lobby", true, "Lobby"},         {"Lobby East", true, "Lobby East"},
      {"Desk cam", true, "Lobby East"}, {"Door cam", true, "Lobby"},    {"Lobby East", false, "Lobby East"},
      {"Lobby", false, "Lobby"},     {"Lobby", true, "Lobby"},         {"All", false, "All"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "double click on " << s.text);
    doubleClick(row(s.text));
    EXPECT_EQ(tree()->isExpanded(row(s.group)), s.groupExpandedAfter) << s.group;
  }
  // An invalid index changes nothing.
  tree()->expandAll();
  emit tree()->doubleClicked(QModelIndex());
  EXPECT_TRUE(tree()->isExpanded(row("All")));
}

TEST_F(PageTreeTest, AClickOnAChannelSelectsTheFirstWindowOfTheGridThatShowsIt) {
  page().SetScreenLayout(10);
  at(1)->setChannel(node("Door cam"));
  at(3)->setChannel(node("Door cam"));
  at(6)->setChannel(node("Desk cam"));
  tree()->expandAll();
  struct Case {
    const char* text;
    int selectedBefore;
    int selectedAfter;  // list position
  };
  const Case cases[] = {
      {"Door cam", 0, 1},  // the first of two
      {"Desk cam", 0, 6},  {"Hall cam", 4, 4},  // no window shows it
      {"Lobby", 6, 6},     // a group row selects nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.selectedBefore)->setSelected(true);
    click(row(c.text));
    EXPECT_EQ(page().currentWindow(), at(c.selectedAfter));
  }
  // After a swap the grid's order decides, not the window indexes.
  page().changeFramPositionRsp(at(3), at(1));
  ASSERT_EQ(at(1)->getWndIndex(), 3);
  at(0)->setSelected(true);
  click(row("Door cam"));
  EXPECT_EQ(page().currentWindow(), at(1));
  EXPECT_EQ(page().currentWindow()->getWndIndex(), 3);
  // A window that the layout does not show is selected all the same.
  page().SetScreenLayout(1);
  at(5)->setChannel(node("Gate cam"));
  click(row("Gate cam"));
  EXPECT_EQ(page().currentWindow(), at(5));
}

TEST_F(PageTreeTest, SelectingAWindowMakesItsChannelTheCurrentRowOpensItsGroupsAndScrollsToIt) {
  tree()->collapseAll();
  tree()->expand(row("All"));
  tree()->expand(row("Garage"));
  tree()->scrollToTop();
  at(2)->setChannel(node("Desk cam"));
  at(1)->setChannel(node("Garage cam 00"));
  tree()->setCurrentIndex(row("Garage cam 00"));

  at(2)->setSelected(true);
  EXPECT_EQ(currentNode(), node("Desk cam"));
  EXPECT_TRUE(tree()->isExpanded(row("Lobby")));
  EXPECT_TRUE(tree()->isExpanded(row("Lobby East")));
  const QModelIndexList selected = tree()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first(), row("Desk cam"));
  EXPECT_TRUE(shown(row("Desk cam"))) << "scrolled to it";

  // The tree follows the next selection too.
  at(1)->setSelected(true);
  EXPECT_EQ(currentNode(), node("Garage cam 00"));
  EXPECT_TRUE(shown(row("Garage cam 00")));
}

TEST_F(PageTreeTest, AWindowWithoutAChannelOfTheTreeLeavesTheTreeAsItIs) {
  tree()->expandAll();
  at(3)->setChannel(channel(pbwindow::kDevice, 0));  // a node of no tree
  struct Case {
    int window;
  };
  for (const Case c : {Case{2}, Case{3}}) {  // window 2 has no channel
    SCOPED_TRACE(c.window);
    tree()->setCurrentIndex(row("Hall cam"));
    at(c.window)->setSelected(true);
    ASSERT_EQ(page().currentWindow(), at(c.window));
    EXPECT_EQ(currentNode(), node("Hall cam"));
  }
}

TEST_F(PageTreeTest, EscapeInFullScreenBringsTheGridBackIntoThePage) {
  auto* stack = page().findChild<QStackedWidget*>(QStringLiteral("m_pVideosStackedWidget"));
  ASSERT_NE(stack, nullptr);
  page().FullScreen();
  ASSERT_TRUE(page().isFullScreen());
  EXPECT_NE(page().grid()->parentWidget(), stack);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(page().grid(), &escape);
  EXPECT_TRUE(escape.isAccepted());
  EXPECT_FALSE(page().isFullScreen());
  EXPECT_EQ(page().grid()->parentWidget(), stack);
  EXPECT_EQ(stack->currentWidget(), page().grid());
}

}  // namespace

// Another operator logging on: the users' model announces it.
class UserChangeSource : public QObject {
  Q_OBJECT
 signals:
  void curUserChangeSingal();
};

namespace {

class PageUserChangeTest : public PageTest {
 protected:
  void SetUp() override {
    ServiceRegistry::instance().installObject<QVAccountModelApi>(m_users);
    PageTest::SetUp();
  }
  void TearDown() override {
    PageTest::TearDown();
    ServiceRegistry::instance().remove<QVAccountModelApi>();
  }
  std::shared_ptr<UserChangeSource> m_users = std::make_shared<UserChangeSource>();
};

TEST_F(PageUserChangeTest, AnotherOperatorLoggingOnStopsEveryWindow) {
  for (quint64 no = 0; no < 3; ++no) check(pbwindow::kDevice, no);
  searchAndAnswer();
  page().playAll();
  ASSERT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 3);
  emit m_users->curUserChangeSingal();
  EXPECT_EQ(dev().openCount(QStringLiteral("startRemotePlay")), 0);
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(at(n)->m_bPlaying) << n;
}

}  // namespace
}  // namespace pbpage

#include "page_tree_test.moc"
