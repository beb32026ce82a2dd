// The live view's light and siren buttons on the real program qvclient, on
// a virtual X server with a temporary home, logged in to a recorder
// simulator of four channels whose channel 2 offers the flood light and
// siren (the buttons show in device login only): the light button on
// channel 2 changes that channel's block 715 only at bytes 13 (the light)
// and 22 (the button's code), the siren button, once confirmed, at 15 and
// 22; the other channels' blocks stay as seeded.
// Screenshots of each step are kept under artifacts/qvclient_light/.
#include <gtest/gtest.h>

#include <vector>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where the live view's parts are on the 1920 x 1080 screen in device login
// (read from screenshots): cell 2 of the four, the light and siren buttons
// under the grid (shown while a channel that offers them is selected).
QPoint cellTwo() { return QPoint(778, 700); }
QPoint lightButton() { return QPoint(597, 994); }
QPoint sirenButton() { return QPoint(650, 994); }
// The siren's confirmation: its Yes button.
QPoint confirmYes() { return QPoint(927, 546); }

std::vector<uint8_t> lightBlock(devsim::DevSimServer& sim, size_t channel) {
  return sim.Services().Params().Current(715).value().list.at(channel);
}

// The bytes at which two blocks differ.
std::vector<uint32_t> differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint32_t> at;
  for (uint32_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

std::string lightSimConfig() {
  return "[device]\ntype = 6\nname = Road\nchannels = 4\n"
         "[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[sub]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[user admin]\npassword = devsim\nadmin = 1\n"
         "[channel 2]\nlight = 1\n";
}

TEST(QvclientLight, LightAndSirenButtonsOfChannelTwo) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(lightSimConfig(), "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  // Light and siren off, no button's code: the clicks' bytes show.
  devsim::ParamBlock seeded = sim->Services().Params().Current(715).value();
  for (std::vector<uint8_t>& block : seeded.list) block[13] = 0, block[15] = 0, block[22] = 0;
  sim->Services().Params().SetCurrent(715, seeded);
  const QString seededHome = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seededHome.isEmpty()) << seededHome.toStdString();
  // The login dialog shows at the start.
  ASSERT_EQ(homeDbValue(h, "UPDATE TUser SET AutoLogin = 0; SELECT count(*) FROM TUser WHERE AutoLogin = 0"), "1");
  Journey journey("qvclient_light");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const QString loggedIn = road::deviceLogin(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(loggedIn.isEmpty()) << loggedIn.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->Streams() >= 4; }, kJourneyDeadlineMs)) << "the four cells play";

  // Channel 2's cell selected: the light and siren buttons show.
  const QImage before = journey.grab();
  ASSERT_TRUE(journey.click(cellTwo()));
  ASSERT_TRUE(journey.waitForScreen("04_light_buttons", [&](const QImage& screen) {
    return screen.pixel(sirenButton()) != before.pixel(sirenButton());
  }, kJourneyDeadlineMs)) << "no light buttons for channel 2";

  // The light: channel 2's block at 13 (on) and 22 (the light's code 2).
  const std::vector<uint8_t> off = lightBlock(*sim, 2);
  ASSERT_TRUE(journey.click(lightButton()));
  ASSERT_TRUE(waitUntil([&] { return lightBlock(*sim, 2)[13] == 1; }, kJourneyDeadlineMs)) << "the light not switched";
  journey.screenshot("05_light_on");
  const std::vector<uint8_t> lit = lightBlock(*sim, 2);
  EXPECT_EQ(differences(lit, off), (std::vector<uint32_t>{13, 22}));
  EXPECT_EQ(lit[22], 2);
  for (size_t c : {0, 1, 3}) EXPECT_EQ(lightBlock(*sim, c), seeded.list[c]) << c;

  // The siren, confirmed in its dialog: 15 (on) and 22 (the siren's code 1).
  const QImage unasked = journey.grab();
  ASSERT_TRUE(journey.click(sirenButton()));
  ASSERT_TRUE(journey.waitForScreen("06_siren_confirm", [&](const QImage& screen) {
    return screen.pixel(confirmYes()) != unasked.pixel(confirmYes());
  }, kJourneyDeadlineMs)) << "no confirmation of the siren";
  ASSERT_TRUE(journey.click(confirmYes()));
  ASSERT_TRUE(waitUntil([&] { return lightBlock(*sim, 2)[15] == 1; }, kJourneyDeadlineMs)) << "the siren not switched";
  journey.screenshot("07_siren_on");
  const std::vector<uint8_t> loud = lightBlock(*sim, 2);
  EXPECT_EQ(differences(loud, lit), (std::vector<uint32_t>{15, 22}));
  EXPECT_EQ(loud[22], 1);
  for (size_t c : {0, 1, 3}) EXPECT_EQ(lightBlock(*sim, c), seeded.list[c]) << c;

  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

}  // namespace
}  // namespace qvtest
