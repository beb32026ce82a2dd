// The group tree's nodes: where a new child goes, the child list, the match
// rules of groups and channels, group icons and the group map on destruction.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/RegistryFakes.h"
#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVStateIcons.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"

namespace {

struct Child {
  char kind;  // 'g' group, 'c' channel
  const char* name;
};

// A parent with the given children (owned by the parent).
std::unique_ptr<qvItemData> parentWith(std::initializer_list<Child> children) {
  auto parent = std::make_unique<qvItemData>();
  for (const Child& child : children) {
    // The cast gives both branches one type: pointers to two sibling classes have no common type
    // that the conditional operator could find by itself.
    qvItemData* node = child.kind == 'g' ? static_cast<qvItemData*>(new qvGroupData) : new qvChannelData;
    node->setTreeItemName(QString::fromLatin1(child.name));
    parent->appendChild(node);
  }
  return parent;
}

// Asks only for the position and inserts nothing, so each added node stays with its unique_ptr.
// Groups are placed by name within the run of groups, channels at the end of the run of channels,
// whichever run comes first.
TEST(TreeNodes, InsertPositionKeepsEachTypeInOneOrderedRun) {
  struct Case {
    std::initializer_list<Child> children;
    Child added;
    int position;
  };
  // With children b, d and channel 1, group c goes between the groups (1), group e after them but
  // before the channel (2), and channel 0 to the very end (3), although its name would sort before
  // 1. With channel 1 ahead of group a, channel 2 gets position 1, since it joins its own run and
  // not the end of the list.
  const Case cases[] = {
      {{}, {'g', "x"}, 0},
      {{{'g', "b"}, {'g', "d"}, {'c', "1"}}, {'g', "c"}, 1},
      {{{'g', "b"}, {'g', "d"}, {'c', "1"}}, {'g', "e"}, 2},
      {{{'g', "b"}, {'g', "d"}, {'c', "1"}}, {'c', "0"}, 3},
      {{{'g', "B"}, {'g', "a"}}, {'g', "C"}, 1},  // upper case sorts before lower case
      {{{'c', "1"}, {'c', "2"}}, {'g', "a"}, 0},
      {{{'c', "1"}, {'g', "a"}}, {'c', "2"}, 1},  // channels keep their arrival order
      {{{'g', "a"}, {'g', "a"}}, {'g', "a"}, 2},  // equal names keep their arrival order
  };
  for (const Case& c : cases) {
    auto parent = parentWith(c.children);
    std::unique_ptr<qvItemData> added(c.added.kind == 'g' ? static_cast<qvItemData*>(new qvGroupData)
                                                           : new qvChannelData);
    added->setTreeItemName(QString::fromLatin1(c.added.name));
    EXPECT_EQ(parent->searchInsertPos(added.get()), c.position)
        << c.children.size() << " children, adding " << c.added.name;
  }
}

// Works through one list step by step, so the order of the calls matters: a, b, c shrinks to a, c,
// then to c, then to nothing, and is filled again with the a and b that were removed but not
// deleted.
TEST(TreeNodes, ChildListOperationsAndTheirBounds) {
  auto parent = parentWith({{'g', "a"}, {'g', "b"}, {'c', "c"}});
  qvItemData* a = parent->childAt(0);
  qvItemData* b = parent->childAt(1);
  qvItemData* c = parent->childAt(2);
  EXPECT_EQ(a->parent(), parent.get());
  EXPECT_EQ(parent->childAt(3), nullptr);
  EXPECT_EQ(parent->childAt(-1), nullptr);
  EXPECT_EQ(parent->lastChild(), c);
  // The lookup goes by m_ID and not by position: b sits at index 1 but is found under 77.
  b->m_ID = 77;
  EXPECT_EQ(parent->getChilByID(77), b);
  EXPECT_EQ(parent->getChilByID(78), nullptr);
  qvItemData stranger;
  EXPECT_EQ(parent->indexOf(&stranger), -1);

  // Three children make 2 the last valid index, so 3 is the first one refused.
  EXPECT_FALSE(parent->removeAt(3));
  EXPECT_TRUE(parent->removeAt(1));
  EXPECT_EQ(b->parent(), parent.get()) << "removal keeps the QObject parent";
  EXPECT_TRUE(parent->removeOne(a));
  // The node is already out of the list, so a second removal reports false and changes nothing.
  EXPECT_FALSE(parent->removeOne(a));
  EXPECT_EQ(parent->childCount(), 1);

  // A QPointer turns null when its object is destroyed, which tells a real deletion from a mere
  // removal from the list.
  QPointer<qvItemData> deleted(c);
  parent->deleteAt(5);  // outside: nothing
  parent->deleteAt(0);
  EXPECT_TRUE(deleted.isNull());

  parent->insertChild(QList<qvItemData*>{a, b});
  EXPECT_EQ(parent->childCount(), 2);
  // Takes out b, the last of the two, and unlike removeAt also clears its QObject parent. Nobody
  // owns b after that, so the test deletes it itself.
  parent->removeLastChild();
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(parent->childCount(), 1);
  delete b;

  qvItemData empty;
  EXPECT_EQ(empty.lastChild(), nullptr);
  empty.removeLastChild();  // nothing to do
  empty.setChildModelIndex(0, QModelIndex());
}

// One updateInfo on the root must reach the channel two levels below, and each node must signal
// exactly once. The spies are connected before the call because they count only later signals.
TEST(TreeNodes, RefreshTravelsDownTheSubtree) {
  auto parent = parentWith({{'g', "a"}});
  auto* group = static_cast<qvGroupData*>(parent->childAt(0));
  auto* channel = new qvChannelData;
  group->appendChild(channel);
  QSignalSpy groupSpy(group, &qvItemData::infoUpdated);
  QSignalSpy channelSpy(channel, &qvItemData::infoUpdated);
  parent->updateInfo();
  EXPECT_EQ(groupSpy.count(), 1);
  EXPECT_EQ(channelSpy.count(), 1);
}

// Which nodes a search matches, by match type.
TEST(TreeNodes, MatchRulesOfGroupsAndChannels) {
  qvGroupData top;
  top.setTreeItemType(qvItemData::TopGroupItem);
  top.setTreeItemName(QStringLiteral("All"));
  qvGroupData subgroup;  // a group under a parent group
  // A parent ID other than zero is all that sets this group apart from deviceGroup below, apart
  // from the name; several rows of the table depend on that difference.
  subgroup.m_parentID = 1;
  subgroup.setTreeItemName(QStringLiteral("Lobby"));
  qvGroupData deviceGroup;  // a device's own group: no parent group
  deviceGroup.setTreeItemName(QStringLiteral("Lobby NVR"));
  qvChannelData channel;
  channel.setTreeItemName(QStringLiteral("Lobby door"));
  qvItemData base;

  // A fixed string, matched without regard to case: "lobby" is found in "Lobby door", and "garage"
  // is in none of the names.
  const QRegExp lobby(QStringLiteral("lobby"), Qt::CaseInsensitive, QRegExp::FixedString);
  const QRegExp garage(QStringLiteral("garage"), Qt::CaseInsensitive, QRegExp::FixedString);
  struct Case {
    int type;
    bool top, subgroup, deviceGroup, channel;  // with "lobby"
    bool subgroupGarage, channelGarage;       // with "garage"
  };
  // A column that stays true under "garage" means the type accepts that node whatever its name.
  // Type 1 does so for the subgroup but not for the channel, which needs "lobby"; type 2 accepts
  // only the subgroup, and only by name; type 7 accepts every node here.
  const Case cases[] = {
      {0, false, true, false, true, false, false}, {1, true, true, false, true, true, false},
      {2, false, true, false, false, false, false}, {3, false, true, true, true, true, true},
      {7, true, true, true, true, true, true},
  };
  qvtest::UserRightStandIn::s_localRecordRight = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = static_cast<qvTreeModelProxy::rexType>(c.type);
    EXPECT_EQ(top.compare(lobby, type), c.top);
    EXPECT_EQ(subgroup.compare(lobby, type), c.subgroup);
    EXPECT_EQ(deviceGroup.compare(lobby, type), c.deviceGroup);
    EXPECT_EQ(channel.compare(lobby, type), c.channel);
    EXPECT_EQ(subgroup.compare(garage, type), c.subgroupGarage);
    EXPECT_EQ(channel.compare(garage, type), c.channelGarage);
    // The plain base node has no name and still matches under each type, so the rules come from
    // the group and channel classes.
    EXPECT_TRUE(base.compare(garage, type));
  }
  // An empty expression names every node.
  EXPECT_TRUE(channel.compare(QRegExp(), qvTreeModelProxy::rexChannels));
  EXPECT_TRUE(subgroup.compare(QRegExp(), qvTreeModelProxy::rexGroups));
}

// The match needs three things at once: a current user, the local record right and a fitting name.
// The test takes away one at a time and expects false each time.
TEST(TreeNodes, LocalRecordMatchNeedsTheChannelRight) {
  qvChannelData channel;
  channel.setTreeItemName(QStringLiteral("Yard"));
  const QRegExp yard(QStringLiteral("Yard"));
  Model_ServiceLocator::setCurUser(nullptr);
  EXPECT_FALSE(channel.compare(yard, qvTreeModelProxy::rexLocalRecord)) << "nobody logged in";
  qvtest::RegistryStandIns standIns;
  QVUser user;
  Model_ServiceLocator::setCurUser(&user);
  qvtest::UserRightStandIn::s_localRecordRight = true;
  EXPECT_TRUE(channel.compare(yard, qvTreeModelProxy::rexLocalRecord));
  EXPECT_FALSE(channel.compare(QRegExp(QStringLiteral("Gate")), qvTreeModelProxy::rexLocalRecord));
  qvtest::UserRightStandIn::s_localRecordRight = false;
  EXPECT_FALSE(channel.compare(yard, qvTreeModelProxy::rexLocalRecord));
  // The flag is static and outlives this test, so it is left granted.
  qvtest::UserRightStandIn::s_localRecordRight = true;
  // The user is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  Model_ServiceLocator::setCurUser(nullptr);
}

TEST(TreeNodes, GroupIconsColoursAndLocalPlaybackCopy) {
  Model_ServiceLocator registry;
  registry.createServices();  // the shared icons
  // A null QIcon has the cache key 0, so without built icons the comparisons below would hold
  // between two null icons and prove nothing.
  ASSERT_NE(QVStateIcons::icon(QVStateIcons::GrpOffline).cacheKey(), 0u) << "the icons are built";
  qvGroupData group;
  group.m_status = 1;
  EXPECT_EQ(group.icon(Qt::DecorationRole).cacheKey(), QVStateIcons::icon(QVStateIcons::GrpOffline).cacheKey());
  // The online icon role gives the online picture even while the status is 1, for which the
  // decoration role shows the offline one.
  EXPECT_EQ(group.icon(qvGroupData::kOnlineIconRole).cacheKey(), QVStateIcons::icon(QVStateIcons::GrpOnline).cacheKey());
  group.m_status = 5;
  EXPECT_EQ(group.icon(Qt::DecorationRole).cacheKey(), QVStateIcons::icon(QVStateIcons::GrpAlarm).cacheKey());
  EXPECT_TRUE(qvItemData().icon(Qt::DecorationRole).isNull());

  QVAppSettings* settings = QVAppSettings::instance();
  EXPECT_EQ(group.color(), QStringLiteral("#000000"));
  EXPECT_EQ(qvItemData().color(), QStringLiteral("#2d3e50"));
  settings->m_lightTextEdition = true;
  EXPECT_EQ(group.color(), QStringLiteral("#FFFFFF"));
  EXPECT_EQ(qvChannelData().color(), QStringLiteral("#FFFFFF"));
  // The settings object is shared by the whole program, so the switch is put back for the tests
  // that follow.
  settings->m_lightTextEdition = false;

  group.m_ID = 9;
  group.setTreeItemName(QStringLiteral("Hall"));
  group.m_text2 = QStringLiteral("two");
  group.m_text3 = QStringLiteral("three");
  qvGroupData copy;
  copy.setLocalPbGropData(&group);
  EXPECT_EQ(copy.m_ID, 9u);
  EXPECT_EQ(copy.itemName(), QStringLiteral("Hall"));
  EXPECT_EQ(copy.m_text2, QStringLiteral("two"));
  EXPECT_EQ(copy.m_text3, QStringLiteral("three"));
  // The source group has status 5 by now; the copy takes the ID, the name and both texts but keeps
  // its own status of 0.
  EXPECT_EQ(copy.m_status, 0);
}

// A group's destruction may remove only the map entry that points to that very group. An equal ID
// is not enough, which the stranger and the retyped group below show with key 5.
TEST(TreeNodes, DestroyedGroupLeavesTheTreeModelsGroupMap) {
  qvtest::RegistryStandIns standIns;
  Model_ServiceLocator registry;
  registry.createServices();
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  ASSERT_NE(tree, nullptr);
  qvGroupData other;
  tree->groupMap().insert(5, &other);
  {
    auto* group = new qvGroupData;
    group->m_ID = 4;
    tree->groupMap().insert(4, group);
    delete group;
  }
  EXPECT_FALSE(tree->groupMap().contains(4)) << "its own entry goes with it";
  EXPECT_TRUE(tree->groupMap().contains(5));
  {
    // A node that never entered the map under its ID (an imported group
    // carrying another home's ID) leaves the group that has it here.
    qvGroupData stranger;
    stranger.m_ID = 5;
  }
  ASSERT_TRUE(tree->groupMap().contains(5));
  // Checks the pointer as well as the key, since an entry replaced under the same ID would still
  // pass contains.
  EXPECT_EQ(tree->groupMap().value(5), &other);
  {
    qvGroupData top;  // retyped to a top group: not a group any more
    top.m_ID = 5;
    top.setTreeItemType(qvItemData::TopGroupItem);
  }
  EXPECT_TRUE(tree->groupMap().contains(5));
  // The map holds the address of a local object that is destroyed before the registry, so the
  // entry is dropped while the pointer is still valid.
  tree->groupMap().clear();
}

}  // namespace
