// Drags of the device trees: what a drag carries (a kind and an ID, never an
// address), that a drop site resolves only this program's own drags whose
// node still lives, and that drops from another program (records made by a
// separate process from live and deleted addresses) or of a node deleted
// since the drag began are refused without touching memory. Run in the
// AddressSanitizer build too, where any such touch fails the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QSortFilterProxyModel>

#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTreeModel.h"
#include "device/TreeFixture.h"
#include "previewextras/tasks/CruiseTaskTree.h"
#include "support/BuildPaths.h"
#include "widgets/views/MimeData.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/TreeDragRecords.h"
#include "widgets/WidgetTestServices.h"

namespace {

// A drop site as the playback windows and live-view cells are: it takes a
// drop only when the drag resolves to a live node (or index) of its own.
class DropSite : public QWidget {
 public:
  DropSite() { setAcceptDrops(true); }
  qvItemData* node = nullptr;
  QModelIndex index;
  int drops = 0;

 protected:
  void dropEvent(QDropEvent* event) override {
    ++drops;
    int kind = 0;
    node = dragedIndexNode(event->mimeData(), &kind);
    index = groupTreeDragIndex(event->mimeData());
    if (node || index.isValid())
      event->acceptProposedAction();
    else
      event->ignore();
  }
};

// Hands the site a drop as Qt hands it to the drag's current target.
bool dropOn(DropSite& site, QMimeData* mime) {
  QDropEvent drop(QPointF(5, 5), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject&>(site).event(&drop);
  return drop.isAccepted();
}

QString address(const void* pointer) { return QStringLiteral("0x%1").arg(quintptr(pointer), 0, 16); }

// A record made by the peer program.
QByteArray peerRecord(const QStringList& args) {
  QProcess peer;
  peer.start(QString::fromUtf8(qvtest::BuildPath("QV_TREE_DRAG_PEER")), args);
  if (!peer.waitForFinished(30000) || peer.exitCode() != 0) return {};
  return QByteArray::fromHex(peer.readAllStandardOutput().trimmed());
}

class TreeDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    qvtest::buildFilteredTree(model, proxy);
  }
  QModelIndex find(const QString& text) { return qvtest::findRow(proxy, text); }
  qvItemData* node(const QString& text) { return model.objectPointFromIndex(proxy.mapToSource(find(text))); }

  // Presses on the row and moves by distance with the left button held;
  // returns the data of the drag that started, or null. (The offscreen
  // platform ends a drag at once; its data lives until events run.)
  template <class View>
  const QMimeData* dragFrom(View& view, const QModelIndex& row, int distance) {
    view.expandAll();
    view.resize(400, 400);
    view.show();
    const QPoint start = view.visualRect(row).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, view.viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    const QPoint end = start + QPoint(distance, 0);
    QMouseEvent move(QEvent::MouseMove, end, view.viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, view.viewport()->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &release);
    const QList<QDrag*> drags = view.template findChildren<QDrag*>();
    return drags.isEmpty() ? nullptr : drags.last()->mimeData();
  }

  qvTreeModel model;
  qvTreeModelProxy proxy{true};
};

TEST_F(TreeDrag, RecordsHoldKindsAndIdsOnly) {
  const QByteArray record = dragedIndexRecord(3, 21);
  EXPECT_EQ(record.toHex(), QByteArray("00000003" "0000000000000015"));
  int kind = 0;
  qint64 id = 0;
  ASSERT_TRUE(readDragedIndexRecord(record, &kind, &id));
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(id, 21);
  EXPECT_FALSE(readDragedIndexRecord(record.left(11), &kind, &id));
  EXPECT_FALSE(readDragedIndexRecord(record + "x", &kind, &id));
  const QByteArray index = groupTreeRecord(2, 0, 3, 23);
  EXPECT_EQ(index.toHex(), QByteArray("00000002" "00000000" "00000003" "0000000000000017"));
  int row = -1, column = -1, type = 0;
  ASSERT_TRUE(readGroupTreeRecord(index, &row, &column, &type, &id));
  EXPECT_EQ(QList<qint64>({row, column, type, id}), QList<qint64>({2, 0, 3, 23}));
  EXPECT_FALSE(readGroupTreeRecord(index.left(19), &row, &column, &type, &id));
}

TEST_F(TreeDrag, ChannelDragsThroughTheFilterProxy) {
  QvTreeView view;
  view.setModel(&proxy);
  view.setProxyModel(&proxy);
  view.setChannelDragEnabled(true);
  const int far = QApplication::startDragDistance();

  EXPECT_EQ(dragFrom(view, find(QStringLiteral("Door cam")), far - 1), nullptr) << "shorter than the drag distance";
  EXPECT_EQ(dragFrom(view, find(QStringLiteral("All")), far), nullptr) << "group drags are off";
  EXPECT_EQ(dragFrom(view, find(QStringLiteral("Lobby")), far), nullptr) << "device drags are off";

  const QMimeData* mime = dragFrom(view, find(QStringLiteral("Door cam")), far);
  ASSERT_TRUE(mime);
  ASSERT_TRUE(mime->hasFormat(QString::fromLatin1(kDragedIndexFormat)));
  int kind = 0;
  qint64 id = 0;
  ASSERT_TRUE(readDragedIndexRecord(mime->data(QString::fromLatin1(kDragedIndexFormat)), &kind, &id));
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(id, 20) << "the channel's TGroupChannel ID";
  int resolvedKind = 0;
  EXPECT_EQ(dragedIndexNode(mime, &resolvedKind), node(QStringLiteral("Door cam")));
  EXPECT_EQ(resolvedKind, 3);

  view.setGroupDragEnabled(true);
  view.setDeviceDragEnabled(true);
  const QMimeData* group = dragFrom(view, find(QStringLiteral("All")), far);
  ASSERT_TRUE(group);
  EXPECT_EQ(dragedIndexNode(group, &kind), node(QStringLiteral("All")));
  EXPECT_EQ(kind, 1);
  const QMimeData* device = dragFrom(view, find(QStringLiteral("Lobby")), far);
  ASSERT_TRUE(device);
  EXPECT_EQ(dragedIndexNode(device, &kind), node(QStringLiteral("Lobby")));
  EXPECT_EQ(kind, 2);
}

TEST_F(TreeDrag, ADeletedNodeIsRefused) {
  QvTreeView view;
  view.setModel(&proxy);
  view.setProxyModel(&proxy);
  view.setChannelDragEnabled(true);
  DropSite site;
  QMimeData* mime = const_cast<QMimeData*>(dragFrom(view, find(QStringLiteral("Gate cam")), 40));
  ASSERT_TRUE(mime);
  EXPECT_TRUE(dropOn(site, mime));
  EXPECT_EQ(site.node, node(QStringLiteral("Gate cam")));

  // The channel's device goes while the drag is under way.
  QList<quint64> gone;
  model.delChnByDevID(107, gone);
  ASSERT_FALSE(find(QStringLiteral("Gate cam")).isValid());
  EXPECT_FALSE(dropOn(site, mime));
  EXPECT_EQ(site.node, nullptr);
  EXPECT_EQ(site.drops, 2);
}

TEST_F(TreeDrag, DropsFromAnotherProgramAreRefused) {
  qvItemData* live = node(QStringLiteral("Door cam"));
  ASSERT_TRUE(live);
  const QModelIndex liveIndex = proxy.mapToSource(find(QStringLiteral("Door cam")));
  auto* doomed = new qvChannelData();
  const QString deadAddress = address(doomed);
  delete doomed;

  DropSite site;
  struct Case {
    const char* label;
    QStringList args;
    const char* format;
  };
  const Case cases[] = {
      {"the address of a live node", {"draged", "3", address(live)}, kDragedIndexFormat},
      {"the address of a deleted node", {"draged", "3", deadAddress}, kDragedIndexFormat},
      {"a node's ID", {"draged", "3", "20"}, kDragedIndexFormat},
      {"a live index", {"grouptree", QString::number(liveIndex.row()), "0", address(live), address(&model)},
       kGroupTreeDragFormat},
      {"an index of a deleted node", {"grouptree", "0", "0", deadAddress, address(&model)}, kGroupTreeDragFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QByteArray record = peerRecord(c.args);
    ASSERT_FALSE(record.isEmpty()) << "the peer program ran";
    // What Qt hands a drop site for another program's drag: its own mime
    // data with the bytes that program wrote.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(c.format), record);
    EXPECT_FALSE(dropOn(site, &foreign));
    EXPECT_EQ(site.node, nullptr);
    EXPECT_FALSE(site.index.isValid());
  }
  EXPECT_EQ(site.drops, 5);
}

TEST_F(TreeDrag, OwnDataThatDoesNotMatchIsRefused) {
  qvItemData* door = node(QStringLiteral("Door cam"));
  std::unique_ptr<QMimeData> mime(makeDragedIndexData(3, door));
  EXPECT_EQ(dragedIndexNode(mime.get()), door);
  mime->setData(QString::fromLatin1(kDragedIndexFormat), dragedIndexRecord(3, 21));
  EXPECT_EQ(dragedIndexNode(mime.get()), nullptr) << "another ID than the node's";
  mime->setData(QString::fromLatin1(kDragedIndexFormat), dragedIndexRecord(2, 20));
  EXPECT_EQ(dragedIndexNode(mime.get()), nullptr) << "another kind";
  mime->setData(QString::fromLatin1(kDragedIndexFormat), QByteArray("\x00\x00", 2));
  EXPECT_EQ(dragedIndexNode(mime.get()), nullptr) << "a short record";
  EXPECT_EQ(dragedIndexNode(nullptr), nullptr);
  EXPECT_FALSE(groupTreeDragIndex(nullptr).isValid());
}

TEST_F(TreeDrag, CruiseTreeDragsAnIndexOfTheGroupModel) {
  CruiseTaskTree tree;
  tree.setModel(&proxy);
  DropSite site;
  EXPECT_EQ(dragFrom(tree, find(QStringLiteral("Hall cam")), 40), nullptr) << "no proxy set: no drag";
  tree.setProxyModel(&proxy);

  QMimeData* mime = const_cast<QMimeData*>(dragFrom(tree, find(QStringLiteral("Hall cam")), 40));
  ASSERT_TRUE(mime);
  ASSERT_TRUE(mime->hasFormat(QString::fromLatin1(kGroupTreeDragFormat)));
  int row = 0, column = 0, type = 0;
  qint64 id = 0;
  ASSERT_TRUE(readGroupTreeRecord(mime->data(QString::fromLatin1(kGroupTreeDragFormat)), &row, &column, &type, &id));
  EXPECT_EQ(type, qvItemData::ChannelItem);
  EXPECT_EQ(id, 21);
  EXPECT_TRUE(dropOn(site, mime));
  EXPECT_EQ(site.index, proxy.mapToSource(find(QStringLiteral("Hall cam"))));
  EXPECT_EQ(site.index.model(), &model) << "an index of the group tree model, not of the proxy";

  // A group drags with its picture, the top group (item type 1) without.
  const auto* groupDrag = dragFrom(tree, find(QStringLiteral("Lobby")), 40);
  ASSERT_TRUE(groupDrag);
  EXPECT_FALSE(tree.findChildren<QDrag*>().last()->pixmap().isNull());
  ASSERT_TRUE(dragFrom(tree, find(QStringLiteral("All")), 40));
  EXPECT_TRUE(tree.findChildren<QDrag*>().last()->pixmap().isNull());

  // The node goes: the drop is refused.
  QList<quint64> gone;
  model.delChnByDevID(105, gone);
  EXPECT_FALSE(dropOn(site, mime));
  EXPECT_FALSE(site.index.isValid());
}

}  // namespace
