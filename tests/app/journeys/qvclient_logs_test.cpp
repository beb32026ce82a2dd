// The logs of the real program qvclient, on a virtual X server with a
// temporary home (an administrator who logs in by himself, no device) and
// the device simulator of sixteen channels: the login, a device added on the
// device management page, a channel played and steered by the PTZ disc, and
// the close each leave their rows in the operation and system logs, read
// back with sqlite3 (the PTZ entry while the program runs, the rest once it
// has ended). Screenshots of each step are
// kept under artifacts/qvclient_logs/.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/qt/QtTestWait.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

TEST(QvclientLogs, LoginDeviceEditPtzAndCloseLeaveTheirRows) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);

  Journey journey("qvclient_logs");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  // The login, then the device added by address on the device management page.
  QString why = road::addRoadDevice(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Channel 0 played in cell 0, the cell chosen, the PTZ disc's up arrow
  // pressed and released.
  why = road::openLiveViewTree(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(doubleClick(journey, road::channelRow(0)));
  ASSERT_TRUE(journey.waitForScreen("10_channel_in_cell_0", [&](const QImage& screen) {
    return cellShows(screen, road::cellRect(2, 0), *sim, 0);
  }, kJourneyDeadlineMs)) << "channel 0's picture in cell 0";
  ASSERT_TRUE(journey.click(road::cellRect(2, 0).center()));
  ASSERT_TRUE(journey.click(road::ptzTab()));
  ASSERT_TRUE(journey.waitForScreen("11_ptz_panel", [](const QImage& screen) {
    return Journey::near(screen.pixel(road::presetRow(3)), Qt::white, 12);
  }, kJourneyDeadlineMs)) << "the PTZ panel";
  ASSERT_TRUE(journey.moveTo(road::ptzUp()));
  ASSERT_TRUE(journey.press());
  // The entry is written once the device has taken the command, while the
  // program runs (the log batch goes to the file every second).
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TOperationLog WHERE LogType = 6") == "1"; },
                        kJourneyDeadlineMs));
  ASSERT_TRUE(journey.release());
  journey.screenshot("12_ptz_sent");

  // The close writes the logoff and every entry still waiting.
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The system log: the administrator's login and logoff, in that order.
  EXPECT_EQ(homeDbValue(h, "SELECT group_concat(u.Name || ':' || s.LogType || ':' || s.Content, ',') FROM "
                           "(SELECT * FROM TSystemLog ORDER BY ID) s JOIN TUser u ON u.ID = s.UserID")
                .toStdString(),
            "admin:1:1,admin:2:2");
  // The device added, by its name, without group or channel.
  EXPECT_EQ(homeDbValue(h, "SELECT UserName || ',' || DeviceName || ',' || GroupID || ',' || GroupChannelID FROM "
                           "TOperationLog WHERE LogType = 1 AND Content = '0'")
                .toStdString(),
            "admin,Road,-1,-1");
  // The PTZ control on the channel of the device's group.
  const QString ptz = homeDbValue(
      h, "SELECT count(*) || ',' || min(o.ChannelName = c.Name) || ',' || min(o.GroupName = g.Name) FROM TOperationLog o "
         "JOIN TGroupChannel c ON c.ID = o.GroupChannelID AND c.NO = 0 JOIN TGroup g ON g.ID = o.GroupID "
         "WHERE o.LogType = 6 AND o.Content = '5'");
  EXPECT_EQ(ptz.toStdString(), "1,1,1");
  // The live view of the channel started.
  EXPECT_NE(homeDbValue(h, "SELECT count(*) FROM TOperationLog WHERE LogType = 5 AND Content = '3'"), "0");
  // Times are UTC and of this run; every row names the administrator.
  const QString since = started.toString("yyyy-MM-dd hh:mm:ss");
  EXPECT_EQ(homeDbValue(h, QStringLiteral("SELECT count(*) FROM TOperationLog WHERE HappenTime < '%1' OR HappenTime > "
                                          "datetime('now') OR UserID <> (SELECT ID FROM TUser WHERE Name = 'admin')")
                               .arg(since)),
            "0");
  EXPECT_EQ(homeDbValue(h, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace qvtest
