// The picture settings dialog on the real program qvclient, on a virtual X
// server with a temporary home and an IP camera simulator of four channels
// that offers light and siren: channel 2 in cell 0, the cell's menu entry
// "colour and light" opens the dialog. Dragging the brightness slider for
// two seconds sends at most one colour set (508) per 300 ms, the last with
// the slider's final value, which the block then holds; dragging the name
// label 40 px right and Apply change channel 2's element of the on-screen
// text block (573) in ChnNamePos_X only, by 80 units, the other elements
// byte for byte as they were; the siren slider changes LineOutVolume in the
// light block (715); while a save is held unanswered the close button stays
// disabled. The dialog shows channel 2's own sub stream beside its pages.
// Screenshots of each step are kept under
// artifacts/qvclient_picture_settings/.
#include <cstdio>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

constexpr uint16_t kParamSave = 216;

std::string cameraConfig() {
  // PageControl2 bit 27 (the word at 432 of the device information): the
  // camera's light and siren page.
  return "[device]\ntype = 4\nname = Road\nchannels = 4\n"
         "[main]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[sub]\nwidth = 352\nheight = 288\nfps = 10\ngop = 10\n"
         "[user admin]\npassword = devsim\nadmin = 1\n"
         "[devinfo]\nu32@432 = 134217728\n";
}

std::vector<uint8_t> pageBlock(devsim::DevSimServer& sim, uint16_t page, size_t channel) {
  return sim.Services().Params().Current(page).value().list.at(channel);
}

std::vector<uint32_t> changedBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint32_t> at;
  for (uint32_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

void putText(std::vector<uint8_t>& b, size_t at, size_t width, const std::string& text) {
  std::memset(b.data() + at, 0, width);
  std::memcpy(b.data() + at, text.data(), std::min(text.size(), width - 1));
}

// The on-screen text blocks as a camera keeps them: readable names and
// texts, the name and the time inside the picture (the seeds' pattern
// bytes elsewhere).
void seedOsd(devsim::DevSimServer& sim) {
  devsim::ParamBlock osd = sim.Services().Params().Current(573).value();
  for (size_t c = 0; c < osd.list.size(); ++c) {
    std::vector<uint8_t>& b = osd.list[c];
    const auto u16 = [&b](size_t at, int v) { b[at] = uint8_t(v & 0xFF), b[at + 1] = uint8_t(v >> 8); };
    u16(8, 100), u16(10, 40), u16(12, 300), u16(14, 500);
    putText(b, 16, 40, "Cam " + std::to_string(c));
    b[56] = 1, b[57] = 1, b[63] = 1;  // name and time shown, in recordings too
    b[58] = 0x10;                     // 24-hour, year-month-day
    b[65] = 0;     // the short name in use
    putText(b, 72, 128, "Camera " + std::to_string(c));
    putText(b, 216, 40, "");
    for (size_t row = 0; row < 11; ++row) putText(b, 264 + 64 * row, 64, "");
    for (size_t row = 0; row < 9; ++row) putText(b, 976 + 64 * row, 64, "");
  }
  sim.Services().Params().SetCurrent(573, osd);
  // Channel 2's colours inside the camera's range (0 to 63) and its light
  // and siren off, so that the slider's moves show in the block.
  devsim::ParamBlock colour = sim.Services().Params().Current(508).value();
  for (size_t at = 8; at <= 11; ++at) colour.list[2][at] = 20;
  sim.Services().Params().SetCurrent(508, colour);
  devsim::ParamBlock light = sim.Services().Params().Current(715).value();
  for (size_t at = 13; at <= 22; ++at) light.list[2][at] = 0;
  sim.Services().Params().SetCurrent(715, light);
}

struct SetEntry {
  uint64_t timeMs;
  uint32_t seq;
  std::vector<uint8_t> body;
};

std::vector<SetEntry> saves(devsim::DevSimServer& sim, uint16_t page) {
  std::vector<SetEntry> out;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == kParamSave && e.head.MsgSubType == page) out.push_back({e.timeMs, e.head.Seq, e.body});
  return out;
}

// Where the parts are on the 1920 x 1080 screen (read from screenshots).
QPoint cellZero() { return road::cellRect(2, 0).center(); }
QPoint menuColourEntry() { return cellZero() + QPoint(100, 142); }
// The dialog (centred on the screen): its title bar, close button, tabs,
// the live picture's top left corner and the on-screen text page's Apply.
QPoint dialogTitle() { return QPoint(700, 340); }
QPoint closeButton() { return QPoint(1330, 341); }
QPoint colourTab() { return QPoint(653, 377); }
QPoint lightTab() { return QPoint(735, 377); }
QPoint pictureOrigin() { return QPoint(988, 361); }
QPoint applyButton() { return QPoint(889, 613); }
QPoint nameTab() { return QPoint(586, 377); }
// Near the left end of the brightness slider's groove, the middle of the
// siren slider's (0 to 10), and inside the name label (at 50, 20 of the
// picture).
QPoint brightnessFrom() { return QPoint(615, 475); }
// The brightness slider's handle at the seeded 20 of 0 to 63.
QPoint brightnessHandle() { return QPoint(700, 475); }
QPoint sirenMiddle() { return QPoint(842, 509); }
QPoint nameLabel() { return pictureOrigin() + QPoint(58, 28); }

bool dialogShown(const QImage& screen) {
  return Journey::near(screen.pixel(dialogTitle()), QColor(0x0a, 0x3a, 0x8a), 60);
}

// The page area of the dialog looks otherwise than before.
bool pageChanged(const QImage& before, const QImage& screen) {
  int changed = 0;
  for (int y = 400; y < 640; y += 2)
    for (int x = 565; x < 980; x += 2) changed += screen.pixel(x, y) != before.pixel(x, y);
  return changed > 200;
}

// The dialog asked for its three blocks.
bool loaded(devsim::DevSimServer& sim) {
  int asked = 0;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgSubType == 508 || e.head.MsgSubType == 573 || e.head.MsgSubType == 715) ++asked;
  return asked >= 3;
}

TEST(QvclientPictureSettings, ColourTextLightAndAHeldSave) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText(cameraConfig(), "127.0.0.1", 900000, error);
  ASSERT_TRUE(sim) << error;
  seedOsd(*sim);
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  Journey journey("qvclient_picture_settings");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const QString why = road::reachLiveViewPage(journey, *sim, kJourneyDeadlineMs, 4);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Channel 2 in cell 0.
  ASSERT_TRUE(doubleClick(journey, road::channelRow(2)));
  ASSERT_TRUE(journey.waitForScreen("01_channel_2_in_cell_0", [&](const QImage& screen) {
    return cellShows(screen, road::cellRect(2, 0), *sim, 2);
  }, kJourneyDeadlineMs)) << "channel 2's picture in cell 0";

  // The cell's menu and its entry "colour and light".
  const QImage before = journey.grab();
  ASSERT_TRUE(journey.click(cellZero(), 3));
  ASSERT_TRUE(journey.waitForScreen("02_cell_menu", [&](const QImage& screen) {
    return screen.pixel(menuColourEntry()) != before.pixel(menuColourEntry());
  }, kJourneyDeadlineMs)) << "no menu";
  const QImage menuOpen = journey.grab();
  ASSERT_TRUE(journey.click(menuColourEntry()));
  ASSERT_TRUE(journey.waitForScreen("03_dialog", [&](const QImage& screen) {
    return dialogShown(screen) && screen.pixel(dialogTitle()) != menuOpen.pixel(dialogTitle());
  }, kJourneyDeadlineMs)) << "no picture settings dialog";
  ASSERT_TRUE(waitUntil([&] { return sim->Log().Snapshot().size() > 0 && loaded(*sim); }, kJourneyDeadlineMs))
      << "the dialog asked for the three blocks";
  // Its own live picture: channel 2's sub stream (1), the cell's stream
  // stopped while the dialog is open.
  ASSERT_TRUE(journey.waitForScreen("04_own_picture", [&](const QImage& screen) {
    return cellShows(screen, QRect(pictureOrigin(), QSize(352, 288)), *sim, 2);
  }, kJourneyDeadlineMs)) << "the dialog does not show channel 2's picture";
  std::vector<devsim::SentStream> open;
  for (const devsim::SentStream& st : sim->SentStreams())
    if (!st.ended) open.push_back(st);
  ASSERT_EQ(open.size(), 1u) << "one stream while the dialog is open";
  EXPECT_EQ(open[0].channel, 2u);
  EXPECT_EQ(open[0].streamType, 1) << "the sub stream";

  // The brightness slider dragged to the right for two seconds.
  ASSERT_TRUE(journey.click(colourTab()));
  ASSERT_TRUE(journey.waitForScreen("05_colour_page", [&](const QImage& screen) {
    return Journey::near(screen.pixel(brightnessFrom()), QColor(0x3b, 0x92, 0xc9), 80);
  }, kJourneyDeadlineMs)) << "no colour page";
  const std::vector<uint8_t> colourBefore = pageBlock(*sim, 508, 2);
  ASSERT_TRUE(journey.moveTo(brightnessHandle()));
  ASSERT_TRUE(journey.press());
  QElapsedTimer drag;
  drag.start();
  const int steps = 40;
  for (int i = 1; i <= steps; ++i) {
    // The operator's hand: a step every 50 ms.
    while (drag.elapsed() < i * 50) QThread::msleep(5);
    ASSERT_TRUE(journey.moveTo(brightnessHandle() + QPoint(i * 4, 0)));
  }
  ASSERT_TRUE(journey.release());
  const qint64 dragMs = drag.elapsed();
  journey.screenshot("06_brightness_dragged");
  // Nothing more leaves once the last tick has sent the final value.
  ASSERT_TRUE(waitUntil([&] {
    const std::vector<SetEntry> s = saves(*sim, 508);
    return !s.empty() && sim->Log().Snapshot().back().timeMs > s.back().timeMs + 1000;
  }, kJourneyDeadlineMs)) << "no colour set";
  const std::vector<SetEntry> colourSets = saves(*sim, 508);
  ASSERT_GE(colourSets.size(), 3u) << "a drag of two seconds sends while it lasts";
  // The drag's moves are gathered by the send timer: far fewer sets than
  // moves. The timer's 300 ms is checked on a test clock, and the pace the
  // simulator sees (which follows the machine's load) is printed here and
  // by picture_settings_bench, not bounded.
  EXPECT_LT(colourSets.size(), size_t(steps / 2)) << colourSets.size() << " sets for a drag of " << steps
                                                   << " moves over " << dragMs << " ms";
  int highest = -1, last = -1;
  for (size_t i = 0; i < colourSets.size(); ++i) {
    if (i > 0) std::printf("colour sets %zu and %zu: %u ms apart\n", i - 1, i, unsigned(colourSets[i].timeMs - colourSets[i - 1].timeMs));
    devsim::ParamBlock sent;
    ASSERT_TRUE(devsim::ParseSaveBody(colourSets[i].body.data(), colourSets[i].body.size(), sent));
    ASSERT_EQ(sent.list.size(), 1u);
    last = sent.list[0][9];
    highest = std::max(highest, last);
  }
  EXPECT_EQ(last, highest) << "the last set carries the slider's final value (the drag only went right)";
  const std::vector<uint8_t> colourAfter = pageBlock(*sim, 508, 2);
  EXPECT_EQ(colourAfter[9], last) << "the block holds it";
  EXPECT_NE(colourAfter[9], colourBefore[9]);
  for (uint32_t at : changedBytes(colourBefore, colourAfter)) EXPECT_TRUE(at == 9 || at == 12) << at;

  // The name label dragged 40 px right, then Apply: channel 2's element
  // changes in ChnNamePos_X only, by 80 units.
  ASSERT_TRUE(journey.click(nameTab()));
  ASSERT_TRUE(journey.waitForScreen("07_name_page", [&](const QImage& screen) {
    return Journey::near(screen.pixel(applyButton()), QColor(0x3b, 0x92, 0xc9), 60);
  }, kJourneyDeadlineMs)) << "no on-screen text page";
  std::vector<std::vector<uint8_t>> osdBefore;
  for (size_t c = 0; c < 4; ++c) osdBefore.push_back(pageBlock(*sim, 573, c));
  ASSERT_TRUE(journey.moveTo(nameLabel()));
  ASSERT_TRUE(journey.press());
  for (int dx = 10; dx <= 40; dx += 10) ASSERT_TRUE(journey.moveTo(nameLabel() + QPoint(dx, 0)));
  ASSERT_TRUE(journey.release());
  journey.screenshot("08_name_dragged");
  ASSERT_TRUE(journey.click(applyButton()));
  ASSERT_TRUE(waitUntil([&] { return pageBlock(*sim, 573, 2) != osdBefore[2]; }, kJourneyDeadlineMs))
      << "the on-screen text was not saved";
  journey.screenshot("09_name_applied");
  const std::vector<uint8_t> osdAfter = pageBlock(*sim, 573, 2);
  EXPECT_EQ(changedBytes(osdBefore[2], osdAfter), (std::vector<uint32_t>{8}));
  EXPECT_EQ(osdAfter[8] | (osdAfter[9] << 8), (osdBefore[2][8] | (osdBefore[2][9] << 8)) + 80);
  for (size_t c : {0, 1, 3}) EXPECT_EQ(pageBlock(*sim, 573, c), osdBefore[c]) << "channel " << c;

  // The siren slider: LineOutVolume (17) in the light block, the siren on (15).
  const QImage namePage = journey.grab();
  ASSERT_TRUE(journey.click(lightTab()));
  ASSERT_TRUE(journey.waitForScreen("10_light_page", [&](const QImage& screen) {
    return pageChanged(namePage, screen);
  }, kJourneyDeadlineMs)) << "no light page";
  const std::vector<uint8_t> lightBefore = pageBlock(*sim, 715, 2);
  ASSERT_TRUE(journey.click(sirenMiddle()));
  ASSERT_TRUE(waitUntil([&] { return pageBlock(*sim, 715, 2) != lightBefore; }, kJourneyDeadlineMs))
      << "no light set";
  journey.screenshot("11_siren_level");
  const std::vector<uint8_t> lightAfter = pageBlock(*sim, 715, 2);
  // Pressed halfway along the siren slider (0 to 10).
  EXPECT_GE(lightAfter[17], 3) << "the siren's level in LineOutVolume";
  EXPECT_LE(lightAfter[17], 7) << "the siren's level in LineOutVolume";
  EXPECT_EQ(lightAfter[15], 1) << "a level above 0 sounds the siren";
  for (uint32_t at : changedBytes(lightBefore, lightAfter)) EXPECT_TRUE(at == 15 || at == 17 || at == 22) << at;

  // A colour save the device leaves unanswered: the close button does
  // nothing until the answer comes, then closes the dialog.
  ASSERT_EQ(sim->Command("ignore 216:508 1"), "ok");
  ASSERT_TRUE(journey.click(colourTab()));
  const size_t setsBefore = saves(*sim, 508).size();
  ASSERT_TRUE(journey.click(brightnessFrom()));
  ASSERT_TRUE(waitUntil([&] { return saves(*sim, 508).size() == setsBefore + 1; }, kJourneyDeadlineMs))
      << "the held set never arrived";
  ASSERT_TRUE(journey.click(closeButton()));
  // A second later the dialog is still there.
  QElapsedTimer held;
  held.start();
  while (held.elapsed() < 1000) QThread::msleep(50);
  EXPECT_TRUE(dialogShown(journey.screenshot("12_close_while_held"))) << "closed with a save unanswered";
  // The device's answer to that save: the close button closes the dialog.
  const uint32_t seq = saves(*sim, 508).back().seq;
  ASSERT_EQ(sim->Command("push-msg 216:508 " + std::to_string(seq) + " 0").rfind("ok sent=1", 0), 0u);
  ASSERT_TRUE(road::clickUntil(journey, closeButton(), QStringLiteral("13_dialog_closed"),
                               [](const QImage& screen) { return !dialogShown(screen); }, kJourneyDeadlineMs))
      << "the dialog does not close after the answer";
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

}  // namespace
}  // namespace qvtest
