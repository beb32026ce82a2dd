// The group tree's roles, flags and lookups, the device-channel list, and
// its editing on a real database: moves, channel counts, group walks and
// deletes that touch the tree only once the rows are gone.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "device/SeededModelsTest.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvgroupChTable.h"
#include "support/qt/SqliteShell.h"

namespace {

// Two spaces of indent stand for one level. The tests use fixed IDs for these names: Depot is
// group 2, Depot yard group 4, and D1, D2 and O1 are channels 10, 11 and 13.
const QStringList kSeedOutline = {"All", "  Depot", "    Depot yard", "      Yard", "    D1", "    D2",
                                  "  Other", "    O1", "  Twenty-three"};

class TreeEdit : public qvtest::SeededModelsTest {
 protected:
  void SetUp() override {
    SeededModelsTest::SetUp();
    ASSERT_EQ(qvtest::outline(tree), kSeedOutline);
  }
  QStringList childrenOf(const char* text) {
    QStringList out;
    // A name that is not in the tree gives an invalid index, and the loop then lists the top-level
    // rows, so a misspelt name yields "All" and not an empty list.
    const QModelIndex parent = row(text);
    for (int r = 0; r < tree.rowCount(parent); ++r) out << tree.index(r, 0, parent).data().toString();
    return out;
  }
};

TEST_F(TreeEdit, RolesAndFlags) {
  const QModelIndex top = tree.index(0, 0);
  const QModelIndex depot = row("Depot");
  const QModelIndex d1 = row("D1");
  const QString noBox = QStringLiteral("UnShowCheckBox");
  struct Case {
    QModelIndex index;
    int role;
    QVariant expected;
  };
  // Several roles answer 0 for one kind of node and the UnShowCheckBox text for another: 359 gives
  // 0 for the channel D1 but the text for Depot, and 361 gives 0 for Depot but the text for the
  // top group. An unknown role such as 1234 and a second column answer an invalid QVariant.
  const Case cases[] = {
      {d1, 359, 0},           {depot, 359, noBox}, {top, 361, noBox},       {depot, 361, 0},
      {top, 362, noBox},      {d1, 362, 0},        {top, 363, 0},           {top, 364, QVariant()},
      {top, 365, 0},          {depot, 366, noBox}, {d1, 369, 0},            {depot, 369, noBox},
      {d1, 357, QVariant()},  {top, 1234, QVariant()},
      {tree.index(0, 1, QModelIndex()), 0, QVariant()},
  };
  for (const Case& c : cases) EXPECT_EQ(tree.data(c.index, c.role), c.expected) << "role " << c.role;
  EXPECT_EQ(tree.data(QModelIndex(), 0), QVariant());
  // Role 357 answers from these two fields: D1, the index held in m_dropLineIndex, turns from
  // invalid to true, while D2 stays invalid.
  tree.m_dropLineIndex = d1;
  tree.m_dropLineTop = true;
  EXPECT_EQ(tree.data(d1, 357), QVariant(true));
  EXPECT_EQ(tree.data(row("D2"), 357), QVariant());
  // 61 is 1 + 4 + 8 + 16 + 32: selectable, drag, drop, checkable and enabled. Editable, 2, is left
  // out.
  EXPECT_EQ(int(tree.flags(d1)), 61);
  tree.SetItemDisable(true);
  EXPECT_EQ(int(tree.flags(d1)), 0);
  tree.SetItemDisable(false);
  EXPECT_EQ(tree.objectTypeFromIndex(top), 1);
  EXPECT_EQ(tree.objectTypeFromIndex(QModelIndex()), 4);
}

TEST_F(TreeEdit, LookupsAndGroupWalks) {
  QList<qvChannelData*> out;
  // -1 matches every channel number, so Yard in the subgroup counts too; with number 1 only D2
  // fits.
  tree.getChsForDev(3, out, -1);
  EXPECT_EQ(out.size(), 3);
  out.clear();
  tree.getChsForDev(3, out, 1);
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0]->m_ID, 11u);
  // The walk goes down into subgroups and lists Yard ahead of D1 and D2. For Yard, m_text2 names
  // its own group and m_text3 the one above.
  const QList<qvChannelData*> below = tree.getAllChannel(tree.getGroupByGrpID(2));
  ASSERT_EQ(below.size(), 3);
  EXPECT_EQ(below[0]->m_text2, QStringLiteral("Depot yard"));
  EXPECT_EQ(below[0]->m_text3, QStringLiteral("Depot"));

  // The walk collects into a set kept by the tree, so it is emptied first; the result holds the
  // starting group as well as the one below it.
  tree.groupIdSet().clear();
  tree.getAllGroupID(2);
  EXPECT_EQ(tree.groupIdSet().keys(), (QList<quint64>{2, 4}));
  // A loop of parents (a damaged file) ends the walk.
  tree.getGroupByGrpID(2)->m_parentID = 4;
  // Depot yard, 4, lies below Depot, 2, so the new parent closes the circle 2, 4, 2. The set is
  // emptied again because IDs left by the first walk would let the check pass without a second
  // one.
  tree.groupIdSet().clear();
  tree.getAllGroupID(2);
  EXPECT_EQ(tree.groupIdSet().keys(), (QList<quint64>{2, 4}));
  tree.getGroupByGrpID(2)->m_parentID = 1;
}

TEST_F(TreeEdit, DeviceChannelListIsBuiltOncePerDevice) {
  // Device nodes stand beside the top group: 1 + 2 = 3 rows. Two of the three list entries belong
  // to device 3, so Synctogroup(3) later leaves 2 rows and 1 entry.
  tree.initDeviceModel();
  EXPECT_EQ(tree.rowCount(), 3) << "the top group and two device nodes";
  EXPECT_EQ(tree.deviceChannelList().size(), 3);
  tree.initDeviceModel();
  EXPECT_EQ(tree.rowCount(), 3);
  QList<qvChannelData*> out;
  tree.getChsForRealDev(3, out, 1);
  ASSERT_EQ(out.size(), 1);
  // The channels in this list carry ID 0, so they are found by device and number and not by ID.
  EXPECT_EQ(out[0]->m_ID, 0u);
  EXPECT_EQ(out[0]->m_text3, QStringLiteral("Depot"));
  tree.Synctogroup(3);
  EXPECT_EQ(tree.rowCount(), 2);
  EXPECT_EQ(tree.deviceChannelList().size(), 1);
  tree.initDeviceModel();
  EXPECT_EQ(tree.rowCount(), 3) << "a configured device gets its node again";
}

TEST_F(TreeEdit, ChannelCountKeepsTheLowNumbers) {
  // Device 3 gets channels 2 to 7 in its own group (rows written as the
  // device object writes them).
  for (quint64 n = 2; n < 8; ++n) {
    auto* channel = new qvChannelData;
    channel->setTreeItemName(QStringLiteral("N%1").arg(n));
    channel->m_groupID = 2;
    channel->m_deviceID = 3;
    channel->m_no = n;
    ASSERT_TRUE(tree.addChannel(channel, true));
  }
  QSignalSpy hotSpots(&tree, &qvTreeModel::deleteItemForhotSpotDeleted);
  EXPECT_EQ(tree.updateChannels(3, 0), (QMap<int, bool>{{0, true}, {1, true}, {2, true}, {3, true}, {4, true},
                                                         {5, true}, {6, true}, {7, true}}))
      << "a count of 0 deletes nothing";
  EXPECT_TRUE(hotSpots.isEmpty());
  // A count of 4 keeps numbers 0 to 3, so N4 to N7 go, and one signal carries their four IDs.
  // Number 0 is a single key in the map although D1 and Yard both have it.
  EXPECT_EQ(tree.updateChannels(3, 4), (QMap<int, bool>{{0, true}, {1, true}, {2, true}, {3, true}}));
  ASSERT_EQ(hotSpots.count(), 1);
  EXPECT_EQ(hotSpots[0][0].value<QList<quint64>>().size(), 4);
  QList<qvChannelData*> left;
  tree.getChsForDev(3, left, -1);
  EXPECT_EQ(left.size(), 5) << "0 and 1, the yard's 0, 2 and 3";
  EXPECT_EQ(childrenOf("Depot"), (QStringList{"Depot yard", "D1", "D2", "N2", "N3"}));
}

// Drops of the add-channels dialog: a channel onto the one before it stays;
// onto one further down it ends directly after it; onto a group it becomes
// its first child. Each move is written first.
TEST_F(TreeEdit, DropPositions) {
  for (const char* name : {"D3", "D4"}) {
    auto* channel = new qvChannelData;
    channel->setTreeItemName(QString::fromLatin1(name));
    channel->m_groupID = 2;
    channel->m_deviceID = 3;
    ASSERT_TRUE(tree.addChannel(channel, true));
  }
  ASSERT_EQ(childrenOf("Depot"), (QStringList{"Depot yard", "D1", "D2", "D3", "D4"}));
  struct Case {
    const char* from;
    const char* to;
    QStringList depot;
  };
  // Each case starts from the order the one before it left, so they cannot be reordered. For D1
  // onto D3, taking D1 out leaves D2, D3, D4, and it goes in behind D3. D4 onto D2 shows that a
  // drag upwards also ends behind its target.
  const Case cases[] = {
      {"D2", "D1", {"Depot yard", "D1", "D2", "D3", "D4"}},
      {"D1", "D3", {"Depot yard", "D2", "D3", "D1", "D4"}},
      {"D4", "D2", {"Depot yard", "D2", "D4", "D3", "D1"}},
      {"O1", "D3", {"Depot yard", "D2", "D4", "D3", "O1", "D1"}},
      {"D1", "Depot", {"D1", "Depot yard", "D2", "D4", "D3", "O1"}},
  };
  for (const Case& c : cases) {
    // Both indexes are looked up afresh, since a move can make earlier QModelIndex values stale.
    tree.dragItemRes(row(c.from), row(c.to));
    EXPECT_EQ(childrenOf("Depot"), c.depot) << c.from << " onto " << c.to;
  }
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE ID = 13")),
            QStringLiteral("2"));
  // A move the database refuses leaves everything where it was.
  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("CREATE TRIGGER no_move BEFORE UPDATE ON TGroupChannel BEGIN "
                                                      "SELECT RAISE(ABORT, 'no'); END;"))
                .exitCode,
            0);
  tree.dragInModRes(row("D2"), row("Other"));
  // O1 left Other in the fourth case above, so an empty list means that D2 did not arrive. The
  // trigger guards channel rows only, so the group move below still goes through.
  EXPECT_EQ(childrenOf("Other"), QStringList());
  EXPECT_EQ(tree.getChForID(11)->m_groupID, 2u);
  // A group moves below another group (and never below itself).
  tree.dragInModRes(row("Twenty-three"), row("Other"));
  EXPECT_EQ(childrenOf("Other"), QStringList{"Twenty-three"});
  // Depot yard is a child of Depot, so this move would close a circle of parents; it is refused
  // and Yard stays the only child.
  tree.dragInModRes(row("Depot"), row("Depot yard"));
  EXPECT_EQ(childrenOf("Depot yard"), QStringList{"Yard"});
}

TEST_F(TreeEdit, GroupsAndChannelsAreAddedWithTheirRowsAndLogged) {
  auto* lost = new qvGroupData;
  lost->setTreeItemName(QStringLiteral("Lost"));
  lost->m_parentID = 404;
  ASSERT_TRUE(tree.addGroup(lost, true));
  EXPECT_EQ(tree.getGroupByGrpID(lost->m_ID), lost) << "in the map, in no row";
  EXPECT_EQ(lost->parent(), nullptr);
  auto* hall = new qvGroupData;
  hall->setTreeItemName(QStringLiteral("Hall"));
  hall->m_parentID = 1;
  ASSERT_TRUE(tree.addGroup(hall, true));
  EXPECT_EQ(tree.index(1, 0, tree.index(0, 0)).data().toString(), QStringLiteral("Hall"));

  std::vector<std::unique_ptr<qvChannelData>> refused;
  QList<qvChannelData*> channels;
  for (quint64 group : {hall->m_ID, quint64(999)}) {
    auto* channel = new qvChannelData;
    channel->setTreeItemName(QStringLiteral("in %1").arg(group));
    channel->m_groupID = group;
    channels << channel;
  }
  // The table writes both rows and gives the channels their IDs; the tree's list form of
  // addChannel then places them, so it has to come second.
  ASSERT_TRUE(qvgroupChTable(nullptr, db.wrap()).addChannel(channels));
  tree.addChannel(channels);
  EXPECT_EQ(childrenOf("Hall"), QStringList{QStringLiteral("in %1").arg(hall->m_ID)});
  EXPECT_EQ(tree.getChForID(channels[1]->m_ID), nullptr) << "a channel of an unknown group is skipped";
  // The tree did not take the skipped channel, so it is still the test's to free.
  delete channels[1];
  EXPECT_EQ(models.services.neighbours->log,
            (QStringList{QStringLiteral("AddGroup %1").arg(lost->m_ID), QStringLiteral("AddGroup %1").arg(hall->m_ID),
                         QStringLiteral("AddChannel %1").arg(channels[0]->m_ID)}));
  const quint64 lostID = lost->m_ID;  // the delete frees the group
  tree.delGroup(lostID, false);
  EXPECT_EQ(tree.getGroupByGrpID(lostID), nullptr);
}

TEST_F(TreeEdit, ChannelDeletesRunTheDatabaseFirst) {
  QSignalSpy hotSpots(&tree, &qvTreeModel::deleteItemForhotSpotDeleted);
  // While deletes of channel rows fail, the call has to return false, send an event that is not ok
  // and show one notice, with no hot-spot signal.
  ASSERT_TRUE(qvtest::failDeletesOf(db.path(), QStringLiteral("TGroupChannel")));
  qvtest::DbTextRecorder receiver;
  EXPECT_FALSE(tree.delChannels({10, 11}, &receiver));
  ASSERT_TRUE(receiver.waitFor(1));
  EXPECT_FALSE(receiver.events[0].ok);
  EXPECT_EQ(qvtest::outline(tree), kSeedOutline) << "the tree waits for the rows";
  EXPECT_EQ(notices, QStringList{qvtest::noticeText(171)});
  EXPECT_TRUE(hotSpots.isEmpty());

  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("DROP TRIGGER fail_TGroupChannel;")).exitCode, 0);
  EXPECT_TRUE(tree.delChannels({10, 11}, &receiver));
  // The recorder keeps the first delete's event, so the second one is number 2 and sits at index
  // 1.
  ASSERT_TRUE(receiver.waitFor(2));
  EXPECT_TRUE(receiver.events[1].ok);
  EXPECT_EQ(childrenOf("Depot"), QStringList{"Depot yard"});
  EXPECT_EQ(hotSpots.count(), 1);
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TChannelRight WHERE GroupChannelID "
                                                          "IN (10, 11)")),
            QStringLiteral("0"));
  EXPECT_TRUE(tree.delGroup(23));
  EXPECT_EQ(row("Twenty-three"), QModelIndex());
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TGroup WHERE ID = 23")),
            QStringLiteral("0"));
}

}  // namespace
