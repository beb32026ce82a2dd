// The groups tab offscreen on the seeded database with both models loaded:
// the tree lists groups only, each level ascending by character code; a
// click fills the channel table with every channel below the group; a
// refresh request refills from the tree's current item; a group-channel
// result ends the waiting dialog; the tree takes no drops; the hover row;
// and a page made before the start-up load builds the tree itself.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "GroupsTestSupport.h"
#include "core/tree/qvTreeNodes.h"
#include "device/SeededModelsTest.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/groups/CheckBoxTableView.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/qvDevTreeView.h"
#include "device/groups/widget_device_group.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace qvtest {
namespace {

// Each test gets a real page shown at a fixed size, whose tree and channel table are looked up by
// object name. The tests drive it with mouse clicks, the page's own signals or events sent
// straight to it, then read the result from the two views or from the inherited tree model behind
// the tree view. The channel table's model is one shared instance that outlives the page, so it
// has to be emptied after each test. The last test stands apart from the fixture and makes its own
// tree model, services and page.
class GroupPageTest : public SeededModelsTest {
 protected:
  void SetUp() override {
    SeededModelsTest::SetUp();
    page = std::make_unique<widget_device_group>();
    page->resize(980, 474);
    page->show();
    // Clicks and row rectangles need a window that is laid out, so the test body is skipped if the
    // page never gets exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    treeView = page->findChild<qvDevTreeView*>(QStringLiteral("m_pTreeView"));
    tableView = page->findChild<CheckBoxTableView*>(QStringLiteral("m_chTableView"));
    ASSERT_TRUE(treeView && tableView);
  }
  void TearDown() override {
    // The page goes first, so its table view is gone when the shared model is emptied; rows left
    // there would show up in the next test.
    page.reset();
    qvDevTableModel::getDevTableModel()->updataChannelInfo({});
  }
  // The index belongs to the model the view shows, not to the tree model behind it, so it fits
  // visualRect() but can't be compared with the tree's own indexes.
  QModelIndex shown(const char* name) { return findRow(*treeView->model(), QString::fromLatin1(name)); }
  void click(const char* name) {
    const QModelIndex index = shown(name);
    ASSERT_TRUE(index.isValid()) << name;
    // A row under a collapsed parent or outside the viewport has no usable rectangle; scrolling to
    // it first lets the click land on nested rows such as "Depot yard".
    treeView->scrollTo(index);
    QTest::mouseClick(treeView->viewport(), Qt::LeftButton, Qt::NoModifier, treeView->visualRect(index).center());
  }
  // Reads column 3, the channel name, and sorts it, so expected lists must be written in ascending
  // order whatever order the table uses.
  QStringList tableNames() {
    QStringList out;
    QAbstractItemModel* model = tableView->model();
    for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, 3).data().toString();
    out.sort();
    return out;
  }

  std::unique_ptr<widget_device_group> page;
  qvDevTreeView* treeView = nullptr;
  CheckBoxTableView* tableView = nullptr;
};

TEST_F(GroupPageTest, TreeListsGroupsAscendingByCharacterCode) {
  for (const char* name : {"alpha", "Beta"}) {
    auto* group = new qvGroupData();
    group->setTreeItemName(QString::fromLatin1(name));
    group->m_parentID = qvTreeModel::kTopGroupId;
    ASSERT_TRUE(tree.addGroup(group, true));
  }
  treeView->expandAll();
  // The first letters have codes B 66, D 68, O 79, T 84 and a 97, so "Beta" leads and "alpha"
  // comes last although it was added first. Two spaces of indent stand for one level.
  EXPECT_EQ(outline(*treeView->model()),
            QStringList({"All", "  Beta", "  Depot", "    Depot yard", "  Other", "  Twenty-three", "  alpha"}))
      << "no channels; a capital B before a small a";
  EXPECT_EQ(page->objectName(), QStringLiteral("widget_device_group"));
  EXPECT_EQ(treeView->width(), 200);
  EXPECT_TRUE(treeView->isHeaderHidden());
  EXPECT_EQ(page->treeProxy()->getRexType(), qvTreeModelProxy::rexGroups);
}

TEST_F(GroupPageTest, ClickingAGroupListsEveryChannelBelowIt) {
  const struct {
    const char* group;
    QStringList channels;
  } cases[] = {
      {"Depot", {"D1", "D2", "Yard"}},  // with its sub-group's channel
      {"Depot yard", {"Yard"}},
      {"Other", {"O1"}},
      {"Twenty-three", {}},
      {"All", {"D1", "D2", "O1", "Yard"}},
  };
  // The order matters: "Twenty-three" is clicked while the table still holds O1, so its empty list
  // shows that old rows are cleared.
  for (const auto& c : cases) {
    click(c.group);
    EXPECT_EQ(tableNames(), c.channels) << c.group;
  }
  // The cells name the group and the device of each channel.
  click("Other");
  // "Other" has a single channel, so row 0 is known to be O1.
  EXPECT_EQ(tableView->model()->index(0, 1).data().toString(), QStringLiteral("Other"));
  EXPECT_EQ(tableView->model()->index(0, 2).data().toString(), QStringLiteral("Other"));
  QHeaderView* header = tableView->horizontalHeader();
  // Row numbers of four digits show whole.
  EXPECT_GT(header->sectionSize(0), tableView->fontMetrics().horizontalAdvance(QStringLiteral("9999")));
  EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(QList<int>({header->sectionSize(1), header->sectionSize(2), header->sectionSize(3)}),
            QList<int>({120, 120, 180}));
}

TEST_F(GroupPageTest, RefreshRequestUsesTheCurrentItemNotTheIndexItCarries) {
  treeView->setCurrentIndex(QModelIndex());
  emit page->updatachnTable(shown("Depot"));
  EXPECT_TRUE(tableNames().isEmpty()) << "no current item: an empty table";
  click("Other");
  // Using the carried index would list D1, D2 and Yard; the current item gives O1 alone.
  emit page->updatachnTable(shown("Depot"));
  EXPECT_EQ(tableNames(), QStringList({"O1"}));
  // A device modified meanwhile shows its new name after the refresh.
  tree.getChForID(13)->setTreeItemName(QStringLiteral("O1 renamed"));
  emit page->updatachnTable(QModelIndex());
  EXPECT_EQ(tableNames(), QStringList({"O1 renamed"}));
}

TEST_F(GroupPageTest, GroupChannelResultEndsTheWaitingDialog) {
  QSignalSpy stop(page.get(), &widget_device_group::StopWaitForDialgRequest);
  QSignalSpy start(page.get(), &widget_device_group::StartWaitForDialgRequest);
  QDataBaseEvent other(EVT_GROUPS_LOADED, 3, true, nullptr);
  // sendEvent() delivers at once and leaves ownership with the caller, so the event can live on
  // the stack and the count can be read straight after.
  QCoreApplication::sendEvent(page.get(), &other);
  EXPECT_EQ(stop.count(), 0) << "other results are not the page's";
  for (bool ok : {true, false}) {
    QDataBaseEvent result(EVT_GROUP_CHANNELS_RESULT, 2, ok, nullptr);
    QCoreApplication::sendEvent(page.get(), &result);
  }
  EXPECT_EQ(stop.count(), 2) << "whatever the operation and its success";
  EXPECT_EQ(start.count(), 0);
}

TEST_F(GroupPageTest, TreeTakesNoDropsAndStartsNoDrags) {
  EXPECT_FALSE(treeView->acceptDrops());
  EXPECT_FALSE(treeView->dragEnabled());
  QMimeData mime;
  mime.setText(QStringLiteral("Depot"));
  const QPoint at = treeView->visualRect(shown("Other")).center();
  QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // Item views receive drag events through their viewport, so the event is sent there and not to
  // the view.
  QCoreApplication::sendEvent(treeView->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_FALSE(tree.m_dropLineIndex.isValid()) << "no drop line";
}

TEST_F(GroupPageTest, HoverRowIsKeptInTheTreeModel) {
  QWidget* viewport = treeView->viewport();
  sendMouse(viewport, QEvent::MouseMove, treeView->visualRect(shown("All")).center(), Qt::NoButton);
  // The expected index comes from the tree model itself, so the view must translate the row it
  // shows before storing it.
  EXPECT_EQ(tree.m_hoverIndex, row("All"));
  EXPECT_TRUE(tree.m_hoverTopGroup);
  sendMouse(viewport, QEvent::MouseMove, treeView->visualRect(shown("Depot")).center(), Qt::NoButton);
  EXPECT_EQ(tree.m_hoverIndex, row("Depot"));
  EXPECT_FALSE(tree.m_hoverTopGroup);
  // Two pixels above the bottom edge lies under the few rows shown, where there is no index to
  // store.
  sendMouse(viewport, QEvent::MouseMove, QPoint(5, viewport->height() - 2), Qt::NoButton);
  EXPECT_FALSE(tree.m_hoverIndex.isValid()) << "below the last row";
  // A row is hovered again first, since the previous step left nothing for the leave event to
  // clear.
  sendMouse(viewport, QEvent::MouseMove, treeView->visualRect(shown("Other")).center(), Qt::NoButton);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(treeView, &leave);
  EXPECT_FALSE(tree.m_hoverIndex.isValid());
}

// Rows are loaded and copied into the model, but the tree is left unbuilt, so only the page's
// constructor can turn isInitialised() true.
TEST(GroupPageEarly, PageMadeBeforeTheTreeIsBuiltBuildsIt) {
  qvTreeModel model;
  ScopedDeviceServices services(&model);
  model.setLoadedRows(sampleGroups(), sampleChannels());
  model.copyGroupData(model.groupMap(), true);
  model.copyChannelData();
  ASSERT_FALSE(model.isInitialised());
  {
    // The inner block destroys the page while the model and the services it uses still exist.
    widget_device_group page;
    EXPECT_TRUE(model.isInitialised());
    auto* view = page.findChild<qvDevTreeView*>(QStringLiteral("m_pTreeView"));
    view->expandAll();
    EXPECT_EQ(outline(*view->model()).mid(0, 3), QStringList({"All", "  Garage", "  Lobby"}));
  }
  // No fixture cleans up here, so the shared table model is emptied by hand.
  qvDevTableModel::getDevTableModel()->updataChannelInfo({});
}

}  // namespace
}  // namespace qvtest
