// The e-map model over a database made from default.db and the sample group
// tree (channels 20 to 24): the start-up load posts the maps (1048) before
// the hot spots (1049), and only the second marks channels in the tree;
// the channel-in-map pairs, where removing one map's hot spot removes only
// that map's entry and the mark follows what remains; maps added, changed,
// looked up and removed, a removed map's objects and the regions that open
// it gone in the database (sqlite3).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVStateIcons.h"
#include "core/tree/qvChannelData.h"
#include "emap/EmapTestTree.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmapObjectTable.h"
#include "events/EventTypes.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

constexpr int kEmapRole = 368;

class EmapModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QVStateIcons::build(); }

  bool run(const QString& sql) const { return sqlite3(db.path(), sql).exitCode == 0; }
  QString value(const QString& sql) const { return sqlite3Value(db.path(), sql); }
  // Runs the start-up load as the registry does; the receiver's record.
  void startUp(EmapStartupReceiver& receiver) {
    model.init(&receiver);
    ASSERT_TRUE(receiver.waitFor(2));
  }
  static QList<quint64> idsOf(const QList<QVEmap*>& maps) {
    QList<quint64> ids;
    for (const QVEmap* map : maps) ids << map->ID;
    return ids;
  }
  // The picture the e-map tree shows for a channel (role 368).
  QIcon picture(quint64 channelId) {
    const QModelIndex index = tree.model.indexOfNode(tree.channel(channelId));
    return qvariant_cast<QIcon>(tree.model.data(index, kEmapRole));
  }

  TestDatabase db;
  EmapTestTree tree;
  QVEMapsModel model{nullptr, db.wrap()};
};

TEST_F(EmapModelTest, StartUpReadsMapsThenHotSpotsAndMarksTheirChannels) {
  ASSERT_TRUE(run(QStringLiteral(
      "INSERT INTO TEmap(ID, Name) VALUES(5000000001, 'Floor'), (7, 'Hall'), (9, 'Yard');"
      "INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(5000000001, 0, 20), (7, 0, 20), (9, 0, 22);"
      "INSERT INTO TEmapObject(EmapID, Type, LinkMapID) VALUES(7, 1, 9);"
      // A hot spot of a channel the tree does not have.
      "INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(9, 0, 5000000099);")));
  // A hot spot left by a map deleted without its objects (foreign keys off
  // in the shell) puts its channel on no map.
  ASSERT_TRUE(run(QStringLiteral("INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(404, 0, 23);")));

  // Channels 20 and 21 of the Lobby, 22 of the Garage.
  ASSERT_TRUE(run(QStringLiteral("INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(9, 0, 21);")));
  QSignalSpy redrawn(&tree.model, &QAbstractItemModel::dataChanged);
  EmapStartupReceiver receiver(model, tree);
  QList<int> order;
  const auto take = receiver.onEvent;
  receiver.onEvent = [&](const DbEvent& event) {
    order << event.type;
    take(event);
  };
  startUp(receiver);
  EXPECT_EQ(order, (QList<int>{EVT_EMAPS_RESULT, EVT_EMAP_OBJECTS_LOADED}));
  for (const DbEvent& event : receiver.events) {
    EXPECT_EQ(event.op, 3);
    EXPECT_TRUE(event.ok);
  }
  EXPECT_TRUE(receiver.marksAfterMaps.isEmpty()) << "the maps alone mark nothing";
  EXPECT_EQ(receiver.marksAfterObjects, (QList<quint64>{20, 21, 22}));
  // One redraw per group, over its marked rows.
  QStringList spans;
  for (const QList<QVariant>& signal : redrawn) {
    spans << signal.at(0).toModelIndex().data().toString() + QStringLiteral("..") +
                 signal.at(1).toModelIndex().data().toString();
  }
  spans.sort();
  EXPECT_EQ(spans, (QStringList{QStringLiteral("Door cam..Hall cam"), QStringLiteral("Gate cam..Gate cam")}));

  const QList<QVEmap*> maps = model.toList();
  EXPECT_EQ(idsOf(maps), (QList<quint64>{7, 9, 5000000001}));
  for (const QVEmap* map : maps) {
    EXPECT_EQ(map->parent(), &model);
    EXPECT_EQ(map->thread(), model.thread());
  }
  EXPECT_EQ(model.mapsOfChannel(20), (QList<quint64>{5000000001, 7}));
  EXPECT_EQ(model.mapsOfChannel(22), (QList<quint64>{9}));
  EXPECT_TRUE(model.isChannelOnMap(5000000099));
  EXPECT_FALSE(model.isChannelOnMap(23));

  // The tree shows the on-map pictures of the marked channels' states.
  tree.channel(22)->m_online = true;
  EXPECT_EQ(picture(20).cacheKey(), QVStateIcons::channel(10, 0).cacheKey()) << "offline on a map";
  EXPECT_EQ(picture(22).cacheKey(), QVStateIcons::channel(9, 0).cacheKey()) << "online on a map";
  EXPECT_EQ(picture(23).cacheKey(), QVStateIcons::channel(0, 0).cacheKey()) << "its live status";
}

TEST_F(EmapModelTest, AnEmptyStartUpStillEndsWithBothEvents) {
  EmapStartupReceiver receiver(model, tree);
  startUp(receiver);
  EXPECT_EQ(receiver.events[0].type, EVT_EMAPS_RESULT);
  EXPECT_EQ(receiver.events[1].type, EVT_EMAP_OBJECTS_LOADED);
  EXPECT_TRUE(model.toList().isEmpty());
  EXPECT_TRUE(tree.marked().isEmpty());
}

TEST_F(EmapModelTest, RemovingOneHotSpotRemovesOnlyThatMapsEntry) {
  const quint64 big = 5000000000ULL;
  // Channel 20: twice on map 7 and once on map 9 (the lists as the
  // operations leave them, the results, whether the channel stays marked).
  model.addChannelInEmapPair(20, 7);
  model.addChannelInEmapPair(20, 7);
  model.addChannelInEmapPair(20, big + 9);
  EXPECT_EQ(tree.marked(), QList<quint64>{20});
  const struct {
    quint64 map;
    bool result;
    QList<quint64> left;
  } steps[] = {
      {7, false, {7, big + 9}},
      {11, false, {7, big + 9}},  // a map the channel is not on changes nothing
      {7, false, {big + 9}},
      {big + 9, true, {}},
      {big + 9, true, {}},  // no entry: on no map
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.map);
    EXPECT_EQ(model.removeChannelInEmapPair(20, step.map), step.result);
    EXPECT_EQ(model.mapsOfChannel(20), step.left);
    EXPECT_EQ(tree.channel(20)->m_onMap, !step.left.isEmpty());
  }

  // A channel whose only map is another keeps its entry and its mark.
  model.addChannelInEmapPair(21, 9);
  EXPECT_FALSE(model.removeChannelInEmapPair(21, 7));
  EXPECT_EQ(model.mapsOfChannel(21), QList<quint64>{9});
  EXPECT_TRUE(tree.channel(21)->m_onMap);
  // Every map at once (a channel deleted from the tree): false, as before.
  model.addChannelInEmapPair(21, 7);
  EXPECT_FALSE(model.removeChannelInEmapPair(21, QVEMapsModel::kAllMaps));
  EXPECT_FALSE(model.isChannelOnMap(21));
  EXPECT_FALSE(tree.channel(21)->m_onMap);
}

TEST_F(EmapModelTest, ARemovedMapsPairsGoAndItsChannelsKeepTheirMarkOnlyOnAnotherMap) {
  model.addChannelInEmapPair(20, 7);
  model.addChannelInEmapPair(20, 7);
  model.addChannelInEmapPair(21, 7);
  model.addChannelInEmapPair(21, 9);
  model.addChannelInEmapPair(22, 9);
  EXPECT_EQ(model.removeChannelInEmapPairByEmap(7), QList<quint64>{20});
  EXPECT_FALSE(model.isChannelOnMap(20)) << "both of its hot spots were on the map";
  EXPECT_EQ(model.mapsOfChannel(21), QList<quint64>{9});
  EXPECT_EQ(tree.marked(), (QList<quint64>{21, 22}));
  EXPECT_TRUE(model.removeChannelInEmapPairByEmap(7).isEmpty());
}

TEST_F(EmapModelTest, MapsAreAddedChangedLookedUpAndRemoved) {
  EmapStartupReceiver receiver(model, tree);
  startUp(receiver);

  auto* lobby = new QVEmap(QStringLiteral("Lobby"), QStringLiteral("/maps/Lobby.png"));
  ASSERT_TRUE(model.addEmap(lobby));
  EXPECT_EQ(model.toList(), QList<QVEmap*>{lobby}) << "the very record, now the model's";
  EXPECT_EQ(lobby->parent(), &model);
  EXPECT_NE(lobby->ID, 0u);
  EXPECT_EQ(model.getEmapForID(lobby->ID), lobby);
  EXPECT_EQ(model.getEmapForID(lobby->ID + 1), nullptr);
  const struct {
    const char* name;
    bool taken;
  } names[] = {{"Lobby", true}, {"lobby", false}, {"Lobby ", false}, {"Lob", false}};
  for (const auto& n : names) EXPECT_EQ(model.checkEmapNameDul(QString::fromLatin1(n.name)), n.taken) << n.name;
  EXPECT_TRUE(model.checkEmapIdIsValid(lobby->ID));
  EXPECT_TRUE(model.checkEmapIdIsValid(QVEMapsModel::kAllMaps));
  EXPECT_FALSE(model.checkEmapIdIsValid(lobby->ID + 1));

  QVEmap edit(*lobby);
  edit.Name = QStringLiteral("O'Brien's floor");
  edit.ZoomRate = 0.123456789;
  ASSERT_TRUE(model.modifyEmap(&edit));
  EXPECT_EQ(lobby->Name, edit.Name);
  EXPECT_EQ(lobby->ZoomRate, edit.ZoomRate);
  EXPECT_EQ(value(QStringLiteral("SELECT Name || ' @ ' || ZoomRate FROM TEmap")), QStringLiteral("O'Brien's floor @ 0.123456789"));
  QVEmap stranger;
  stranger.ID = lobby->ID + 1;
  EXPECT_FALSE(model.modifyEmap(&stranger));

  // Refused by the database: the record stays the caller's.
  ASSERT_TRUE(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TEmap BEGIN SELECT RAISE(ABORT, 'no'); END;")));
  QVEmap refused(QStringLiteral("Yard"), QString());
  EXPECT_FALSE(model.addEmap(&refused));
  EXPECT_EQ(refused.parent(), nullptr);
  EXPECT_EQ(model.toList().size(), 1);
}

TEST_F(EmapModelTest, RemovingAMapClearsOnlyTheMarksOfChannelsOnNoOtherMap) {
  ASSERT_TRUE(run(QStringLiteral(
      "INSERT INTO TEmap(ID, Name) VALUES(7, 'Hall'), (9, 'Yard');"
      "INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(7, 0, 20), (7, 0, 21), (9, 0, 21);"
      "INSERT INTO TEmapObject(EmapID, Type, LinkMapID) VALUES(7, 1, 9), (9, 1, 7);")));
  EmapStartupReceiver receiver(model, tree);
  startUp(receiver);
  ASSERT_EQ(tree.marked(), (QList<quint64>{20, 21}));
  // A hot spot placed on map 7 after the start-up without a pair.
  ASSERT_TRUE(run(QStringLiteral("INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(7, 0, 22);")));
  tree.channel(22)->m_onMap = true;

  QVEmap* hall = model.getEmapForID(7);
  ASSERT_NE(hall, nullptr);
  QVEmap notListed;
  EXPECT_FALSE(model.removeEMap(&notListed));
  EXPECT_TRUE(model.removeEMap(hall));
  EXPECT_EQ(idsOf(model.toList()), QList<quint64>{9});
  EXPECT_EQ(tree.marked(), QList<quint64>{21}) << "channel 21 still lies on map 9";
  EXPECT_EQ(model.mapsOfChannel(21), QList<quint64>{9});
  EXPECT_FALSE(model.isChannelOnMap(20));

  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(value(QStringLiteral("SELECT group_concat(ID) FROM TEmap")), QStringLiteral("9"));
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("SELECT EmapID, Type, ChannelID FROM TEmapObject")).rows(),
            QStringList{QStringLiteral("9|0|21")})
      << "the map's objects and the region of map 9 that opened it are gone";
}

}  // namespace
}  // namespace qvtest
