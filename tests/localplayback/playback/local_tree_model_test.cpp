// The local playback tree without a view: the copy of the groups that
// record locally (which groups, in which order, with which channels and
// data; once), its index arithmetic and roles as tables, the ticks with
// their month-search requests and the limit of the windows (notice 285),
// and a group taken out with its ticks.
#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QSignalSpy>
#include <memory>

#include "core/TreeStandIn.h"
#include "core/services/QVTextSource.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/ScopedRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "localplayback/playback/qvLocalTreeModel.h"
#include "settings/GlobalArg.h"

namespace qvtest {
namespace {

// Exercises qvLocalTreeModel on a small group tree built by hand. SetUp publishes that tree and a
// notice recorder through the registry and fills the tree through group() and channel(). A test
// then calls setupModelData(), which copies what it needs, so a group added to the tree must exist
// before that call. Results are read back through names(), channelIndex() and node(), which go
// through the model's own indexes. Ticks go in through setData() and are checked in the tick list,
// the request signal and the recorded notices.
class LocalTreeModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each text becomes "T" and its number, so a test can tell which notice was raised without
    // real wording: notice 285 arrives as "T285".
    setTextLookup([](int id) { return QStringLiteral("T%1").arg(id); });
    *GlobalArg::supportPlayBackWnd() = 16;
    // The model is a member and already constructed here, so it has to find the tree and the
    // notices when it is used, not in its constructor.
    registry.install<QVTreeModelBase>(tree);
    registry.install<QVNoticeApi>(notices);
    // All (top) [Top cam, marked] > Yard 10 [Y1 marked], Gate 20 [G1, G2],
    // Depot 30 [D1 marked, D2, Depot yard 31 [DY1 marked]].
    qvGroupData* top = group(1, "All", nullptr);
    // The top group holds a marked channel of its own, so its absence from the copied rows cannot
    // be put down to having nothing marked.
    top->setTreeItemType(qvItemData::TopGroupItem);
    channel(top, 100, "Top cam", true);
    channel(group(10, "Yard", top), 101, "Y1", true);
    qvGroupData* gate = group(20, "Gate", top);
    channel(gate, 201, "G1", false);
    channel(gate, 202, "G2", false);
    qvGroupData* depot = group(30, "Depot", top);
    channel(depot, 301, "D1", true);
    channel(depot, 302, "D2", false);
    channel(group(31, "Depot yard", depot), 311, "DY1", true);
  }
  // Builds a node, hangs it below its parent group and enters it in the group map under its ID.
  // The QObject parent, either the group above or holder, owns the node, so nothing here is
  // deleted by hand.
  qvGroupData* group(quint64 id, const char* name, qvGroupData* above) {
    auto* node = new qvGroupData(above ? static_cast<QObject*>(above) : &holder);
    node->m_ID = id;
    node->setTreeItemName(QString::fromLatin1(name));
    node->m_text2 = QStringLiteral("second %1").arg(id);
    if (above) above->appendChild(node);
    tree->groupMap().insert(id, node);
    return node;
  }
  // Channels hang below their group and are not entered in the group map. Their group ID is taken
  // from the parent, so the two cannot disagree.
  qvChannelData* channel(qvGroupData* above, quint64 id, const char* name, bool marked) {
    auto* node = new qvChannelData(above);
    node->m_ID = id;
    node->m_groupID = above->m_ID;
    node->m_deviceID = 5;
    node->setTreeItemName(QString::fromLatin1(name));
    node->m_text3 = QStringLiteral("third %1").arg(id);
    // This field is the mark: 4 stands for a channel that records locally, -1 for one that does
    // not. Gate has two channels at -1 and is therefore left out of the copy.
    node->m_localRecordStrategyID = marked ? 4 : -1;
    above->appendChild(node);
    return node;
  }
  // Reads the display texts of column 0 in row order. The default invalid parent lists the top
  // level.
  QStringList names(const QModelIndex& parent = QModelIndex()) const {
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r) out << model.index(r, 0, parent).data().toString();
    return out;
  }
  QModelIndex channelIndex(int groupRow, int row) const { return model.index(row, 0, model.index(groupRow, 0)); }
  // The model keeps the node's pointer in the index. An invalid index gives null, so callers pass
  // indexes they know to exist.
  qvItemData* node(const QModelIndex& index) const { return static_cast<qvItemData*>(index.internalPointer()); }

  // Members are destroyed in reverse order: the model goes first, then the registry and the
  // services, and last this owner with the original nodes. Moving it below the model would free
  // the originals while the model still lives.
  QObject holder;
  std::shared_ptr<TreeStandIn> tree = std::make_shared<TreeStandIn>();
  std::shared_ptr<NoticeRecorder> notices = std::make_shared<NoticeRecorder>();
  ScopedRegistry registry;
  qvLocalTreeModel model;
};

TEST_F(LocalTreeModelTest, CopiesTheGroupsThatRecordLocallyOnce) {
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.setupModelData();
  // In ID order, flat under the root: no top group, no group without a
  // marked channel; a copied group keeps all its channels and no subgroup.
  EXPECT_EQ(names(), (QStringList{"Yard", "Depot", "Depot yard"}));
  EXPECT_EQ(names(model.index(0, 0)), QStringList{"Y1"});
  EXPECT_EQ(names(model.index(1, 0)), (QStringList{"D1", "D2"}));
  EXPECT_EQ(names(model.index(2, 0)), QStringList{"DY1"});
  // One insertion per copied group; the channels come with their group and are not announced
  // separately.
  EXPECT_EQ(inserted.size(), 3);
  model.setupModelData();
  EXPECT_EQ(model.rowCount(), 3) << "a second run adds nothing";
  EXPECT_EQ(inserted.size(), 3);

  // The copies are nodes of their own with the originals' identity and texts.
  qvItemData* depot = node(model.index(1, 0));
  EXPECT_NE(depot, tree->groupMap().value(30));
  EXPECT_EQ(depot->m_ID, 30u);
  EXPECT_EQ(depot->m_text2, "second 30");
  // Three children are D1, D2 and the subgroup Depot yard: copying took no node out of the
  // original.
  EXPECT_EQ(tree->groupMap().value(30)->childCount(), 3) << "the group tree is left as it was";
  auto* d2 = qobject_cast<qvChannelData*>(node(channelIndex(1, 1)));
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d2->m_ID, 302u);
  EXPECT_EQ(d2->m_groupID, 30u);
  EXPECT_EQ(d2->m_deviceID, 5u);
  EXPECT_EQ(d2->m_text3, "third 302");
  // The copied channel belongs to the copied group, not to the original one.
  EXPECT_EQ(d2->parent(), depot);
}

TEST_F(LocalTreeModelTest, IndexesAndRoles) {
  model.setupModelData();
  const QModelIndex depot = model.index(1, 0);
  const QModelIndex d1 = channelIndex(1, 0);
  // Indexes: one column, parents by the stored index, nothing off the tree.
  struct Place {
    const char* what;
    QModelIndex index;
    bool valid;
  };
  // The three copied groups fill rows 0 to 2, so row 3 is the first one past the end.
  const Place places[] = {
      {"group", depot, true},           {"channel", d1, true},
      {"row past the end", model.index(3, 0), false},
      {"second column", model.index(0, 1), false},
      {"below a channel", model.index(0, 0, d1), false},
  };
  for (const Place& p : places) EXPECT_EQ(p.index.isValid(), p.valid) << p.what;
  EXPECT_EQ(model.parent(d1), depot);
  EXPECT_EQ(node(d1)->getModelIndex(), d1) << "each node keeps its index";
  EXPECT_FALSE(model.parent(depot).isValid());
  EXPECT_FALSE(model.parent(QModelIndex()).isValid());
  EXPECT_EQ(model.rowCount(depot), 2);
  EXPECT_EQ(model.columnCount(), 1);
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());

  // Roles of a group and of a channel.
  struct Role {
    int role;
    QVariant group;
    QVariant channel;
  };
  // A channel has a check state from the start, 0 for unticked. A group answers with an invalid
  // value, so a view draws no box for it.
  const Role roles[] = {
      {Qt::DisplayRole, "Depot", "D1"},
      {Qt::ToolTipRole, "Depot", "D1"},
      {Qt::CheckStateRole, QVariant(), 0},
      {Qt::EditRole, QVariant(), QVariant()},
      {Qt::UserRole, QVariant(), QVariant()},
  };
  for (const Role& r : roles) {
    EXPECT_EQ(depot.data(r.role), r.group) << r.role;
    EXPECT_EQ(d1.data(r.role), r.channel) << r.role;
  }
  // Icons cannot be compared for equality, so the type held in the variant is checked instead.
  EXPECT_EQ(depot.data(Qt::DecorationRole).userType(), qMetaTypeId<QIcon>());
  EXPECT_EQ(d1.data(Qt::ForegroundRole).userType(), qMetaTypeId<QColor>());
  EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
  const int checkable = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  EXPECT_EQ(int(model.flags(depot)), checkable);
  EXPECT_EQ(int(model.flags(d1)), checkable);
  EXPECT_EQ(int(model.flags(QModelIndex())), 0);
}

TEST_F(LocalTreeModelTest, TicksAskForTheMonthSearchAndKeepTheirList) {
  model.setupModelData();
  const QModelIndex d1 = channelIndex(1, 0);
  const QModelIndex d2 = channelIndex(1, 1);
  const QModelIndex y1 = channelIndex(0, 0);
  // The signal's arguments are kept in typed pairs, so the node can be compared as a pointer.
  QList<QPair<qvItemData*, bool>> requests;
  QObject::connect(&model, &qvLocalTreeModel::localPbMonthSearchReq,
                   [&requests](qvItemData* n, bool ticked) { requests << qMakePair(n, ticked); });
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  struct Step {
    const char* what;
    QModelIndex index;
    int value;
    QList<qvItemData*> list;
    bool request;  // the request's tick (every step asks one)
    int field;
  };
  // The steps build on each other, so their order matters: the list goes from D1 to D1 and Y1,
  // stays so for two steps, and ends with Y1 alone. Just the value 2 counts as a tick; 1 and 0
  // both ask with false, yet the value itself is stored.
  const Step steps[] = {
      {"tick D1", d1, 2, {node(d1)}, true, 2},
      {"tick Y1 (any role)", y1, 2, {node(d1), node(y1)}, true, 2},
      {"tick D1 again: listed once", d1, 2, {node(d1), node(y1)}, true, 2},
      {"untick D2, never ticked: asked and stored", d2, 0, {node(d1), node(y1)}, false, 0},
      {"partly (1) unticks D1", d1, 1, {node(y1)}, false, 1},
  };
  for (const Step& s : steps) {
    const int before = requests.size();
    // setData() returns false even when it stored the value, so the effect has to be read from the
    // list, the request and the signal. Y1 is set under the edit role to show that the role makes
    // no difference.
    EXPECT_FALSE(model.setData(s.index, s.value, s.index == y1 ? Qt::EditRole : Qt::CheckStateRole)) << s.what;
    EXPECT_EQ(model.getChkItemLs(), s.list) << s.what;
    ASSERT_EQ(requests.size(), before + 1) << s.what;
    EXPECT_EQ(requests.last().first, node(s.index)) << s.what;
    EXPECT_EQ(requests.last().second, s.request) << s.what;
    EXPECT_EQ(s.index.data(Qt::CheckStateRole).toInt(), s.field) << s.what;
    EXPECT_EQ(changed.last().at(0).toModelIndex(), s.index) << s.what;
  }
  EXPECT_TRUE(notices->texts.isEmpty());
  EXPECT_FALSE(model.setData(QModelIndex(), 2, Qt::CheckStateRole));
}

TEST_F(LocalTreeModelTest, NoMoreTicksThanWindows) {
  qvGroupData* big = group(40, "Big", tree->groupMap().value(1));
  for (int n = 0; n < 17; ++n) channel(big, 400 + quint64(n), "B", true);
  model.setupModelData();
  // Group 40 sorts after 10, 30 and 31, which puts it in row 3.
  const QModelIndex bigRow = model.index(3, 0);
  ASSERT_EQ(model.rowCount(bigRow), 17);
  for (int n = 0; n < 16; ++n) model.setData(model.index(n, 0, bigRow), 2, Qt::CheckStateRole);
  ASSERT_EQ(model.getChkItemLs().size(), 16);
  // Created after the sixteen accepted ticks, so it counts just what the refused seventeenth would
  // send.
  QSignalSpy requests(&model, &qvLocalTreeModel::localPbMonthSearchReq);
  const QModelIndex seventeenth = model.index(16, 0, bigRow);
  EXPECT_FALSE(model.setData(seventeenth, 2, Qt::CheckStateRole));
  EXPECT_EQ(notices->texts, QStringList{"T285"});
  EXPECT_EQ(seventeenth.data(Qt::CheckStateRole).toInt(), 0);
  EXPECT_EQ(model.getChkItemLs().size(), 16);
  EXPECT_EQ(requests.size(), 0);
  // One unticked makes room again.
  model.setData(model.index(0, 0, bigRow), 0, Qt::CheckStateRole);
  // Fifteen ticks are left after the untick, so this one is the sixteenth again and goes to the
  // end of the list.
  model.setData(seventeenth, 2, Qt::CheckStateRole);
  EXPECT_EQ(model.getChkItemLs().last(), node(seventeenth));
}

TEST_F(LocalTreeModelTest, AGroupTakenOutTakesItsTicks) {
  model.setupModelData();
  model.setData(channelIndex(1, 1), 2, Qt::CheckStateRole);  // D2
  model.setData(channelIndex(0, 0), 2, Qt::CheckStateRole);  // Y1
  // Taken before the removal, because the model reset makes the earlier indexes useless while the
  // node of the remaining group lives on.
  qvItemData* y1 = node(channelIndex(0, 0));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  model.delGroupData(99);
  EXPECT_EQ(resets.size(), 0) << "no such group: nothing";
  model.delGroupData(30);
  EXPECT_EQ(resets.size(), 1);
  // Depot yard was a subgroup of Depot in the original tree but is a row of its own here, so it
  // survives.
  EXPECT_EQ(names(), (QStringList{"Yard", "Depot yard"}));
  EXPECT_EQ(model.getChkItemLs(), QList<qvItemData*>{y1});
  // Another group appended by hand.
  model.addChildItem(tree->groupMap().value(20));
  // addChildItem() does not look for a mark and does not sort: Gate has no marked channel, and its
  // ID 20 still lands behind 31.
  EXPECT_EQ(names(), (QStringList{"Yard", "Depot yard", "Gate"}));
  EXPECT_EQ(names(model.index(2, 0)), (QStringList{"G1", "G2"}));
}

}  // namespace
}  // namespace qvtest
