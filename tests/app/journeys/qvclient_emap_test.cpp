// The e-map on the real program qvclient, on a virtual X server with a
// temporary home and the device simulator of sixteen channels stored as its
// device: the e-map page from its home tile; maps "Lobby" and "Hall" added
// with PNG pictures chosen in the file dialog; channel 2 dragged from the
// tree onto Lobby (a hot spot named after it, its tree row marked) and a
// hot region on Lobby that opens Hall; after a restart both are there; in
// preview a motion alarm of channel 2 makes its alarm icon blink, a double
// click opens the channel's live view and one on the region opens Hall,
// whose Back returns; deleting Hall takes the region with it, deleting Lobby
// its rows and the tree mark. What was stored is read back with sqlite3;
// the screenshots of each step are kept under artifacts/qvclient_emap/.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
// Named, so that its helpers never meet those of the other journeys built
// in the same unit.
namespace emapjourney {

// Where things are on the 1920 x 1080 screen (read from screenshots).
QPoint emapTile() { return QPoint(909, 637); }
QPoint addMapTile() { return QPoint(534, 194); }
// Map tile n (from 0) after the add tile: its picture and its delete button.
QPoint mapTile(int n) { return QPoint(790 + 255 * n, 178); }
QPoint mapTileDelete(int n) { return QPoint(889 + 256 * n, 283); }
// The map dialog: its name field, the picture button and Yes; the file
// dialog's name field.
QPoint mapName() { return QPoint(988, 484); }
QPoint mapPictureButton() { return QPoint(1062, 514); }
QPoint mapYes() { return QPoint(907, 546); }
QPoint fileName() { return QPoint(949, 653); }
// The e-map tree: the expanders of "All" and of the device's group, and
// channel row n (from 1) with its icon.
QPoint allExpander() { return QPoint(13, 73); }
QPoint deviceExpander() { return QPoint(33, 96); }
QPoint channelRow(int n) { return QPoint(149, 118 + 23 * (n - 1)); }
QRect channelIcon(int n) { return QRect(68, 109 + 23 * (n - 1), 20, 18); }
// The canvas of Lobby (800 x 600 at zoom 1): where channel 2 is dropped,
// the icon of its hot spot, and the icon of a hot region made at the
// canvas's centre.
QPoint dropPoint() { return QPoint(1156, 396); }
QPoint hotSpotIcon() { return dropPoint() + QPoint(10, 7); }
QPoint regionIcon() { return QPoint(1154, 509) + QPoint(10, 7); }
// The alarm icons beside the hot spot once it shows them.
QRect alarmIcons() { return QRect(dropPoint().x() + 40, dropPoint().y() - 20, 48, 50); }
// The picture of the first live view opened from the canvas, whose frame
// stands at the canvas's top left.
QRect liveViewPicture() { return QRect(393, 94, 346, 281); }
// The control bar: Back, the hot region add button (alone in the middle
// while nothing is selected) and the mode button.
QPoint backButton() { return QPoint(444, 1003); }
QPoint addRegionButton() { return QPoint(1122, 1003); }
QPoint modeButton() { return QPoint(1830, 1003); }
// The confirmation box's Yes.
QPoint confirmYes() { return QPoint(927, 546); }
// The hot region dialog: row 0's check box and Yes.
QPoint regionRowCheck() { return QPoint(729, 440); }
QPoint regionYes() { return QPoint(1026, 613); }

const QColor kAddTilePlate(0xe4, 0xed, 0xf3);
const QColor kLobby(200, 220, 160);
const QColor kHall(160, 190, 230);

bool near(const QImage& screen, QPoint p, const QColor& colour) { return Journey::near(screen.pixel(p), colour, 12); }
bool selectorShown(const QImage& screen) { return near(screen, QPoint(440, 200), kAddTilePlate); }

QString writePicture(const QString& path, QSize size, const QColor& colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(path) ? QString() : QStringLiteral("no picture ") + path;
}

// The e-map page from its home tile.
QString openEmapPage(Journey& journey, const QString& step) {
  if (!journey.click(road::homeTab())) return QStringLiteral("no click on the home tab");
  if (!journey.waitForScreen(step + QStringLiteral("_home"), road::homePageShown, kJourneyDeadlineMs))
    return QStringLiteral("no home page");
  journey.click(emapTile());
  if (!journey.waitForScreen(step, selectorShown, kJourneyDeadlineMs)) return QStringLiteral("no e-map page");
  return {};
}

// A map through the map dialog: the name typed, the picture chosen in the
// file dialog, Yes; its tile n shows its colour.
QString addMap(Journey& journey, const QString& step, const QString& name, const QString& picture, int n,
               const QColor& colour) {
  QImage before = journey.grab();
  journey.click(addMapTile());
  if (!journey.waitForScreen(step + QStringLiteral("_dialog"),
                             [&](const QImage& s) { return areaChanged(before, s, QRect(mapName(), QSize(40, 10))); },
                             kJourneyDeadlineMs))
    return QStringLiteral("no map dialog");
  if (!journey.clickForKeyboard(mapName(), kJourneyDeadlineMs)) return QStringLiteral("the name took no keys");
  journey.type(name);
  before = journey.grab();
  journey.click(mapPictureButton());
  if (!journey.waitForScreen(step + QStringLiteral("_file_dialog"),
                             [&](const QImage& s) { return areaChanged(before, s, QRect(fileName(), QSize(60, 8))); },
                             kJourneyDeadlineMs))
    return QStringLiteral("no file dialog");
  if (!journey.clickForKeyboard(fileName(), kJourneyDeadlineMs)) return QStringLiteral("the file name took no keys");
  journey.type(picture);
  journey.key(QStringLiteral("Return"));
  if (!journey.waitForScreen(step + QStringLiteral("_chosen"),
                             [&](const QImage& s) { return !areaChanged(before, s, QRect(fileName(), QSize(60, 8))); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the file dialog stayed open");
  journey.click(mapYes());
  if (!journey.waitForScreen(step, [&](const QImage& s) { return near(s, mapTile(n), colour); }, kJourneyDeadlineMs))
    return QStringLiteral("no tile of the map ") + name;
  return {};
}

// A map opened from its tile: its canvas shows its colour.
QString openMap(Journey& journey, const QString& step, int n, const QColor& colour) {
  doubleClick(journey, mapTile(n));
  if (!journey.waitForScreen(step, [&](const QImage& s) { return near(s, QPoint(1154, 300), colour); },
                             kJourneyDeadlineMs))
    return QStringLiteral("the map did not open");
  return {};
}

// A click that asks for a confirmation, answered Yes.
QString clickAndConfirm(Journey& journey, QPoint at, const QString& step) {
  const QImage before = journey.grab();
  journey.click(at);
  if (!journey.waitForScreen(step, [&](const QImage& s) { return areaChanged(before, s, QRect(confirmYes(), QSize(20, 6))); },
                             kJourneyDeadlineMs))
    return QStringLiteral("no confirmation");
  journey.click(confirmYes());
  return {};
}

TEST(QvclientEmap, MapsWithAHotSpotAndARegionLiveThroughARestartAndGoWithTheirMaps) {
  ClientHome h;
  std::string error;
  auto sim = startSeededRoad(h, error);
  ASSERT_TRUE(sim) << error;
  TempDir pictures;
  const QString lobbyPng = QString::fromStdString(pictures.file("lobby.png"));
  const QString hallPng = QString::fromStdString(pictures.file("hall.png"));
  ASSERT_EQ(writePicture(lobbyPng, QSize(800, 600), kLobby), QString());
  ASSERT_EQ(writePicture(hallPng, QSize(640, 480), kHall), QString());

  Journey journey("qvclient_emap");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = openEmapPage(journey, QStringLiteral("02_emap_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Two maps, each picture copied under its map's ID.
  why = addMap(journey, QStringLiteral("03_lobby"), QStringLiteral("Lobby"), lobbyPng, 0, kLobby);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = addMap(journey, QStringLiteral("04_hall"), QStringLiteral("Hall"), hallPng, 1, kHall);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QString lobbyId = homeDbValue(h, QStringLiteral("SELECT ID FROM TEmap WHERE Name = 'Lobby'"));
  const QString hallId = homeDbValue(h, QStringLiteral("SELECT ID FROM TEmap WHERE Name = 'Hall'"));
  ASSERT_FALSE(lobbyId.isEmpty());
  ASSERT_FALSE(hallId.isEmpty());
  EXPECT_TRUE(homeDbValue(h, QStringLiteral("SELECT Path FROM TEmap WHERE ID = ") + lobbyId)
                  .endsWith(QStringLiteral("/E-Map/") + lobbyId + QStringLiteral(".png")));

  // Lobby opened; channel 2 dragged onto it from the opened tree.
  why = openMap(journey, QStringLiteral("05_lobby_opened"), 0, kLobby);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.click(allExpander());
  ASSERT_TRUE(road::clickUntil(journey, deviceExpander(), QStringLiteral("06_tree"),
                               [](const QImage& s) { return road::rowHasText(s, channelRow(3)); }, kJourneyDeadlineMs));
  dragInSteps(journey, channelRow(2), dropPoint());
  const QString channel2 = QStringLiteral("(SELECT ID FROM TGroupChannel WHERE NO = 1)");
  ASSERT_TRUE(waitUntil([&] {
    return homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 0 AND EmapID = %1 AND "
                                         "ChannelID = %2 AND Name = (SELECT Name FROM TGroupChannel WHERE NO = 1)")
                              .arg(lobbyId, channel2)) == "1";
  }, kJourneyDeadlineMs)) << "no hot spot of channel 2 stored";
  // The tree marks the channel: its icon differs from its neighbour's once
  // another row holds the selection.
  journey.click(channelRow(4));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("07_hot_spot"), [](const QImage& s) {
    return s.copy(channelIcon(2)) != s.copy(channelIcon(3)) && s.copy(channelIcon(1)) == s.copy(channelIcon(3));
  }, kJourneyDeadlineMs)) << "channel 2 not marked in the tree";

  // A hot region on Lobby that opens Hall.
  QImage before = journey.grab();
  journey.click(QPoint(1400, 860));  // the canvas's background: nothing selected
  journey.click(addRegionButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("08_region_dialog"), [&](const QImage& s) {
    return areaChanged(before, s, QRect(regionRowCheck(), QSize(100, 10)));
  }, kJourneyDeadlineMs)) << "no hot region dialog";
  journey.click(regionRowCheck());
  journey.click(regionYes());
  ASSERT_TRUE(waitUntil([&] {
    return homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 1 AND EmapID = %1 AND "
                                         "LinkMapID = %2 AND Name = 'Hall' AND ColorName = 'green'")
                              .arg(lobbyId, hallId)) == "1";
  }, kJourneyDeadlineMs)) << "no hot region stored";
  journey.screenshot(QStringLiteral("09_region"));

  // A new start: both are there.
  journey.click(backButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("10_back"), selectorShown, kJourneyDeadlineMs));
  ASSERT_EQ(road::closeProgram(journey, kJourneyDeadlineMs), QString());
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmapObject WHERE EmapID = ") + lobbyId),
            QStringLiteral("2"));
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = openEmapPage(journey, QStringLiteral("11_restarted"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("12_tiles"), [](const QImage& s) {
    return near(s, mapTile(0), kLobby) && near(s, mapTile(1), kHall);
  }, kJourneyDeadlineMs));
  why = openMap(journey, QStringLiteral("13_lobby_again"), 0, kLobby);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Preview; a motion alarm of channel 2 blinks beside its hot spot:
  // screenshots 500 ms apart differ there.
  const QImage edit = journey.grab();
  journey.click(modeButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("14_preview"), [&](const QImage& s) {
    return areaChanged(edit, s, QRect(backButton() - QPoint(20, 20), QSize(40, 40)));
  }, kJourneyDeadlineMs)) << "Back still shows";
  ASSERT_EQ(sim->Command("alarm 191 1 1").rfind("ok", 0), 0u);
  QImage previous = journey.grab();
  QElapsedTimer apart;
  apart.start();
  int changes = 0;
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("15_alarm_blink"), [&](const QImage& s) {
    if (apart.elapsed() < 500) return false;
    if (areaChanged(previous, s, alarmIcons())) {
      ++changes;
      journey.screenshot(QStringLiteral("15_alarm_blink_%1").arg(changes));
    }
    previous = s;
    apart.restart();
    return changes >= 3;
  }, kJourneyDeadlineMs)) << "no blinking alarm icon";

  // A double click on the hot spot: channel 2's live view.
  doubleClick(journey, hotSpotIcon());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("16_live_view"),
                                    [&](const QImage& s) { return cellShows(s, liveViewPicture(), *sim, 1); },
                                    kJourneyDeadlineMs))
      << "no live view of channel 2";

  // A double click on the region: Hall opens; Back returns to Lobby.
  doubleClick(journey, regionIcon());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("17_hall_from_region"),
                                    [](const QImage& s) { return near(s, QPoint(1154, 300), kHall); },
                                    kJourneyDeadlineMs))
      << "the region did not open Hall";
  journey.click(backButton());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("18_back_to_lobby"),
                                    [](const QImage& s) { return near(s, QPoint(1154, 300), kLobby); },
                                    kJourneyDeadlineMs));

  // Edit mode, Back to the tiles; Hall deleted: the region that opens it goes.
  journey.click(modeButton());
  ASSERT_TRUE(road::clickUntil(journey, backButton(), QStringLiteral("19_selector"), selectorShown, kJourneyDeadlineMs));
  ASSERT_EQ(clickAndConfirm(journey, mapTileDelete(1), QStringLiteral("20_delete_hall")), QString());
  ASSERT_TRUE(waitUntil([&] {
    return homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmap WHERE ID = ") + hallId) == "0" &&
           homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 1")) == "0";
  }, kJourneyDeadlineMs)) << "Hall or its region still stored";
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmapObject WHERE EmapID = ") + lobbyId),
            QStringLiteral("1"));

  // Lobby deleted: its rows go and channel 2 is no longer marked.
  ASSERT_EQ(clickAndConfirm(journey, mapTileDelete(0), QStringLiteral("21_delete_lobby")), QString());
  ASSERT_TRUE(waitUntil([&] {
    return homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmap")) == "0" &&
           homeDbValue(h, QStringLiteral("SELECT count(*) FROM TEmapObject")) == "0";
  }, kJourneyDeadlineMs)) << "Lobby's rows still stored";
  // The tree stands opened at channel 2 since its hot spot was pressed;
  // another row takes the selection.
  journey.click(channelRow(4));
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("22_tree_unmarked"), [](const QImage& s) {
    return road::rowHasText(s, channelRow(3)) && s.copy(channelIcon(2)) == s.copy(channelIcon(3));
  }, kJourneyDeadlineMs)) << "channel 2 still marked";

  ASSERT_EQ(road::closeProgram(journey, kJourneyDeadlineMs), QString());
}

}  // namespace emapjourney
}  // namespace qvtest
