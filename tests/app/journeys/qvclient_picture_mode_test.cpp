// The playback page's picture mode on the real program qvclient, on a
// virtual X server with a temporary home and the device simulator stored as
// its device (it keeps pictures and announces picture playback): the
// page's picture mode chosen by its radio button, the device's first
// channel ticked by a click on its check mark in the tree, and a search
// asks the device for that channel's pictures. Screenshots of each step
// are kept under artifacts/qvclient_picture_mode/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "support/qt/QtTestWait.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

TEST(QvclientPictureMode, AChannelTickedByAClickIsSearched) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(
      "[device]\ntype = 6\nname = Road\nchannels = 2\n[user admin]\npassword = devsim\nadmin = 1\n"
      "[pictures]\nstored = 61\ninterval_s = 60\nplayback = 1\n",
      "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();

  Journey journey("qvclient_picture_mode");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(journey.waitForWindow(QStringLiteral("qvclient"), kJourneyDeadlineMs), 0ul);
  ASSERT_TRUE(journey.waitForScreen("01_main_window", road::mainWindowShown, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  const QString toPlayback = road::openFromHome(journey, road::HomeTile::RemotePlayback, QStringLiteral("02_home_page"),
                                              QStringLiteral("03_playback_page"), kJourneyDeadlineMs,
                                              [](const QImage& screen) { return !road::homePageShown(screen); });
  ASSERT_TRUE(toPlayback.isEmpty()) << toPlayback.toStdString();
  const QImage videoMode = journey.grab();
  ASSERT_TRUE(journey.click(QPoint(206, 75)));  // the picture mode's button
  ASSERT_TRUE(journey.waitForScreen("04_picture_mode", [&](const QImage& screen) {
    return screen.copy(QRect(400, 80, 1500, 760)) != videoMode.copy(QRect(400, 80, 1500, 760));
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.click(QPoint(18, 107)));  // the top group's arrow
  journey.waitForScreen("05_tree_opened", [](const QImage& screen) { return road::rowHasText(screen, QPoint(110, 131)); },
                        kJourneyDeadlineMs);
  // The device group's arrow, until its two channels show (a click while
  // the group has no channels yet opens nothing).
  const QPoint groupArrow(38, 132);
  const auto channelsShown = [](const QImage& screen) {
    return road::rowHasText(screen, QPoint(210, 155)) && road::rowHasText(screen, QPoint(210, 178));
  };
  bool opened = false;
  for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
    ASSERT_TRUE(journey.click(groupArrow));
    opened = journey.waitForScreen("06_channels", channelsShown, 3000);
  }
  ASSERT_TRUE(opened) << "the device's channels are not in the picture tree";

  // A click on the first channel's check mark ticks it.
  ASSERT_TRUE(road::tickBox(journey, QPoint(78, 158), QStringLiteral("07_channel_ticked"), kJourneyDeadlineMs))
      << "the click did not tick the channel";

  // The pictures' day, 2024-05-01, in the calendar: two years back, seven
  // months back, then the day (a Wednesday in the first row).
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(journey.click(QPoint(117, 791)));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(journey.click(QPoint(22, 791)));
  journey.screenshot("08_month_shown");
  ASSERT_TRUE(journey.click(QPoint(195, 836)));
  journey.screenshot("09_day_picked");

  // Search: the device is asked for the ticked channel's pictures of that
  // day, and the page shows them.
  const QRect pictures(420, 90, 1460, 900);
  ASSERT_TRUE(journey.click(QPoint(195, 1031)));
  ASSERT_TRUE(waitUntil([&] { return !sim->Services().Alarms().PicturePagesServed().empty(); }, kJourneyDeadlineMs))
      << "no picture search reached the device";
  const devsim::PicturePageServed served = sim->Services().Alarms().PicturePagesServed().front();
  EXPECT_EQ(served.request.channels, std::vector<uint32_t>{0}) << "the ticked channel alone";
  EXPECT_EQ(served.request.startTime.substr(0, 10), "2024-05-01");
  EXPECT_EQ(served.total, 61u);
  // The simulator's pictures are in strong colours where the page is grey.
  EXPECT_TRUE(journey.waitForScreen("10_pictures", [&](const QImage& screen) {
    int coloured = 0;
    for (int y = pictures.top(); y < pictures.bottom(); y += 8) {
      for (int x = pictures.left(); x < pictures.right(); x += 8) {
        const QRgb p = screen.pixel(x, y);
        coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80;
      }
    }
    return coloured > 500;
  }, kJourneyDeadlineMs)) << "the page shows no pictures";
  const QString why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
