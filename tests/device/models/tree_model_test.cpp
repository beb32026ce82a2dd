// The group tree model: its start-up loads from a real database, the tree
// initModel builds (groups by name, channels in ID order, the top group
// first), its Qt model answers and its sorted inserts.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <QSqlQuery>

#include "device/TreeFixture.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTreeModel.h"
#include "support/qt/SqliteShell.h"
#include "events/EventTypes.h"

namespace {

// The sample rows also hold an orphan group and channel 24 of a missing group; they are absent
// here because neither gets a place in the tree. Within Lobby the subgroup comes ahead of the
// channels.
const QStringList kSampleOutline = {
    "All", "  Garage", "    Gate cam", "  Lobby", "    Lobby East", "      Desk cam", "    Door cam", "    Hall cam",
};

// Writes the sample rows into the database with the statements' own columns.
void writeSample(DataBaseWrap* db) {
  bool written = true;
  // The callback holds written by reference and the assertion reads it right after the call, so
  // this helper depends on sendSqlexec running the callback before it returns.
  db->sendSqlexec([&written](QSqlQuery*, bool ok) {
    qvDataBase connection;
    written = ok;
    // Once a statement has failed, the && skips the rest and written stays false. OR REPLACE
    // overwrites a group row with the same key, where the plain INSERT of the channels would fail.
    for (const QVGroupRow& g : qvtest::sampleGroups()) {
      written = written && connection.execSql(QVSqlStatement(QStringLiteral("INSERT OR REPLACE INTO TGroup(ID, Name, parentID) VALUES(?, ?, ?)"),
                                                               {sqlId(g.id), g.name, sqlId(g.parentId)}));
    }
    for (const QVChannelRow& c : qvtest::sampleChannels()) {
      written = written &&
                connection.execSql(QVSqlStatement(
                    QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                                   "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                    {sqlId(c.id), c.name, sqlId(c.groupId), sqlId(c.deviceId), sqlId(c.no), sqlId(c.streamType), 0}));
    }
  });
  ASSERT_TRUE(written);
}

TEST(TreeModel, StartUpLoadsBuildTheGroupTree) {
  qvtest::TestDatabase db;
  writeSample(db.wrap());
  qvTreeModel model(nullptr, db.wrap());
  // The tester checks the model's answers and row signals as the tree is built, and in Fatal mode
  // it ends the run on a broken rule.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  qvtest::DbEventRecorder receiver;
  // Each result event is answered by the matching copy call. The handler is set before InitData so
  // that neither event can arrive without it.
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

  // initModel turns the copied rows into tree nodes, so it has to come after both events.
  model.initModel();
  EXPECT_TRUE(model.isInitialised());
  EXPECT_EQ(qvtest::outline(model), kSampleOutline);
  // All, Garage, Lobby and Lobby East make four; the orphan is the fifth.
  EXPECT_EQ(model.groupMap().size(), 5) << "the orphan group is loaded but never attached";
  ASSERT_NE(model.getChForID(24), nullptr) << "a channel of a missing group is loaded";
  EXPECT_EQ(model.getChForID(24)->parent(), nullptr);

  const QModelIndex top = model.index(0, 0);
  EXPECT_EQ(model.objectTypeFromIndex(top), qvItemData::TopGroupItem);
  EXPECT_EQ(model.objectTypeFromIndex(QModelIndex()), qvItemData::RootItem);
  EXPECT_EQ(static_cast<qvGroupData*>(model.objectPointFromIndex(top))->m_status, 0);
  const QModelIndex lobby = model.index(1, 0, top);
  EXPECT_EQ(model.parent(lobby), top);
  // The top group hangs from the hidden root, which Qt sees as an invalid index.
  EXPECT_FALSE(model.parent(top).isValid());
  // Row 0 of Lobby is the subgroup Lobby East, so its first channel is at row 1.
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
  QList<QVChannelRow> channels = qvtest::sampleChannels();
  channels[1].deviceId = 105;  // Hall cam on the Door cam's device
  channels[1].no = 3;
  qvtest::buildTree(model, qvtest::sampleGroups(), channels);
  QList<qvChannelData*> all;
  // The channels come in ID order, 20 then 21. Number 3 picks Hall cam alone, and an unknown
  // device leaves the list empty.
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
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  // Each insert shifts the rows the next one sees. Attic goes to 0, giving Attic, Garage, Lobby;
  // Hangar then falls between Garage and Lobby at 2, and Zoo ends at 4. Yard cam takes row 0 and
  // pushes the groups down by one, so Basement, between Attic at 1 and Garage, gets 2.
  const struct {
    const char* name;
    bool channel;
    int row;  // among the top group's children: Garage, Lobby
  } cases[] = {{"Attic", false, 0}, {"Hangar", false, 2}, {"Zoo", false, 4},
                 {"Yard cam", true, 0},  // the first channel among groups goes before them
                 {"Basement", false, 2}};
  for (const auto& c : cases) {
    qvItemData* node = c.channel ? static_cast<qvItemData*>(new qvChannelData) : new qvGroupData;
    node->setTreeItemName(QString::fromLatin1(c.name));
    // A null parent means the top group, as the parent index in the signal confirms.
    model.addChild(nullptr, node);
    ASSERT_FALSE(inserted.isEmpty());
    // Taking the record out of the spy keeps the next pass from mistaking an old signal for its
    // own.
    const QList<QVariant> args = inserted.takeLast();
    EXPECT_EQ(args.at(0).toModelIndex(), model.index(0, 0)) << c.name;
    EXPECT_EQ(args.at(1).toInt(), c.row) << c.name;
    EXPECT_EQ(model.data(model.index(c.row, 0, model.index(0, 0))).toString(), QString::fromLatin1(c.name));
  }
}

TEST(TreeModel, WithoutTheTopGroupNothingIsBuilt) {
  qvTreeModel model;
  QList<QVGroupRow> groups = qvtest::sampleGroups();
  // The first sample row is the top group; the other groups are still given, but have nothing to
  // hang from.
  groups.removeFirst();
  qvtest::buildTree(model, groups, qvtest::sampleChannels());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.isInitialised());
}

}  // namespace

// What a device object changes in the tree: its channels' states and its
// group's icon, the channels that follow its reported count, and the live
// views restarted after its login. Device 105 owns group 5 (Lobby) with
// Door cam (number 0) and Hall cam (number 1).
class TreeDeviceChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::buildTree(model, qvtest::sampleGroups(), qvtest::sampleChannels());
    // These numbers have to match the sample rows, since the device's channels and its group are
    // found by them.
    dev.m_ID = 105;
    dev.m_groupID = 5;
    dev.m_devType = 4;  // an IP camera: its channel is up while it is connected
  }
  // The tests rely on the order of the result: index 0 is Door cam, number 0, and index 1 is Hall
  // cam, number 1.
  QList<qvChannelData*> channelsOfDevice() {
    QList<qvChannelData*> out;
    model.getChsForDev(105, out, -1);
    return out;
  }

  qvTreeModel model;
  // Declared after the model so that it is destroyed first. It exists before SetUp runs, so it
  // also watches the tree being filled.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  DeviceIteminfo dev;
};

TEST_F(TreeDeviceChanges, ChannelStatesAndGroupIconFollowTheDevice) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  dev.m_connected = true;
  dev.m_connState = 0;
  // -1 covers both channels, with one dataChanged for each. The count then runs 2, 3, 3: the
  // single-channel call adds one and the keepStatus call adds none.
  model.updateChStates(&dev, -1, true, 0);
  EXPECT_EQ(changed.count(), 2);
  for (qvChannelData* channel : channelsOfDevice()) {
    EXPECT_EQ(channel->m_previewStatus, qvChannelData::Online) << channel->itemName().toStdString();
    EXPECT_TRUE(channel->m_online);
  }
  dev.m_connState = 2;
  model.updateChStates(&dev, 1, false, 0);  // one channel, by the device's (lost) connection
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(changed.last().at(0).toModelIndex().data().toString(), QStringLiteral("Hall cam"));
  EXPECT_EQ(channelsOfDevice()[0]->m_previewStatus, qvChannelData::Online);
  EXPECT_EQ(channelsOfDevice()[1]->m_previewStatus, qvChannelData::Offline);
  EXPECT_FALSE(channelsOfDevice()[1]->m_online);
  dev.m_connected = false;
  // The third argument is true, yet m_online ends up false: for this device the connection
  // decides, not the caller's flag.
  model.updateChStates(&dev, 0, true, 1);  // keepStatus: the online flag only, no redraw
  EXPECT_EQ(channelsOfDevice()[0]->m_previewStatus, qvChannelData::Online);
  EXPECT_FALSE(channelsOfDevice()[0]->m_online);
  EXPECT_EQ(changed.count(), 3);
  dev.m_connState = 0;

  qvGroupData* lobby = model.getGroupByGrpID(5);
  ASSERT_NE(lobby, nullptr);
  // m_connected is still false here, so status 0 shows that the group icon goes by m_connState;
  // its value 2 then gives status 1.
  model.updateGrpIconStatusForDev(&dev);
  EXPECT_EQ(lobby->m_status, 0);
  EXPECT_EQ(changed.last().at(0).toModelIndex().data().toString(), QStringLiteral("Lobby"));
  dev.m_connState = 2;  // lost: set before the device's other fields change
  model.updateGrpIconStatusForDev(&dev);
  EXPECT_EQ(lobby->m_status, 1);
  // A null device has to be accepted; nothing is checked afterwards, and the calls pass by
  // returning.
  model.updateChStates(nullptr, -1, true, 0);
  model.updateGrpIconStatusForDev(nullptr);
}

TEST_F(TreeDeviceChanges, LoginRestartsTheDevicesOpenChannels) {
  QSignalSpy previews(&model, &qvTreeModel::openChannelPreview);
  model.openPreviewForChLogin(&dev);
  // Two channels give two signals, in ID order.
  ASSERT_EQ(previews.count(), 2);
  EXPECT_EQ(previews[0][0].value<qvChannelData*>()->m_ID, 20u);
  EXPECT_EQ(previews[1][0].value<qvChannelData*>()->m_ID, 21u);
}

TEST_F(TreeDeviceChanges, ChannelsFollowTheCount) {
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  // Numbers start at 0, so a count of 2 keeps 0 and 1 and removes nothing, while a count of 1
  // drops Hall cam, number 1.
  EXPECT_EQ(model.updateChannels(105, 2), (QMap<int, bool>{{0, true}, {1, true}}));
  EXPECT_TRUE(removed.isEmpty());
  EXPECT_EQ(model.updateChannels(105, 1), (QMap<int, bool>{{0, true}}));
  EXPECT_EQ(removed.count(), 1);
  EXPECT_FALSE(qvtest::outline(model).contains(QStringLiteral("    Hall cam")));
  EXPECT_EQ(model.getChForID(21), nullptr);

  // The order matters: Twin is refused because Hall cam 2 took ID 30 in the case before it.
  const struct {
    const char* name;
    quint64 id;
    quint64 group;
    bool taken;
  } cases[] = {{"Hall cam 2", 30, 5, true},
               {"Twin", 30, 5, false},      // its ID is in the tree already
               {"No row", 0, 5, false},     // never written
               {"No group", 31, 77, false}};
  for (const auto& c : cases) {
    auto* channel = new qvChannelData;
    channel->setTreeItemName(QString::fromLatin1(c.name));
    channel->m_ID = c.id;
    channel->m_groupID = c.group;
    channel->m_deviceID = 105;
    channel->m_no = 1;
    channel->m_orderKey = 1;
    // With false no row is written, so the channel has to bring a real ID of its own; 0 is
    // refused.
    const bool taken = model.addChannel(channel, false);
    EXPECT_EQ(taken, c.taken) << c.name;
    // A refused channel stays with the caller; an accepted one belongs to the tree and must not be
    // deleted here.
    if (!taken) delete channel;
  }
  EXPECT_EQ(qvtest::outline(model),
            (QStringList{"All", "  Garage", "    Gate cam", "  Lobby", "    Lobby East", "      Desk cam", "    Door cam",
                         "    Hall cam 2"}));
  EXPECT_EQ(channelsOfDevice().size(), 2);
}

// addChannel with writeTable: the row first (its ID from the database),
// then the node.
TEST(TreeModel, AddChannelWritesItsRowFirst) {
  qvtest::TestDatabase db;
  qvTreeModel model(nullptr, db.wrap());
  qvtest::buildTree(model, qvtest::sampleGroups(), {});
  auto* channel = new qvChannelData;
  channel->setTreeItemName(QStringLiteral("Porch cam"));
  channel->m_groupID = 7;
  channel->m_deviceID = 107;
  channel->m_no = 2;
  ASSERT_TRUE(model.addChannel(channel, true));
  EXPECT_NE(channel->m_ID, 0u);
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT Name || '/' || GroupID || '/' || DeviceID || '/' || NO "
                                                           "FROM TGroupChannel WHERE ID = %1")
                                                .arg(channel->m_ID)),
            QStringLiteral("Porch cam/7/107/2"));
  // The tree keeps the very object it was given, not a copy.
  EXPECT_EQ(model.getChForID(channel->m_ID), channel);
  // mid(1, 2) skips "All" and takes Garage with the row that follows it.
  EXPECT_EQ(qvtest::outline(model).mid(1, 2), (QStringList{"  Garage", "    Porch cam"}));
}
