// The live view's light and siren buttons on the real program qvclient, on
// a virtual X server with a temporary home, logged in to a recorder
// simulator of four channels whose channel 2 offers the flood light and
// siren (the buttons show in device login only): the light button on
// channel 2 changes that channel's block 715 only at bytes 13 (the light)
// and 22 (the button's code), the siren button, once confirmed, at 15 and
// 22; the other channels' blocks stay as seeded. Then the control bar of
// channel 2's cell opens its colour panel, whose sliders stand at channel
// 2's colour values as the simulator seeded its block 508.
// Screenshots of each step are kept under artifacts/qvclient_light/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
// Outside the grid (the tree's empty foot), and the control bar's colour
// button, the last of the bar at the foot of cell 2 while the pointer is in
// the cell.
QPoint outsideGrid() { return QPoint(120, 900); }
QPoint colourButton() { return QPoint(820, 944); }
QPoint aboveTheBar() { return QPoint(820, 900); }

// The values at which the colour panel's shown sliders stand, top to
// bottom, read from the screen: in the panel (its dark ground) each slider
// is a grey groove with an amber handle, and the value is the handle's
// offset along the groove over the room it has (0 to 255). Empty while no
// handle is amber (the rows wait for the device's answer, their handles
// grey).
std::vector<int> colourPanelValues(const QImage& screen) {
  const QColor ground(0x1e, 0x2a, 0x33), groove(0x4a, 0x5b, 0x66), handle(0xe8, 0xa3, 0x3c);
  // The panel: the rows with a long run of its ground.
  int top = -1, bottom = -1, left = screen.width(), right = -1;
  for (int y = 0; y < screen.height(); ++y) {
    int n = 0, l = screen.width(), r = -1;
    for (int x = 0; x < screen.width(); ++x)
      if (Journey::near(screen.pixel(x, y), ground, 4)) ++n, l = std::min(l, x), r = std::max(r, x);
    if (n < 100) continue;
    if (top < 0) top = y;
    bottom = y, left = std::min(left, l), right = std::max(right, r);
  }
  std::vector<int> values;
  if (top < 0) return values;
  // Each slider: a band of rows with handle pixels; its middle row holds
  // the groove on both sides of the handle.
  int bandTop = -1;
  for (int y = top; y <= bottom + 1; ++y) {
    bool amber = false;
    for (int x = left; x <= right && y <= bottom; ++x)
      if (Journey::near(screen.pixel(x, y), handle, 10)) amber = true;
    if (amber && bandTop < 0) bandTop = y;
    if (amber || bandTop < 0) continue;
    const int mid = (bandTop + y - 1) / 2;
    bandTop = -1;
    int gl = right, gr = left, hl = right, hr = left;
    for (int x = left; x <= right; ++x) {
      const QRgb p = screen.pixel(x, mid);
      if (Journey::near(p, handle, 10)) hl = std::min(hl, x), hr = std::max(hr, x);
      if (Journey::near(p, groove, 6)) gl = std::min(gl, x), gr = std::max(gr, x);
    }
    const int from = std::min(gl, hl), to = std::max(gr, hr);
    const int room = (to - from + 1) - (hr - hl + 1);
    if (room <= 0) continue;
    values.push_back(int(std::lround((hl - from) * 255.0 / room)));
  }
  return values;
}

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

  // The colour panel of channel 2's control bar: the pointer enters the
  // cell (the bar shows at its foot) and clicks the bar's colour button.
  // The panel asks the device for channel 2's block 508 and its sliders
  // then stand at that block's chroma, brightness, contrast and saturation
  // (bytes 8 to 11), as seeded; the other channels' seeds lie 29 apart.
  const std::vector<uint8_t> colours = sim->Services().Params().Current(508).value().list.at(2);
  const std::vector<int> wanted{colours[8], colours[9], colours[10], colours[11]};
  // Where the bar stands the cell shows its picture's ground while the bar
  // is hidden (as just above the bar).
  const auto barShown = [](const QImage& screen) {
    return !Journey::near(screen.pixel(colourButton()), QColor(screen.pixel(aboveTheBar())), 24);
  };
  ASSERT_TRUE(journey.moveTo(outsideGrid()));
  ASSERT_TRUE(journey.waitForScreen("08_bar_hidden", [&](const QImage& screen) { return !barShown(screen); },
                                    kJourneyDeadlineMs)) << "the bar stays without the pointer";
  ASSERT_TRUE(journey.moveTo(cellTwo()));
  ASSERT_TRUE(journey.waitForScreen("09_control_bar", barShown, kJourneyDeadlineMs)) << "no control bar on cell 2";
  ASSERT_TRUE(journey.click(colourButton()));
  std::vector<int> shown;
  const bool filled = journey.waitForScreen("10_colour_panel", [&](const QImage& screen) {
    shown = colourPanelValues(screen);
    return shown.size() == 4;
  }, kJourneyDeadlineMs);
  ASSERT_TRUE(filled) << "no colour panel with four filled sliders (" << shown.size() << ")";
  for (size_t i = 0; i < wanted.size(); ++i)
    EXPECT_NEAR(shown[i], wanted[i], 3) << "slider " << i << " of the colour panel";
  // The pop-up closes with Escape, and nothing was saved by showing it.
  ASSERT_TRUE(journey.key(QStringLiteral("Escape")));
  EXPECT_EQ(sim->Services().Params().Current(508).value().list.at(2), colours);

  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

}  // namespace
}  // namespace qvtest
