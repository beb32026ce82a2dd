// The LAN search page on the real program qvclient, run with its X server
// inside the client's network namespace of a pair made for the test, the
// simulator served inside the device's (skipped where namespaces cannot be
// made): the first visit of the "Online Devices" tab lists the simulator;
// ticked and added with a user name and password it logs in, its device and
// channel rows are in the database and its row shows as added; its address
// changed through the network change dialog reaches the simulator, and the
// new search lists the device at its new address. Screenshots of each step
// are kept under artifacts/qvclient_lan_search/.
#include <gtest/gtest.h>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/LanRoad.h"
#include "devsim/DevSimLan.h"
#include "devsim/DevSimServices.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

constexpr int kLanSearchChannels = 4;
// The address the network change gives the device (inside the pair's /24).
constexpr const char* kNewAddress = "10.213.0.7";

TEST(QvclientLanSearch, FoundDeviceAddedAndReaddressed) {
  LanRoad r(qvtest::BuildPath("QV_DEFAULT_DB"), kLanSearchChannels);
  if (!r.skipReason().isEmpty()) GTEST_SKIP() << r.skipReason().toStdString();
  ASSERT_TRUE(r.error().isEmpty()) << r.error().toStdString();
  ASSERT_TRUE(r.startClient(QStringLiteral("qvclient_lan_search"), qvtest::BuildPath("QVCLIENT")))
      << r.error().toStdString();
  Journey& journey = *r.journey;
  devsim::DevSimServer& sim = *r.sim;

  QString why = road::reachDeviceManagementPage(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // The first visit of the tab searches: the simulator answers and is the
  // one row.
  why = road::openOnlineDevicesTab(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_GE(sim.Services().Lan()->SearchesAnswered(), 1u);
  const QImage listed = journey.grab();
  EXPECT_FALSE(road::rowHasText(listed, road::foundRowName(1))) << "a second row";
  ASSERT_TRUE(road::foundRowTickShown(listed, 0)) << "the found device has no check box";

  // Ticked, then added with a user name and password from the add dialog.
  journey.click(road::foundRowTick(0));
  ASSERT_TRUE(journey.waitForScreen("05_ticked", [&](const QImage& screen) {
    return screen.copy(QRect(road::foundRowTick(0) - QPoint(8, 8), QSize(17, 17))) !=
           listed.copy(QRect(road::foundRowTick(0) - QPoint(8, 8), QSize(17, 17)));
  }, kJourneyDeadlineMs)) << "the row's check box did not take the tick";
  why = road::addTickedDevices(journey, QStringLiteral("admin"), QStringLiteral("devsim"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim.MainConnections() > 0; }, kJourneyDeadlineMs)) << "the device never logged in";

  // The device and its channels are stored; its row shows as added (no
  // check box any more).
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(r.home, "SELECT count(*) FROM TDevice") == "1"; }, kJourneyDeadlineMs));
  EXPECT_EQ(homeDbValue(r.home, "SELECT Address || ',' || Port FROM TDevice").toStdString(),
            QStringLiteral("%1,%2").arg(lantest::NetnsPair::kDeviceIp).arg(sim.Endpoint().port).toStdString());
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(r.home, "SELECT count(*) FROM TGroupChannel") == QString::number(kLanSearchChannels); },
                        kJourneyDeadlineMs))
      << homeDbValue(r.home, "SELECT count(*) FROM TGroupChannel").toStdString() << " channel rows";
  EXPECT_TRUE(journey.waitForScreen("07_row_added", [](const QImage& screen) {
    return road::rowHasText(screen, road::foundRowName(0)) && !road::foundRowTickShown(screen, 0);
  }, kJourneyDeadlineMs)) << "the added device's row still has its check box";

  // A new address through the network change dialog: the device takes the
  // change, and the search that follows lists it at its new address.
  const QRect addressCell = road::foundRowAddress(0);
  const QImage oldAddress = journey.grab().copy(addressCell);
  const uint64_t searchesBefore = sim.Services().Lan()->SearchesAnswered();
  why = road::changeAddress(journey, 0, kNewAddress, QStringLiteral("admin"), QStringLiteral("devsim"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // Short account texts go in both the current and the older message, so
  // the device may count the one change twice; each carries the new address.
  ASSERT_TRUE(waitUntil([&] { return !sim.Services().Lan()->Changes().empty(); }, kJourneyDeadlineMs)) << sim.Command("lan");
  const std::string lan = sim.Command("lan");
  EXPECT_NE(lan.find(std::string("ip=") + kNewAddress + " "), std::string::npos) << lan;
  EXPECT_EQ(lan.find("changes=0"), std::string::npos) << lan;
  for (const devsim::LanChange& change : sim.Services().Lan()->Changes()) {
    EXPECT_EQ(change.settings.ip, kNewAddress);
    EXPECT_EQ(change.user, "admin");
  }
  EXPECT_TRUE(waitUntil([&] { return sim.Services().Lan()->SearchesAnswered() > searchesBefore; }, kJourneyDeadlineMs))
      << "no new search after the change";
  EXPECT_TRUE(journey.waitForScreen("09_new_address_listed", [&](const QImage& screen) {
    return road::rowHasText(screen, road::foundRowName(0)) && !road::rowHasText(screen, road::foundRowName(1)) &&
           screen.copy(addressCell) != oldAddress;
  }, kJourneyDeadlineMs)) << "the new search does not show the device at another address";
}

}  // namespace
}  // namespace qvtest
