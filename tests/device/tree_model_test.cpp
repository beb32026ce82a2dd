// The group tree model: its start-up loads from a real database, the tree
// initModel builds (groups by name, channels in ID order, the top group
// first), its Qt model answers and its sorted inserts.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <QSqlQuery>

#include "TreeFixture.h"
#include "core/CoreTestSupport.h"
#include "core/DataBaseWrap.h"
#include "core/qvDataBase.h"
#include "core/qvTreeNodes.h"
#include "device/qvTreeModel.h"
#include "wrapper/qt/EventTypes.h"

namespace {

// Checks the tree model two ways: once through the real start-up loads from a test database, and
// in the other tests through rows handed straight to a builder helper. In the start-up test the
// rows are written first, the model then loads groups and channels and reports by events, the
// event handler copies the data in, and initModel turns it into a tree. Both routes use the same
// sample groups and channels, so IDs and rows expected in one test hold in the others unless a
// test edits its copy. The outline below is the expected result, with two spaces of indent per
// level.
const QStringList kSampleOutline = {
    "All", "  Garage", "    Gate cam", "  Lobby", "    Lobby East", "      Desk cam", "    Door cam", "    Hall cam",
};

// Writes the sample rows into the database with the statements' own columns.
void writeSample(DataBaseWrap* db) {
  // Captured by reference and read right after sendSqlexec, so the callback must have finished by
  // the time that call returns.
  bool written = true;
  db->sendSqlexec([&written](QSqlQuery*, bool ok) {
    qvDataBase connection;
    written = ok;
    for (const qvGroupRow& g : qvtest::sampleGroups()) {
      // The && stops at the first failed insert: later rows are not tried, and one failure keeps
      // the flag false to the end.
      written = written && connection.execSql(qvSqlStatement(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, ?)"),
                                                               {sqlId(g.id), g.name, sqlId(g.parentId)}));
    }
    for (const qvChannelRow& c : qvtest::sampleChannels()) {
      written = written &&
                connection.execSql(qvSqlStatement(
                    QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                                   "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                    {sqlId(c.id), c.name, sqlId(c.groupId), sqlId(c.deviceId), sqlId(c.no), sqlId(c.streamType), 0}));
    }
  });
  // ASSERT macros need a function that returns void, which is why the result is checked here and
  // not handed back to the caller.
  ASSERT_TRUE(written);
}

TEST(TreeModel, StartUpLoadsBuildTheGroupTree) {
  qvtest::TestDatabase db;
  writeSample(db.wrap());
  qvTreeModel model(nullptr, db.wrap());
  // Attached while the model is still empty, so the later switch to a full tree is checked too; in
  // Fatal mode an inconsistent signal or index aborts the test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  qvtest::DbEventRecorder receiver;
  // Set before InitData so that no result can arrive without a handler. The groups are copied on
  // the first event and the channels on the second; the checks below fix that order.
  receiver.onEvent = [&model](const qvtest::DbEvent& e) {
    if (e.type == EVT_GROUPS_LOADED) model.copyGroupData(model.groupMap(), true);
    if (e.type == EVT_GROUP_CHANNELS_RESULT) model.copyChannelData();
  };
  model.InitData(&receiver);
  ASSERT_TRUE(receiver.waitFor(2));
  EXPECT_EQ(receiver.events[0].type, EVT_GROUPS_LOADED);
  EXPECT_EQ(receiver.events[1].type, EVT_GROUP_CHANNELS_RESULT);
  for (const auto& e : receiver.events) {
    EXPECT_EQ(e.op, 3);
    EXPECT_TRUE(e.ok);
  }
  EXPECT_EQ(model.rowCount(), 0) << "nothing is shown before initModel";
  EXPECT_FALSE(model.isInitialised());

  model.initModel();
  EXPECT_TRUE(model.isInitialised());
  EXPECT_EQ(qvtest::outline(model), kSampleOutline);
  // Four groups appear in the outline (All, Garage, Lobby, Lobby East); the fifth is the orphan.
  EXPECT_EQ(model.groupMap().size(), 5) << "the orphan group is loaded but never attached";
  ASSERT_NE(model.getChForID(24), nullptr) << "a channel of a missing group is loaded";
  EXPECT_EQ(model.getChForID(24)->parent(), nullptr);

  const QModelIndex top = model.index(0, 0);
  EXPECT_EQ(model.objectTypeFromIndex(top), qvItemData::TopGroupItem);
  EXPECT_EQ(model.objectTypeFromIndex(QModelIndex()), qvItemData::RootItem);
  EXPECT_EQ(static_cast<qvGroupData*>(model.objectPointFromIndex(top))->m_status, 0);
  // Row 0 under the top group is Garage, so Lobby is row 1.
  const QModelIndex lobby = model.index(1, 0, top);
  EXPECT_EQ(model.parent(lobby), top);
  EXPECT_FALSE(model.parent(top).isValid());
  // Lobby's subgroup Lobby East takes row 0 and its channels follow, which puts Door cam (ID 20)
  // at row 1, ahead of Hall cam (ID 21).
  const qvItemData* door = model.objectPointFromIndex(model.index(1, 0, lobby));
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->m_ID, 20u);
  EXPECT_EQ(door->getTreeItemType(), qvItemData::ChannelItem);
  EXPECT_EQ(static_cast<const qvChannelData*>(door)->m_deviceID, 105u);
}

TEST(TreeModel, QtAnswersByRole) {
  qvTreeModel model;
  qvtest::buildTree(model, qvtest::sampleGroups(), qvtest::sampleChannels());
  const QModelIndex top = model.index(0, 0);
  EXPECT_EQ(model.data(top, Qt::DisplayRole).toString(), QStringLiteral("All"));
  EXPECT_EQ(model.data(top, Qt::ToolTipRole).toString(), QStringLiteral("All"));
  // Compares the type of the answer, not the picture, so an icon that could not be loaded would
  // pass as well.
  EXPECT_EQ(model.data(top, Qt::DecorationRole).userType(), qMetaTypeId<QIcon>());
  for (int role : {360, 367, 368}) EXPECT_EQ(model.data(top, role).userType(), qMetaTypeId<QIcon>());
  EXPECT_EQ(model.data(top, Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#000000")));
  EXPECT_FALSE(model.data(top, 364).isValid());
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::DisplayRole).isValid()) << "column 1";
  EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
  EXPECT_EQ(model.columnCount(), 1);
  EXPECT_EQ(model.objectPointFromIndex(QModelIndex()), nullptr);
}

TEST(TreeModel, ChannelsOfADevice) {
  qvTreeModel model;
  QList<qvChannelRow> channels = qvtest::sampleChannels();
  // The rows are edited before the tree is built, so the lookup by device has two matches: IDs 20
  // and 21.
  channels[1].deviceId = 105;  // Hall cam on the Door cam's device
  channels[1].no = 3;
  qvtest::buildTree(model, qvtest::sampleGroups(), channels);
  QList<qvChannelData*> all;
  // A channel number of -1 matches any channel of the device; the second lookup passes 3 and gets
  // just the edited one.
  model.getChsForDev(105, all, -1);
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0]->m_ID, 20u);
  EXPECT_EQ(all[1]->m_ID, 21u);
  QList<qvChannelData*> third;
  model.getChsForDev(105, third, 3);
  ASSERT_EQ(third.size(), 1);
  EXPECT_EQ(third[0]->m_ID, 21u);
  QList<qvChannelData*> none;
  model.getChsForDev(999, none, -1);
  EXPECT_TRUE(none.isEmpty());
}

// Sorted inserts into the built tree: the position, and the rows the views
// are told about.
TEST(TreeModel, InsertsGoToTheirSortedRow) {
  qvTreeModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  qvtest::buildTree(model, qvtest::sampleGroups(), qvtest::sampleChannels());
  // Created after the build, so it records the inserts of the loop and not the signals of the
  // build.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  // The rows depend on the order of the cases, as earlier nodes stay in the tree. After Attic,
  // Hangar and Zoo the children are Attic, Garage, Hangar, Lobby, Zoo; Yard cam then takes row 0
  // and moves them down by one, so Basement, sorted after Attic, lands at row 2 and not 1.
  const struct {
    const char* name;
    bool channel;
    int row;  // among the top group's children: Garage, Lobby
  } cases[] = {{"Attic", false, 0}, {"Hangar", false, 2}, {"Zoo", false, 4},
                 {"Yard cam", true, 0},  // the first channel among groups goes before them
                 {"Basement", false, 2}};
  for (const auto& c : cases) {
    // The cast gives both branches of the conditional a common type; without it the two unrelated
    // pointer types would not compile.
    qvItemData* node = c.channel ? static_cast<qvItemData*>(new qvChannelData) : new qvGroupData;
    node->setTreeItemName(QString::fromLatin1(c.name));
    // With a null parent the node goes under the top group, as the parent index in the signal
    // confirms.
    model.addChild(nullptr, node);
    ASSERT_FALSE(inserted.isEmpty());
    // Taking the record out lets the next round's emptiness check look for a new signal.
    const QList<QVariant> args = inserted.takeLast();
    EXPECT_EQ(args.at(0).toModelIndex(), model.index(0, 0)) << c.name;
    EXPECT_EQ(args.at(1).toInt(), c.row) << c.name;
    EXPECT_EQ(model.data(model.index(c.row, 0, model.index(0, 0))).toString(), QString::fromLatin1(c.name));
  }
}

TEST(TreeModel, WithoutTheTopGroupNothingIsBuilt) {
  qvTreeModel model;
  QList<qvGroupRow> groups = qvtest::sampleGroups();
  // Drops the top group's row and keeps its former children, so there are still groups and
  // channels to load but no root to hang them on.
  groups.removeFirst();
  qvtest::buildTree(model, groups, qvtest::sampleChannels());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.isInitialised());
}

}  // namespace
