// Device management's main road on the real program qvclient, on a virtual
// X server with a temporary home (an administrator who logs in by himself,
// no device) and the device simulator of sixteen channels: the device added
// on the device management page by address, port, user and password shows
// online; the database holds its row (password not in clear), its group
// below the top group and a channel row per channel with rights and alarm
// rows; the live view's tree lists the group and its channels and a
// double-clicked channel plays in a cell; a new start logs the device in
// with its stored password and shows the same tree; deleting it leaves no
// row of it. Screenshots of each step are kept under
// artifacts/qvclient_device/.
#include <gtest/gtest.h>


#include "app/journeys/DeviceRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

TEST(QvclientDevice, TheMainRoadOfDeviceManagement) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  Journey journey("qvclient_device");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachDeviceManagementPage(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The add dialog, filled from the keyboard in its tab order.
  const devsim::LoopbackEndpoint at = sim->Endpoint();
  why = road::addDeviceByAddress(journey, QStringLiteral("Road"), QString::fromStdString(at.host),
                                 QString::number(at.port), QStringLiteral("admin"), QStringLiteral("devsim"),
                                 kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs)) << "the device never logged in";
  ASSERT_TRUE(journey.waitForScreen("04_row_online", [](const QImage& screen) { return road::deviceRowOnline(screen, 0); },
                                    kJourneyDeadlineMs))
      << "the device's row does not show online";

  // What the database holds: the device (its password not in clear), its
  // group below the top group, sixteen channels with rights and alarm rows.
  ASSERT_EQ(homeDbValue(h, "SELECT count(*) FROM TDevice"), "1");
  EXPECT_EQ(homeDbValue(h, "SELECT Name || ',' || Address || ',' || Port FROM TDevice").toStdString(),
            QStringLiteral("Road,%1,%2").arg(QString::fromStdString(at.host)).arg(at.port).toStdString());
  // The credentials are kept in their stored (enciphered) form only.
  const QString storedUser = homeDbValue(h, "SELECT User FROM TDevice");
  const QString storedPassword = homeDbValue(h, "SELECT Password FROM TDevice");
  EXPECT_FALSE(storedUser.isEmpty());
  EXPECT_FALSE(storedPassword.isEmpty());
  EXPECT_FALSE(storedPassword.contains("devsim")) << storedPassword.toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT g.parentID || ',' || g.Name FROM TGroup g JOIN TDevice d ON d.GroupID = g.ID").toStdString(),
            "1,Road");
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TGroupChannel") == "16"; }, kJourneyDeadlineMs))
      << homeDbValue(h, "SELECT count(*) FROM TGroupChannel").toStdString() << " channel rows";
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT ChannelNum FROM TDevice") == "16"; }, kJourneyDeadlineMs))
      << "the device's channel count is not stored: " << homeDbValue(h, "SELECT ChannelNum FROM TDevice").toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT count(DISTINCT NO) FROM TGroupChannel c JOIN TDevice d ON c.DeviceID = d.ID "
                     "AND c.GroupID = d.GroupID"),
            "16");
  EXPECT_EQ(homeDbValue(h, "SELECT count(DISTINCT GroupChannelID) FROM TChannelRight WHERE LiveView = 1"), "16");
  EXPECT_EQ(homeDbValue(h, "SELECT count(DISTINCT ChannelID) FROM TChannelAlarmConfig"), "16");

  // The live view's tree lists the group and its channels; a double click
  // on the first channel plays it in cell 0.
  why = road::openLiveViewTree(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(doubleClick(journey, road::channelRow(0)));
  EXPECT_TRUE(journey.waitForScreen("08_channel_in_cell_0", [&](const QImage& screen) {
    return cellShows(screen, road::cellRect(2, 0), *sim, 0);
  }, kJourneyDeadlineMs)) << "channel 0's picture in cell 0";

  // A new start: the device logs in with its stored password and the tree
  // shows the same group and channels.
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs));
  Journey again("qvclient_device_restart");
  ASSERT_TRUE(again.ready()) << again.error().toStdString();
  ASSERT_TRUE(again.start(qvtest::BuildPath("QVCLIENT"), {}));
  // The program comes back on the live-view page with the tree as it was
  // left: the group opened down to its sixteen channels.
  ASSERT_NE(again.waitForWindow("qvclient", kJourneyDeadlineMs), 0ul);
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs))
      << "the device did not log in with its stored password";
  EXPECT_TRUE(again.waitForScreen("10_tree_restored", [](const QImage& screen) {
    return road::rowHasText(screen, road::groupRow()) && road::rowHasText(screen, road::channelRow(0)) &&
           road::rowHasText(screen, road::channelRow(15));
  }, kJourneyDeadlineMs)) << "the tree does not show the group and its sixteen channels";

  // Deleted on the device management page: no row of it is left.
  why = road::deleteFirstDevice(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TDevice") == "0"; }, kJourneyDeadlineMs));
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs)) << "the device is logged out";
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroupChannel"), "0");
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TGroup WHERE ID <> 1"), "0");
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TChannelRight"), "0");
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TChannelAlarmConfig"), "0");
  why = road::closeProgram(again, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_EQ(homeDbValue(h, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(homeDbValue(h, "PRAGMA foreign_key_check"), "");
}

}  // namespace
}  // namespace qvtest
