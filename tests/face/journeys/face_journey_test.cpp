// The face pages of the real program qvclient, on a virtual X server with a
// temporary home (an administrator who logs in by himself, the device
// simulator stored as a device that offers face operations, its library
// holding 75 faces of today): home, the face tile, a double click on the
// device's tile; Search shows "/3" and 30 tiles, the first showing the
// simulator's picture of channel 1; Next shows the tiles 31 to 60 after one
// AI_getSnapedFacesById of 30 ids; a click on a tile shows its scene in the
// event player; a local picture added to the compare list (the file dialog
// answered) makes the next search a comparison whose tiles show their
// similarities; Return slides back to the tiles. Screenshots of each step
// are kept under artifacts/qvclient_face/. The further journeys (each on a
// fresh program) compare from a result's menu, compare two ticked results,
// and search objects, show a vehicle's details and play the recording
// around it full screen, twice, and add two persons of a face group to the
// compare list from the device's pictures; their screenshots under
// artifacts/qvclient_face_quick_compare/, _manual_compare/, _objects/ and
// _device_pictures/.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>
#include <memory>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "face/journeys/FaceRoad.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

TEST(QvclientFace, SearchPagesClickCompareAndReturn) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(road::faceSimConfig(), "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, BuildPath("QVDEMO_PROFILE"), BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  Journey journey("qvclient_face");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  const QString opened = road::openDeviceFacePage(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();

  // Search: three pages, the first 30 tiles, the first of channel 1.
  const road::FaceSearchShown first = road::searchFaces(journey, "05_search", kJourneyDeadlineMs);
  ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
  EXPECT_EQ(first.tiles, 30);
  EXPECT_TRUE(road::pageLabelShows(journey.grab(), 3)) << "the page label shows /3";
  EXPECT_EQ(road::searchTotal(*sim), 75);
  EXPECT_FALSE(road::similaritiesShown(journey.grab())) << "a snapshot search shows no similarity";
  EXPECT_TRUE(road::tileShowsChannel(journey.grab(), 0, 0)) << "the first tile shows channel 1's picture";
  EXPECT_TRUE(road::tileShowsChannel(journey.grab(), 29, 1)) << "tile 30 shows channel 2's picture";

  // Next: one request of the 30 ids of the second page.
  const auto before = road::faceRequests(*sim);
  const road::FaceSearchShown second = road::nextPage(journey, "06_next_page", kJourneyDeadlineMs);
  ASSERT_TRUE(second.error.isEmpty()) << second.error.toStdString();
  EXPECT_EQ(second.tiles, 30);
  const QList<QList<qint64>> asked = road::idsAskedSince(*sim, before);
  ASSERT_EQ(asked.size(), 1) << "one AI_getSnapedFacesById";
  EXPECT_EQ(asked[0].size(), 30);
  EXPECT_EQ(asked[0], road::expectedIds(30, 30));
  // Tile 31 of the search is a face of channel 2 (channel 1 holds 19).
  EXPECT_TRUE(road::tileShowsChannel(journey.grab(), 0, 1)) << "tile 31 shows channel 2's picture";
  // What the operator waited, screenshots included (the benchmark
  // qv_face_page_bench measures without them).
  std::printf("  face journey: Search click to tiles on screen %.0f ms, Next to tiles on screen %.0f ms\n",
              first.shownMs, second.shownMs);

  // A click on a tile: its scene in the event player.
  const QString played = road::clickTileForScene(journey, 0, 1, "07_tile_clicked", kJourneyDeadlineMs);
  EXPECT_TRUE(played.isEmpty()) << played.toStdString();

  // A local picture in the compare list, then a comparison search.
  QTemporaryDir pictures;
  const QString picture = pictures.filePath(QStringLiteral("probe.png"));
  QImage face(120, 120, QImage::Format_RGB32);
  face.fill(QColor(200, 60, 60));
  ASSERT_TRUE(face.save(picture));
  const QString added = road::addComparePicture(journey, picture, "08_compare", kJourneyDeadlineMs);
  ASSERT_TRUE(added.isEmpty()) << added.toStdString();
  const road::FaceSearchShown compared = road::searchFaces(journey, "09_comparison", kJourneyDeadlineMs);
  ASSERT_TRUE(compared.error.isEmpty()) << compared.error.toStdString();
  EXPECT_GT(compared.tiles, 0);
  EXPECT_TRUE(road::lastSearchWasComparison(*sim));
  EXPECT_TRUE(road::similaritiesShown(journey.grab())) << "comparison tiles show their similarities";

  // Return slides back to the device tiles.
  const QString back = road::returnToTiles(journey, "10_return", kJourneyDeadlineMs);
  EXPECT_TRUE(back.isEmpty()) << back.toStdString();
}

// The simulator, a seeded home and qvclient on the device's face page.
class QvclientFacePage : public ::testing::Test {
 protected:
  void open(const std::string& config, const char* name) {
    std::string error;
    sim = devsim::StartDevSimFromText(config, "127.0.0.1", 900000, error);
    ASSERT_TRUE(sim) << error;
    const QString seeded = seedRoadHome(h, *sim, BuildPath("QVDEMO_PROFILE"), BuildPath("QV_DEFAULT_DB"));
    ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
    journey = std::make_unique<Journey>(name);
    ASSERT_TRUE(journey->ready()) << journey->error().toStdString();
    const QString opened = road::openDeviceFacePage(*journey, *sim, kJourneyDeadlineMs);
    ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();
  }

  ClientHome h;
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<Journey> journey;
};

// Quick comparison from a result's menu: the search carries that one face
// as its only compare picture, and the grid shows the comparison's results
// with their similarities.
TEST_F(QvclientFacePage, QuickCompareFromAResultsMenu) {
  open(road::faceSimConfig(), "qvclient_face_quick_compare");
  if (HasFatalFailure()) return;
  Journey& journey = *this->journey;
  const road::FaceSearchShown found = road::searchFaces(journey, "05_search", kJourneyDeadlineMs);
  ASSERT_TRUE(found.error.isEmpty()) << found.error.toStdString();
  ASSERT_FALSE(road::lastSearchWasComparison(*sim));

  const road::FaceSearchShown compared = road::quickCompareTile(journey, 2, "06_quick_compare", kJourneyDeadlineMs);
  ASSERT_TRUE(compared.error.isEmpty()) << compared.error.toStdString();
  const QJsonArray pictures = road::lastComparePictures(*sim);
  ASSERT_EQ(pictures.size(), 1);
  EXPECT_EQ(pictures.at(0).toObject().value("Id").toInt(-1), 0);
  EXPECT_FALSE(pictures.at(0).toObject().value("Image1").toString().isEmpty()) << "the face's own picture";
  EXPECT_GT(compared.tiles, 0);
  EXPECT_TRUE(road::similaritiesShown(journey.grab())) << "comparison tiles show their similarities";
}

// Manual comparison: two ticked results are registered as compare pictures,
// join the compare list, and the comparison that follows carries them.
TEST_F(QvclientFacePage, ManualCompareOfTwoTickedResults) {
  open(road::faceSimConfig(), "qvclient_face_manual_compare");
  if (HasFatalFailure()) return;
  Journey& journey = *this->journey;
  const road::FaceSearchShown found = road::searchFaces(journey, "05_search", kJourneyDeadlineMs);
  ASSERT_TRUE(found.error.isEmpty()) << found.error.toStdString();
  EXPECT_LT(road::compareListShare(journey.grab(), 0), 0.01) << "the compare list starts empty";

  // Tiles 1 and 2 of the first row: channel 1's faces.
  const road::FaceSearchShown compared =
      road::manualCompareTiles(journey, {0, 1}, "06_manual_compare", kJourneyDeadlineMs);
  ASSERT_TRUE(compared.error.isEmpty()) << compared.error.toStdString();
  const QList<QJsonArray> registered = road::compareRegistrations(*sim, QStringLiteral("Manual_Compare_VMS"));
  ASSERT_EQ(registered.size(), 1);
  EXPECT_EQ(registered[0].size(), 2);
  EXPECT_EQ(road::lastComparePictures(*sim).size(), 2) << "the search carries every compare picture";
  EXPECT_GT(road::compareListShare(journey.grab(), 0), 0.02) << "the two pictures show in the compare list";
  EXPECT_TRUE(road::similaritiesShown(journey.grab())) << "comparison tiles show their similarities";
}

// Object mode: a search shows the day's humans and vehicles, a click on a
// vehicle its details and scene; Full Screen plays the recording around it
// (the channel's colour), and after Escape a second one opens.
TEST_F(QvclientFacePage, ObjectSearchDetailsAndFullScreenPlayback) {
  open(road::faceSimConfigWithRecordings(), "qvclient_face_objects");
  if (HasFatalFailure()) return;
  Journey& journey = *this->journey;
  const road::FaceSearchShown found = road::searchObjects(journey, "05_objects", kJourneyDeadlineMs);
  ASSERT_TRUE(found.error.isEmpty()) << found.error.toStdString();
  EXPECT_GT(found.tiles, 0);

  // The second object of channel 1 is a vehicle: its details.
  const QString details = road::clickObjectForDetails(journey, 1, 0, "06_vehicle_details", kJourneyDeadlineMs);
  ASSERT_TRUE(details.isEmpty()) << details.toStdString();

  QString step = road::fullScreenPlays(journey, 0, "07_full_screen", kJourneyDeadlineMs);
  ASSERT_TRUE(step.isEmpty()) << step.toStdString();
  step = road::escapeFullScreen(journey, "08_escape", kJourneyDeadlineMs);
  ASSERT_TRUE(step.isEmpty()) << step.toStdString();
  step = road::fullScreenPlays(journey, 0, "09_full_screen_again", kJourneyDeadlineMs);
  ASSERT_TRUE(step.isEmpty()) << step.toStdString();
  step = road::escapeFullScreen(journey, "10_escape", kJourneyDeadlineMs);
  EXPECT_TRUE(step.isEmpty()) << step.toStdString();
}

// The compare list from the device's pictures: the picture source dialog's
// device button opens the picker on the first face group; two persons
// ticked and OK join the compare list at once, without a request.
TEST_F(QvclientFacePage, TwoPersonsOfAGroupJoinTheCompareList) {
  open(road::faceSimConfigWithGroups(), "qvclient_face_device_pictures");
  if (HasFatalFailure()) return;
  Journey& journey = *this->journey;
  EXPECT_LT(road::compareListShare(journey.grab(), 0), 0.01) << "the compare list starts empty";
  const QString added = road::addPersonsFromDevice(journey, {0, 2}, "05_device_pictures", kJourneyDeadlineMs);
  ASSERT_TRUE(added.isEmpty()) << added.toStdString();
  const QJsonObject search = road::lastFaceRequest(*sim, QStringLiteral("AI_searchAddedFaces"));
  EXPECT_EQ(search.value("data").toObject().value("FaceInfo").toArray().at(0).toObject().value("GrpId").toInt(), 1)
      << "the first group, Staff";
  EXPECT_TRUE(road::compareRegistrations(*sim, QStringLiteral("Add_ComparePic_VMS")).isEmpty())
      << "persons join without a request";
  EXPECT_FALSE(road::lastFaceRequest(*sim, QStringLiteral("AI_stopSearchSnapedFaces")).isEmpty())
      << "the closed picker ends the device's search";
  EXPECT_EQ(road::compareTilesShown(journey.grab()), 2);
}

}  // namespace
}  // namespace qvtest
