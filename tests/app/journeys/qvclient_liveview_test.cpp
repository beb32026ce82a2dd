// The live view's main road on the real program qvclient, on a virtual X
// server with a temporary home and the device simulator of sixteen channels
// stored as its device: the live-view page opened from its home tile, a
// channel double-clicked in the tree plays in cell 0, the device's group of
// sixteen opens into sixteen cells each showing its own channel, a PTZ
// direction and a preset reach the device, leaving the page pauses the
// cells (the device stops sending) and coming back plays them again, and a
// close and a new start bring back the grid, its layout and its sound
// (shown on the volume button).
// Screenshots of each step are kept under artifacts/qvclient_liveview/.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <QSettings>

#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimLog.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/XWindowClose.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Whether the simulator's message log holds a PTZ command of these words
// ("ptz=up start ch=0").
bool logged(devsim::DevSimServer& sim, const std::string& words) {
  for (const devsim::LogEntry& e : sim.Log().Snapshot()) {
    if ((devsim::FormatLogEntry(e) + " ").find(" " + words + " ") != std::string::npos) return true;
  }
  return false;
}

// The saved grid of the window-state file: its layout, and per cell the
// channel row, the selection and the sound.
struct SavedGrid {
  int layout = -1;
  int cells = 0;
  int soundOnCell = -1;
  int selectedCell = -1;
};
SavedGrid readSavedGrid(const QString& path) {
  SavedGrid grid;
  QSettings file(path, QSettings::IniFormat);
  if (file.beginReadArray("window_status") < 1) return grid;
  file.setArrayIndex(0);
  if (file.beginReadArray("view_status") >= 1) {
    file.setArrayIndex(0);
    if (file.beginReadArray("mainview_status") >= 1) {
      file.setArrayIndex(0);
      grid.layout = file.value("screenIndex", -1).toInt();
      grid.cells = file.beginReadArray("stream_status");
      for (int i = 0; i < grid.cells; ++i) {
        file.setArrayIndex(i);
        if (file.value("isSoundOn").toInt() == 1) grid.soundOnCell = file.value("videoIndex").toInt();
        if (file.value("isCurSelected").toInt() == 1) grid.selectedCell = file.value("videoIndex").toInt();
      }
      file.endArray();
    }
  }
  return grid;
}

bool sixteenShown(const QImage& screen, const devsim::DevSimServer& sim) {
  return wrongCells(screen, sim, 4, kRoadChannels).isEmpty();
}

// The simulator of sixteen channels stored as the home's device, the
// program started on the journey's display and led to the live-view page
// with the device's channels in its tree.
void startOnTheLiveViewPage(const ClientHome& h, Journey& journey, std::unique_ptr<devsim::DevSimServer>& sim) {
  std::string error;
  sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const QString why = road::reachLiveViewPage(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

TEST(QvclientLiveView, TheMainRoadOfTheLiveView) {
  ClientHome h;
  std::unique_ptr<devsim::DevSimServer> sim;
  Journey journey("qvclient_liveview");
  ASSERT_NO_FATAL_FAILURE(startOnTheLiveViewPage(h, journey, sim));
  QString why;

  // A double click on the first channel: its picture in cell 0 (of the
  // four the page starts with). The time is recorded; the benchmark holds
  // the target.
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(doubleClick(journey, road::channelRow(0)));
  const bool firstShown = journey.waitForScreen("06_channel_in_cell_0", [&](const QImage& screen) {
    return cellShows(screen, road::cellRect(2, 0), *sim, 0);
  }, kJourneyDeadlineMs);
  const qint64 firstPictureMs = clock.elapsed();
  ASSERT_TRUE(firstShown) << "channel 0's picture in cell 0";
  ::testing::Test::RecordProperty("double_click_to_picture_ms", int(firstPictureMs));
  std::printf("double click to the picture in cell 0: %lld ms (screenshot polling)\n",
              static_cast<long long>(firstPictureMs));

  // The group's menu, "Open all channels": sixteen cells, each its own
  // channel, on sixteen streams.
  why = road::openGroupMenu(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.screenshot("07_group_menu");
  ASSERT_TRUE(journey.click(road::openAllItem()));
  QImage shot;
  const bool allShown = journey.waitForScreen("08_group_of_sixteen", [&](const QImage& screen) {
    shot = screen;
    return sixteenShown(screen, *sim);
  }, kJourneyDeadlineMs);
  ASSERT_TRUE(allShown) << "cells not showing their channel: " << wrongCells(shot, *sim, 4, kRoadChannels).size();
  EXPECT_TRUE(waitUntil([&] { return sim->Streams() == size_t(kRoadChannels); }, kJourneyDeadlineMs)) << sim->Streams();

  // Cell 0 selected, the PTZ panel: the disc's up arrow pressed and
  // released, preset 3 called; each reaches the device for channel 0.
  ASSERT_TRUE(journey.click(road::cellRect(4, 0).center()));
  ASSERT_TRUE(journey.click(road::ptzTab()));
  ASSERT_TRUE(journey.waitForScreen("09_ptz_panel", [](const QImage& screen) {
    return Journey::near(screen.pixel(road::presetRow(3)), Qt::white, 12);
  }, kJourneyDeadlineMs)) << "the PTZ panel with its presets";
  ASSERT_TRUE(journey.moveTo(road::ptzUp()));
  ASSERT_TRUE(journey.press());
  EXPECT_TRUE(waitUntil([&] { return logged(*sim, "ptz=up start ch=0"); }, kJourneyDeadlineMs)) << "the direction's start";
  ASSERT_TRUE(journey.release());
  EXPECT_TRUE(waitUntil([&] { return logged(*sim, "ptz=up stop ch=0"); }, kJourneyDeadlineMs)) << "the direction's stop";
  ASSERT_TRUE(journey.click(road::presetRow(3)));
  ASSERT_TRUE(journey.click(road::presetCall()));
  EXPECT_TRUE(waitUntil([&] { return logged(*sim, "ptz=preset call ch=0 no=3"); }, kJourneyDeadlineMs)) << "the preset call";
  journey.screenshot("10_ptz_sent");

  // Sound on for cell 0: the volume button opens its panel, whose
  // speaker switches the sound on; the button shows the sound on.
  const QImage beforePanel = journey.grab();
  const QRgb soundOff = beforePanel.pixel(road::volumeButton());
  const QRect panelStrip(road::soundSwitch() - QPoint(10, 10), QSize(260, 20));
  ASSERT_TRUE(journey.click(road::volumeButton()));
  ASSERT_TRUE(journey.waitForScreen("11_volume_panel", [&](const QImage& screen) {
    return screen.copy(panelStrip) != beforePanel.copy(panelStrip);
  }, kJourneyDeadlineMs)) << "the volume panel below the toolbar";
  ASSERT_TRUE(journey.click(road::soundSwitch()));
  ASSERT_TRUE(journey.waitForScreen("12_sound_on", [&](const QImage& screen) {
    return screen.pixel(road::volumeButton()) != soundOff;
  }, kJourneyDeadlineMs)) << "the volume button shows the sound on";

  // Leaving the page (the home tab) pauses its cells: the device stops
  // sending. Coming back plays the same sixteen cells again.
  ASSERT_TRUE(journey.click(road::homeTab()));
  ASSERT_TRUE(journey.moveTo(road::restingPointer()));
  EXPECT_TRUE(waitUntil([&] { return sim->Streams() == 0; }, kJourneyDeadlineMs))
      << "the device still sends " << sim->Streams() << " streams";
  journey.screenshot("13_page_left");
  const uint32_t beforeReturn = lastStreamId(*sim);
  ASSERT_TRUE(journey.click(road::liveViewTab()));
  // Paused cells keep their last pictures, so the screen alone cannot tell
  // that they play again: the device's sixteen new streams do.
  EXPECT_TRUE(waitUntil([&] {
    return sim->Streams() == size_t(kRoadChannels) && lastStreamId(*sim) >= beforeReturn + kRoadChannels;
  }, kJourneyDeadlineMs)) << "sixteen new streams: " << sim->Streams() << " open, last id " << lastStreamId(*sim)
                   << " after " << beforeReturn;
  EXPECT_TRUE(journey.waitForScreen("14_page_shown_again", [&](const QImage& screen) {
    return sixteenShown(screen, *sim);
  }, kJourneyDeadlineMs)) << "the sixteen cells show their channels again";

  // Closed and confirmed: the window-state file holds the grid of sixteen
  // (layout 10, four by four), cell 0 selected with its sound on.
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs));
  const QString statusFile = h.config + "/statusConfig.ini";
  SavedGrid saved = readSavedGrid(statusFile);
  EXPECT_EQ(saved.layout, 10);
  EXPECT_EQ(saved.cells, kRoadChannels);
  EXPECT_EQ(saved.selectedCell, 0);
  EXPECT_EQ(saved.soundOnCell, 0);

  // Started again: the page comes back with the sixteen cells playing in
  // the layout of sixteen windows. The pointer away from the grid: over a
  // cell it brings up the cell's control bar, which covers the probes.
  Journey again("qvclient_liveview_restart");
  ASSERT_TRUE(again.ready()) << again.error().toStdString();
  ASSERT_TRUE(again.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(again.waitForWindow("qvclient", kJourneyDeadlineMs), 0ul);
  ASSERT_TRUE(again.moveTo(road::restingPointer()));
  EXPECT_TRUE(again.waitForScreen("15_grid_restored", [&](const QImage& screen) {
    return sixteenShown(screen, *sim);
  }, kJourneyDeadlineMs)) << "the grid of sixteen comes back";
  // Cell 0 came back with its sound on, and the volume button says so.
  EXPECT_TRUE(again.waitForScreen("16_sound_shown_on", [&](const QImage& screen) {
    return screen.pixel(road::volumeButton()) != soundOff;
  }, kJourneyDeadlineMs)) << "the volume button shows the restored sound on";
  EXPECT_TRUE(waitUntil([&] { return sim->Streams() == size_t(kRoadChannels); }, kJourneyDeadlineMs)) << sim->Streams();

  // Its own close saves the same grid again, with cell 0's sound on: the
  // restored cell opened its sound again.
  QFile::remove(statusFile);
  why = road::closeProgram(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  saved = readSavedGrid(statusFile);
  EXPECT_EQ(saved.layout, 10);
  EXPECT_EQ(saved.cells, kRoadChannels);
  EXPECT_EQ(saved.soundOnCell, 0);
  EXPECT_EQ(sqlite3Value(h.db, "PRAGMA integrity_check"), "ok");
}

// The layout pop-up as a new operator meets it: it shows a picture of each
// layout, a choice switches the grid and closes it, and the next click, on
// the arrow of the device's group in the tree, folds the group.
TEST(QvclientLiveView, TheLayoutPopupClosesOnAChoice) {
  ClientHome h;
  std::unique_ptr<devsim::DevSimServer> sim;
  Journey journey("qvclient_layout_popup");
  ASSERT_NO_FATAL_FAILURE(startOnTheLiveViewPage(h, journey, sim));
  QString why;

  const QImage page = journey.grab();
  const QRect popup = road::layoutPopupRect();
  ASSERT_TRUE(journey.click(road::layoutButton()));
  ASSERT_TRUE(journey.waitForScreen("06_layout_popup", [&](const QImage& screen) {
    return screen.copy(popup) != page.copy(popup);
  }, kJourneyDeadlineMs)) << "the pop-up opens above its button";
  ASSERT_TRUE(journey.click(road::layoutChoice(4)));  // nine windows
  journey.screenshot("07_nine_windows_chosen");
  ASSERT_TRUE(journey.click(road::groupExpander()));
  EXPECT_TRUE(journey.waitForScreen("08_group_folded", [](const QImage& screen) {
    return !road::rowHasText(screen, road::channelRow(0));
  }, kJourneyDeadlineMs)) << "the click after the choice reached the tree's arrow";
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
