// The map and object tables over a database made from the shipped
// default.db, read back through the tables and with sqlite3: names that
// would change an unbound statement, reals with more than six digits and
// IDs above 2^31 stored unchanged; each object kind writes only its own
// columns; the linkable maps of a map; a map deleted in one transaction with
// its objects and the hot regions of other maps that open it, also in a file
// whose object table has no cascade, and nothing deleted when one delete
// fails; the start-up loads' events.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"
#include "events/EventTypes.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// 2^31 is 2147483648 and 2^32 is 4294967296, so 5000000000 fits neither a signed nor an unsigned
// 32-bit integer. Cut to 32 bits it would come back as 705032704, which makes a narrowed ID show
// up as a plain mismatch in the comparisons below.
constexpr quint64 kAbove2To31 = 5000000000ULL;

// The tables write and load through the database wrap while the checks read the same file through
// the sqlite3 shell, so a value that the tables garble in the same way on writing and reading is
// still noticed. Writes that return nothing need a drain before the shell looks.
class EmapTablesTest : public ::testing::Test {
 protected:
  bool run(const QString& sql) const { return sqlite3(db.path(), sql).exitCode == 0; }
  QStringList rows(const QString& sql) const { return sqlite3(db.path(), sql).rows(); }
  QString value(const QString& sql) const { return sqlite3Value(db.path(), sql); }

  // The maps as getEmaps reads them, with the event it posts.
  QVEmapList loadMaps(DbEventRecorder& receiver) {
    // The load is asynchronous: the list is shared with it and must not be read before its event
    // has arrived. The wait asks for one event more than the receiver already holds, so a caller
    // can pass the same recorder to a further load.
    auto out = std::make_shared<QVEmapList>();
    maps.getEmaps(out, &receiver);
    EXPECT_TRUE(receiver.waitFor(receiver.events.size() + 1));
    return std::move(*out);
  }
  // A recorder of its own for each call keeps waitFor(1) and event 0 tied to this load. The
  // event's ok flag goes out through the pointer, since an empty list alone does not tell a failed
  // read from a read without rows.
  QVEmapList linkable(quint64 mapId, bool* ok = nullptr) {
    DbEventRecorder receiver;
    auto out = std::make_shared<QVEmapList>();
    maps.getLinkedEmaps(mapId, out, &receiver);
    EXPECT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.events.at(0).type, EVT_EMAPS_RESULT);
    EXPECT_EQ(receiver.events.at(0).op, 3);
    if (ok) *ok = receiver.events.at(0).ok;
    return std::move(*out);
  }
  static QList<quint64> idsOf(const QVEmapList& list) {
    QList<quint64> ids;
    for (const auto& map : list) ids << map->ID;
    return ids;
  }
  // Returns the ID that the insert writes back into the record. The record lives on the stack, so
  // this path leaves its ownership with the caller.
  quint64 addMap(const QString& name) {
    QVEmap map(name, QStringLiteral("/maps/%1.png").arg(name));
    EXPECT_TRUE(maps.addEmapForPath(&map));
    return map.ID;
  }
  // The one target argument lands in ChannelID for a hot spot and in LinkMapID for another kind. A
  // test can so give a hot spot a channel ID equal to some map's ID without touching the link
  // column.
  quint64 addObject(quint8 type, quint64 mapId, quint64 target, const QString& name = QString()) {
    QVEmapObject object;
    object.Type = type;
    object.EmapID = mapId;
    (type == QVEmapObject::HotSpot ? object.ChannelID : object.LinkMapID) = target;
    object.Name = name;
    EXPECT_TRUE(objects.addEmapObject(&object));
    return object.ID;
  }

  // Declared before the two tables because their initialisers call db.wrap(). Members are built in
  // this order and destroyed in reverse, so the database also outlives both tables.
  TestDatabase db;
  QVEmapTable maps{db.wrap()};
  QVEmapObjectTable objects{db.wrap()};
};

TEST_F(EmapTablesTest, MapsAreStoredAndReadBackAsTheyWere) {
  // The first map takes an ID above 2^31, and so do the maps after it.
  ASSERT_TRUE(run(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES('TEmap', %1)").arg(kAbove2To31)));
  // A quote would end a string literal in a statement glued together from text, and a %1 or %7
  // inside a value would be filled by a later arg call. The reals need more than the six digits
  // that QString formats by default, or lie far out in the range of a double, such as 1e-300.
  const struct {
    QString name;
    QString path;
    double zoom, x, y, width, height;
  } cases[] = {
      {QStringLiteral("O'Brien's floor"), QStringLiteral("/maps/O'Brien.png"), 0.123456789, 1.5, 2.25, 210, 180},
      {QStringLiteral("%7"), QStringLiteral("/maps/%1 %7.jpg"), 3.3, 0.000123456789, 123456.789012, 1e-300, 7e+200},
      {QStringLiteral("Hall %1 and %2"), QStringLiteral("/maps/'; DROP TABLE TEmap; --"), 0.33, -0.5, -1e-7, 0, 0},
  };
  QList<quint64> ids;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Stored whole through the posted insert: its ID comes with event 1048,
    // operation 0.
    auto map = std::make_shared<QVEmap>(c.name, c.path);
    map->ZoomRate = c.zoom;
    map->CoordinateX = c.x;
    map->CoordinateY = c.y;
    map->Width = c.width;
    map->Height = c.height;
    DbEventRecorder added;
    maps.addEmap(map, &added);
    // The record's ID is read further down, so the test has to stop here until the insert has
    // reported its end.
    ASSERT_TRUE(added.waitFor(1));
    EXPECT_EQ(added.events[0].type, EVT_EMAPS_RESULT);
    EXPECT_EQ(added.events[0].op, 0);
    EXPECT_TRUE(added.events[0].ok);
    EXPECT_GT(map->ID, kAbove2To31);
    EXPECT_EQ(value(QStringLiteral("SELECT Name FROM TEmap WHERE ID = %1").arg(map->ID)), c.name);
    EXPECT_EQ(value(QStringLiteral("SELECT Path FROM TEmap WHERE ID = %1").arg(map->ID)), c.path);
    // The comparison runs inside SQL, where the stored double meets a literal of 17 significant
    // digits, enough to restore a double exactly. Comparing printed text would depend on how many
    // digits the shell shows. Two equal columns give 1.
    EXPECT_EQ(value(QStringLiteral("SELECT ZoomRate = %1 AND CoordinateX = %2 FROM TEmap WHERE ID = %3")
                        .arg(c.zoom, 0, 'g', 17)
                        .arg(c.x, 0, 'g', 17)
                        .arg(map->ID)),
              QStringLiteral("1"))
        << "every digit is stored";
    // Collected in the order of insertion, which is also the order the load is expected to return
    // further down.
    ids << map->ID;
  }
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TEmapObject")), QStringLiteral("0")) << "the tables are still there";

  DbEventRecorder receiver;
  const QVEmapList read = loadMaps(receiver);
  EXPECT_EQ(receiver.events.at(0).type, EVT_EMAPS_RESULT);
  EXPECT_EQ(receiver.events.at(0).op, 3);
  EXPECT_TRUE(receiver.events.at(0).ok);
  // This has to be an ASSERT: once the IDs agree in number and order, read[i] belongs to cases[i],
  // and the loop cannot index past the three cases.
  ASSERT_EQ(idsOf(read), ids);
  for (size_t i = 0; i < read.size(); ++i) {
    const auto& c = cases[i];
    const QVEmap& map = *read[i];
    EXPECT_EQ(map.Name, c.name);
    EXPECT_EQ(map.Path, c.path);
    EXPECT_EQ(map.ZoomRate, c.zoom);
    EXPECT_EQ(map.CoordinateX, c.x);
    EXPECT_EQ(map.CoordinateY, c.y);
    EXPECT_EQ(map.Width, c.width);
    EXPECT_EQ(map.Height, c.height);
    EXPECT_EQ(map.thread(), QThread::currentThread()) << "handed to the thread that asked";
    EXPECT_EQ(map.parent(), nullptr);
  }

  // A change writes every column, the ID keeps its 64 bits.
  QVEmap changed(*read[1]);
  changed.Name = QStringLiteral("Lobby 'B' %1");
  changed.Path = QStringLiteral("/maps/b.png");
  changed.ZoomRate = 1.000000001;
  changed.CoordinateX = 9.87654321;
  changed.CoordinateY = 8.7654321;
  changed.Width = 76.54321098;
  changed.Height = 65.43210987;
  // The changed record is a copy of the second map with its ID, so the update has to find its row
  // by that ID. One cut to 32 bits would match no row here, as the IDs start above 5000000000.
  EXPECT_TRUE(maps.modifyEmap(changed));
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap "
                                "WHERE ID = %1")
                     .arg(changed.ID)),
            QStringList{QStringLiteral("Lobby 'B' %1|/maps/b.png|1.000000001|9.87654321|8.7654321|76.54321098|65.43210987")});
  EXPECT_EQ(value(QStringLiteral("SELECT Name FROM TEmap WHERE ID = %1").arg(ids[0])), cases[0].name) << "one row only";
}

// This insert stores the name and the path alone. The record's ZoomRate of 2 and Width of 99
// therefore stay in memory, while the row shows 0.0 in the five real columns.
TEST_F(EmapTablesTest, AMapAddedByItsPathTakesTheColumnDefaults) {
  QVEmap map(QStringLiteral("Yard"), QStringLiteral("/maps/Yard.png"));
  map.ZoomRate = 2;
  map.Width = 99;
  ASSERT_TRUE(maps.addEmapForPath(&map));
  EXPECT_NE(map.ID, 0u);
  EXPECT_EQ(map.ZoomRate, 2) << "the record keeps its own values";
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap")),
            QStringList{QStringLiteral("Yard|/maps/Yard.png|0.0|0.0|0.0|0.0|0.0")});
  // A null record is refused with false and not dereferenced.
  EXPECT_FALSE(maps.addEmapForPath(nullptr));
}

// Walks one hot spot and one hot region through insert, read, change, start-up load and delete,
// checking at each stage that a column of the other kind stays null or at its default.
TEST_F(EmapTablesTest, EachObjectKindWritesItsOwnColumns) {
  const quint64 floor = addMap(QStringLiteral("Floor"));
  const quint64 other = addMap(QStringLiteral("Other"));
  QVEmapObject spot;
  spot.Type = QVEmapObject::HotSpot;
  spot.EmapID = floor;
  spot.ChannelID = kAbove2To31 + 7;
  spot.CoordinateX = 0.123456789;
  spot.CoordinateY = 179.99999999;
  spot.Name = QStringLiteral("O'Brien's door");
  spot.ColorName = QStringLiteral("%7");
  spot.picType = 1;
  ASSERT_TRUE(objects.addEmapObject(&spot));
  QVEmapObject region;
  region.Type = QVEmapObject::HotRegion;
  region.EmapID = floor;
  region.LinkMapID = other;
  region.Name = QStringLiteral("to %1");
  region.picType = 1;  // not a region's column
  ASSERT_TRUE(objects.addEmapObject(&region));
  // Rising IDs fix the order in which the two rows are expected below: the spot at index 0, the
  // region at index 1.
  EXPECT_GT(region.ID, spot.ID);
  EXPECT_EQ(rows(QStringLiteral("SELECT Type, ChannelID, LinkMapID IS NULL, Name, ColorName, picType, CoordinateX "
                                "FROM TEmapObject WHERE ID = %1")
                     .arg(spot.ID)),
            QStringList{QStringLiteral("0|5000000007|1|O'Brien's door|%7|1|0.123456789")});
  // The record carried picType 1, yet the row holds 0, because that column is not written for a
  // region. ChannelID is null for the same reason.
  EXPECT_EQ(rows(QStringLiteral("SELECT Type, ChannelID IS NULL, LinkMapID, Name, ColorName, picType FROM TEmapObject "
                                "WHERE ID = %1")
                     .arg(region.ID)),
            QStringList{QStringLiteral("1|1|") + QString::number(other) + QStringLiteral("|to %1|Black|0")});

  // Read back: the ID a kind does not use reads 0.
  QVEmapObjectList read;
  ASSERT_TRUE(objects.getEmapObjectsByEmapID(floor, read));
  // Guards the two index accesses that follow; a failed read ends the test here instead of running
  // past the end of the list.
  ASSERT_EQ(read.size(), 2u);
  const QVEmapObject& s = *read[0];
  EXPECT_EQ(s.ID, spot.ID);
  EXPECT_EQ(s.ChannelID, spot.ChannelID);
  EXPECT_EQ(s.LinkMapID, 0u);
  EXPECT_EQ(s.CoordinateX, spot.CoordinateX);
  EXPECT_EQ(s.CoordinateY, spot.CoordinateY);
  EXPECT_EQ(s.Name, spot.Name);
  EXPECT_EQ(s.ColorName, spot.ColorName);
  EXPECT_EQ(s.picType, 1);
  const QVEmapObject& r = *read[1];
  EXPECT_EQ(r.Type, QVEmapObject::HotRegion);
  EXPECT_EQ(r.ChannelID, 0u);
  EXPECT_EQ(r.LinkMapID, other);
  EXPECT_EQ(r.picType, 0);
  EXPECT_EQ(r.ColorName, QStringLiteral("Black"));

  // Changes write the kind's columns under the object's ID.
  QVEmapObject movedSpot(s);
  movedSpot.CoordinateX = 42.000000001;
  movedSpot.ChannelID = kAbove2To31 + 8;
  movedSpot.Name = QStringLiteral("Yard's gate");
  movedSpot.picType = 0;
  EXPECT_TRUE(objects.modifyEmapObject(movedSpot));
  QVEmapObject movedRegion(r);
  // The region moves to the other map and now opens the one it came from, so both EmapID and
  // LinkMapID have to be part of the update.
  movedRegion.EmapID = other;
  movedRegion.LinkMapID = floor;
  movedRegion.ColorName = QStringLiteral("red");
  EXPECT_TRUE(objects.modifyEmapObject(movedRegion));
  // The texts holding %7 and %1 are joined on after arg has run; inside the pattern, the %1 of the
  // region's name would be replaced by its ID. Two bars in a row are a null column, as the shell
  // prints null as nothing.
  EXPECT_EQ(rows(QStringLiteral("SELECT ID, EmapID, ChannelID, LinkMapID, Name, ColorName, picType, CoordinateX "
                                "FROM TEmapObject ORDER BY ID")),
            (QStringList{QStringLiteral("%1|%2|5000000008||Yard's gate|").arg(spot.ID).arg(floor) +
                             QStringLiteral("%7|0|42.000000001"),
                         QStringLiteral("%1|%2||%3|").arg(region.ID).arg(other).arg(floor) +
                             QStringLiteral("to %1|red|0|0.0")}));

  // Only hot spots come with the start-up load of the objects.
  DbEventRecorder receiver;
  auto all = std::make_shared<QVEmapObjectList>();
  objects.getALlEmapObjects(all, &receiver);
  ASSERT_TRUE(receiver.waitFor(1));
  EXPECT_EQ(receiver.events[0].type, EVT_EMAP_OBJECTS_LOADED);
  EXPECT_EQ(receiver.events[0].op, 3);
  EXPECT_TRUE(receiver.events[0].ok);
  // Two rows are in the table by now, so a size of one shows that the region was left out.
  ASSERT_EQ(all->size(), 1u);
  EXPECT_EQ(all->at(0)->ID, spot.ID);
  // The lookup follows the changed channel: 5000000008 leads to the map, and the former 5000000007
  // is on no map and gives 0.
  EXPECT_EQ(objects.getEmapIdFromChannelID(kAbove2To31 + 8), floor);
  EXPECT_EQ(objects.getEmapIdFromChannelID(kAbove2To31 + 7), 0u);

  // A kind the table does not know is not written.
  QVEmapObject odd;
  odd.Type = 2;
  odd.EmapID = floor;
  EXPECT_FALSE(objects.addEmapObject(&odd));
  // Borrowing the ID of an existing row makes sure that the update is refused for its kind and not
  // because no row matches.
  odd.ID = spot.ID;
  EXPECT_FALSE(objects.modifyEmapObject(odd));
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TEmapObject")), QStringLiteral("2"));

  objects.deleteEmapObject(spot.ID);
  objects.deleteEmapObject(spot.ID + 1000);  // no such row: nothing happens
  // Deletes are queued and return nothing, so the shell may read the file only after the queue has
  // run empty.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM TEmapObject")), QStringList{QString::number(region.ID)});
}

TEST_F(EmapTablesTest, LinkableMapsLeaveOutTheMapAndThoseItsRegionsOpen) {
  bool ok = false;
  EXPECT_TRUE(linkable(1, &ok).empty());
  EXPECT_TRUE(ok) << "an empty table is a successful read";

  const quint64 a = addMap(QStringLiteral("A"));
  const quint64 b = addMap(QStringLiteral("B"));
  const quint64 c = addMap(QStringLiteral("C"));
  const quint64 d = addMap(QStringLiteral("D"));
  addObject(QVEmapObject::HotRegion, a, b);
  addObject(QVEmapObject::HotRegion, a, b);  // two regions to one map
  // The hot spot's channel ID equals the ID of map C, yet C must stay linkable from A. Its link
  // column is null, and a null inside a NOT IN set would make SQL return no rows, a second way for
  // this object to spoil the list.
  addObject(QVEmapObject::HotSpot, a, c);    // a channel whose ID is a map's
  addObject(QVEmapObject::HotRegion, c, d);
  // A link counts in one direction: A has regions to B, so A is offered C and D, while B has none
  // and is still offered A. An ID that belongs to no map leaves nothing out and gets the four
  // maps.
  const struct {
    quint64 map;
    QList<quint64> linkable;
  } cases[] = {{a, {c, d}}, {b, {a, c, d}}, {c, {a, b}}, {d, {a, b, c}}, {kAbove2To31, {a, b, c, d}}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.map);
    EXPECT_EQ(idsOf(linkable(expected.map, &ok)), expected.linkable);
    EXPECT_TRUE(ok);
  }
}

// Six objects are placed so that each reason to go or stay occurs: two lie on the floor, two on
// other maps open it, and a hot spot and a region to the yard have nothing to do with it.
TEST_F(EmapTablesTest, RemovingAMapTakesItsObjectsAndTheRegionsOpeningItInOneTransaction) {
  const quint64 floor = addMap(QStringLiteral("Floor"));
  const quint64 hall = addMap(QStringLiteral("Hall"));
  const quint64 yard = addMap(QStringLiteral("Yard"));
  addObject(QVEmapObject::HotSpot, floor, 20);
  addObject(QVEmapObject::HotRegion, floor, hall);
  const quint64 toFloor = addObject(QVEmapObject::HotRegion, hall, floor);
  const quint64 hallSpot = addObject(QVEmapObject::HotSpot, hall, 21);
  const quint64 toYard = addObject(QVEmapObject::HotRegion, hall, yard);
  const quint64 yardToFloor = addObject(QVEmapObject::HotRegion, yard, floor);
  // group_concat promises no order of its own; the sorted subquery makes the two lists comparable
  // as text.
  const QString objectIds = QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM TEmapObject ORDER BY ID)");

  // One delete fails: nothing goes.
  ASSERT_TRUE(run(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON TEmap BEGIN SELECT RAISE(ABORT, 'no'); END;")));
  const QString before = value(objectIds);
  // The trigger refuses the delete in TEmap, so object deletes belonging to the same transaction
  // must be rolled back with it. deleteEmap returns nothing, which leaves the unchanged file as
  // the evidence.
  maps.deleteEmap(floor);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(value(objectIds), before);
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TEmap")), QStringLiteral("3"));

  ASSERT_TRUE(run(QStringLiteral("DROP TRIGGER refuse;")));
  maps.deleteEmap(floor);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(value(QStringLiteral("SELECT group_concat(ID) FROM TEmap")), QStringLiteral("%1,%2").arg(hall).arg(yard));
  // Of the six objects four are gone: the floor's own two and the regions in the hall and the yard
  // that opened it.
  EXPECT_EQ(value(objectIds), QStringLiteral("%1,%2").arg(hallSpot).arg(toYard))
      << "region " << toFloor << " and " << yardToFloor << " opened the removed map";
}

// A file of an older version whose object table has no cascade from the
// maps: the map's objects still go with it.
TEST_F(EmapTablesTest, RemovingAMapWithoutACascadeInTheFileStillTakesItsObjects) {
  ASSERT_TRUE(run(QStringLiteral(
      "DROP TABLE TEmapObject; CREATE TABLE TEmapObject (ID INTEGER PRIMARY KEY AUTOINCREMENT, CoordinateX REAL, "
      "CoordinateY REAL, Type INTEGER, EmapID INTEGER, ChannelID INTEGER, LinkMapID INTEGER, Name TEXT, "
      "ColorName TEXT, picType INTEGER);")));
  const quint64 floor = addMap(QStringLiteral("Floor"));
  const quint64 hall = addMap(QStringLiteral("Hall"));
  addObject(QVEmapObject::HotSpot, floor, 20);
  addObject(QVEmapObject::HotSpot, floor, 21);
  // An object of another map, so that a delete without a condition on the map would be noticed.
  const quint64 kept = addObject(QVEmapObject::HotSpot, hall, 22);
  maps.deleteEmap(floor);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT ID, EmapID FROM TEmapObject")), QStringList{QStringLiteral("%1|%2").arg(kept).arg(hall)});
}

// Without the tables the statements fail, but a caller waiting for a load must still get its
// event, with ok false and an empty list. Otherwise a start-up that waits for both events would
// hang.
TEST_F(EmapTablesTest, FailedLoadsStillReportTheirEnd) {
  ASSERT_TRUE(run(QStringLiteral("DROP TABLE TEmapObject; DROP TABLE TEmap;")));
  DbEventRecorder receiver;
  EXPECT_TRUE(loadMaps(receiver).empty());
  auto all = std::make_shared<QVEmapObjectList>();
  objects.getALlEmapObjects(all, &receiver);
  // The recorder already holds the event of the map load, so the objects' event is the second one.
  ASSERT_TRUE(receiver.waitFor(2));
  EXPECT_EQ(receiver.events[0].type, EVT_EMAPS_RESULT);
  EXPECT_FALSE(receiver.events[0].ok);
  EXPECT_EQ(receiver.events[1].type, EVT_EMAP_OBJECTS_LOADED);
  EXPECT_FALSE(receiver.events[1].ok);
  EXPECT_TRUE(all->empty());
  QVEmap map(QStringLiteral("x"), QStringLiteral("y"));
  EXPECT_FALSE(maps.addEmapForPath(&map));
  // A refused insert leaves the ID at 0, so the record cannot be mistaken for a stored one.
  EXPECT_EQ(map.ID, 0u);
  EXPECT_FALSE(maps.modifyEmap(map));
  QVEmapObjectList none;
  EXPECT_FALSE(objects.getEmapObjectsByEmapID(1, none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace qvtest
