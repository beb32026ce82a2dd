// The group page's main road on the real program qvclient, on a virtual X
// server with a temporary home (an administrator who logs in by himself)
// and the device simulator of sixteen channels added by address on the
// device management page: the group page lists the device's group below the
// top group and, once clicked, its channels online; channel 2 renamed from
// the keyboard to a name with quotes and non-ASCII letters and turned into
// a dome camera is stored so (read back with sqlite3) and shown at once by
// the table and by the live view's tree with the dome picture; after a new
// start the tree and the table show the same. Screenshots of each step are kept under
// artifacts/qvclient_group/.
#include <gtest/gtest.h>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/GroupRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Channel 2 of the device: number 1 counted from 0.
constexpr int kEdited = 1;

}  // namespace

TEST(QvclientGroup, TheGroupPageRenamesAChannelIntoADomeCamera) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  Journey journey("qvclient_group");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::addRoadDevice(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TGroupChannel") == "16"; }, kJourneyDeadlineMs));

  // The group page: the device's group, its sixteen channels online.
  why = road::listGroupChannels(journey, kRoadChannels, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QImage listed = journey.grab();

  // Channel 2 renamed and turned into a dome camera.
  const QString name = QStringLiteral("Cam \"S\u00fcd\" 2");
  why = road::editChannel(journey, kEdited, name, true, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QString edited = QStringLiteral("FROM TGroupChannel WHERE NO = %1").arg(kEdited);
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT Name " + edited) == name; }, kJourneyDeadlineMs))
      << homeDbValue(h, "SELECT Name " + edited).toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT Reserve2 " + edited), "1");
  // The other channels are as they were.
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE NO <> %1 AND Reserve2 = 0").arg(kEdited)),
            "15");
  EXPECT_EQ(homeDbValue(h, "SELECT count(DISTINCT Name) FROM TGroupChannel"), "16");
  // Another row selected: the edited one shows on its own ground, as after
  // a new start.
  journey.click(road::channelTableName(kEdited + 3));
  ASSERT_TRUE(journey.waitForScreen("10_table_renamed", [&](const QImage& screen) {
    const QRect cell = road::channelTableNameCell(kEdited);
    return road::rowHasText(screen, road::channelTableName(kEdited)) &&
           road::textOf(screen, cell) != road::textOf(listed, cell);
  }, kJourneyDeadlineMs)) << "the table does not show the new name";
  const QImage tableName = road::textOf(journey.grab(), road::channelTableNameCell(kEdited));

  // The live view's tree: the new name with the dome picture, the other
  // channels with the fixed camera's.
  const QImage dome = road::skinPicture("model/Ball_machine/ch_online", road::treeIconSize());
  const QImage fixed = road::skinPicture("model/ch_online", road::treeIconSize());
  ASSERT_FALSE(dome.isNull());
  ASSERT_FALSE(fixed.isNull());
  const auto treeShowsDome = [&](const QImage& screen) {
    return road::showsPicture(screen, road::treeIconArea(kEdited), dome, fixed) &&
           road::showsPicture(screen, road::treeIconArea(kEdited - 1), fixed, dome) &&
           road::showsPicture(screen, road::treeIconArea(kEdited + 1), fixed, dome);
  };
  why = road::openLiveViewTree(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(journey.waitForScreen("11_tree_dome", treeShowsDome, kJourneyDeadlineMs))
      << "the tree does not show the dome picture on the renamed channel only";
  const QImage treeName = road::textOf(journey.grab(), road::treeNameArea(kEdited));

  // A new start: the tree and the table show what the edit left.
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs));
  Journey again("qvclient_group_restart");
  ASSERT_TRUE(again.ready()) << again.error().toStdString();
  ASSERT_TRUE(again.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(again.waitForWindow("qvclient", kJourneyDeadlineMs), 0ul);
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs))
      << "the device did not log in again";
  why = road::openLiveViewTree(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(again.waitForScreen("12_tree_dome_restored", [&](const QImage& screen) {
    return treeShowsDome(screen) && road::textOf(screen, road::treeNameArea(kEdited)) == treeName;
  }, kJourneyDeadlineMs)) << "the tree does not show the stored name with the dome picture";

  why = road::reachDeviceManagementPage(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road::listGroupChannels(again, kRoadChannels, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(again.waitForScreen("13_table_restored", [&](const QImage& screen) {
    return road::textOf(screen, road::channelTableNameCell(kEdited)) == tableName;
  }, kJourneyDeadlineMs)) << "the table does not show the stored name";

  why = road::closeProgram(again, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_EQ(homeDbValue(h, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(homeDbValue(h, "PRAGMA foreign_key_check"), "");
}

}  // namespace qvtest
