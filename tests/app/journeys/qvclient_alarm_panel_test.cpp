// The alarm area on the real program qvclient, on a virtual X server with
// the device simulator, driven with clicks as an operator would:
//  - the alarm sound, stored on, is switched off on the bar; after a new
//    start the bar still shows it off and the settings file keeps it off;
//  - alarms of three kinds (motion with a linked snapshot, alarm input,
//    PIR) fill the list; unticking the alarm-input filter hides that row,
//    ticking it again shows it;
//  - a click on the motion row's snapshot cell opens the picture viewer
//    with the snapshot (channel 1's colour), its close button closes it;
//  - the maximise button moves the area into a tab of its own, the restore
//    button brings it back to the bottom;
//  - the bar's clear button empties the list; the sound is still stored off.
// Screenshots of each step are kept under artifacts/qvclient_alarm_panel/.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QSettings>

#include "app/journeys/LiveViewRoad.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where the alarm area is on the 1920 x 1080 screen (read from screenshots).
namespace panel {
// The bar collapsed at the bottom, and its place with the area open.
constexpr int kCollapsedBarY = 1065;
constexpr int kOpenBarY = 830;
QPoint alarmButton() { return QPoint(40, kCollapsedBarY); }
QPoint soundButton(int barY) { return QPoint(142, barY); }
QPoint clearButton() { return QPoint(117, kOpenBarY); }
QPoint maxButton() { return QPoint(1877, kOpenBarY); }
// The time cell of row n of the open area's table, and its snapshot cell
// (after the time, device, kind and text, the first two fitted to the
// time and "Motion detection started").
QPoint timeCell(int row) { return QPoint(60, 882 + 31 * row); }
QPoint snapshotCell(int row) { return QPoint(730, 882 + 31 * row); }
QPoint tableGround() { return QPoint(960, 960); }
// The alarm-input filter's box in the row below the table.
QPoint alarmInputBox() { return QPoint(199, 1059); }
// Inside the page area, where the area shows its table once in a tab, the
// time cell of its row n and the restore button on its bar.
QPoint tabTableGround() { return QPoint(960, 500); }
QPoint tabTimeCell(int row) { return QPoint(60, 125 + 31 * row); }
QPoint restoreButton() { return QPoint(1904, 71); }
// The picture viewer over the middle of the window: its close button, and
// the picture inside it.
QPoint viewerClose() { return QPoint(1335, 214); }
QPoint viewerPicture() { return QPoint(1200, 500); }
bool viewerShows(const QImage& screen, devsim::Rgb colour) {
  return Journey::near(screen.pixel(viewerPicture()), QColor(colour.r, colour.g, colour.b), 24);
}

bool open(const QImage& screen) { return Journey::near(screen.pixel(tableGround()), Qt::white, 6); }
bool inTab(const QImage& screen) { return Journey::near(screen.pixel(tabTableGround()), Qt::white, 6); }
bool rowShown(const QImage& screen, int row) { return road::rowHasText(screen, timeCell(row)); }
// Rows 0..n-1 show and row n is empty.
bool rowsShown(const QImage& screen, int n) {
  for (int row = 0; row < n; ++row)
    if (!rowShown(screen, row)) return false;
  return !rowShown(screen, n);
}
// The 24 x 24 pixels of a button.
QImage button(const QImage& screen, QPoint at) { return screen.copy(QRect(at - QPoint(12, 12), QSize(24, 24))); }
}  // namespace panel

QStringList snapshotsUnder(const QString& root) {
  QStringList found;
  QDirIterator it(root, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

bool storedSoundOn(const ClientHome& h) {
  QSettings ini(h.ini, QSettings::IniFormat);
  return ini.value("function-customize/AlarmSound").toBool();
}

TEST(QvclientAlarmPanel, FiltersSnapshotTabClearAndTheSoundSwitchKeptOff) {
  ClientHome h;
  std::string error;
  auto sim = startSeededRoad(h, error);
  ASSERT_TRUE(sim) << error;
  const QString pictures = h.home.root + "/pictures";
  {
    QSettings ini(h.ini, QSettings::IniFormat);
    ini.setValue("file/picture", pictures);
    ini.setValue("function-customize/AlarmSound", true);
  }
  Journey journey("qvclient_alarm_panel");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();

  // First start: the sound shows on, as stored; the operator switches it off.
  QString why = startUntilLinkageRows(journey, h, "01_sound_on");
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QPoint sound = panel::soundButton(panel::kCollapsedBarY);
  const QImage soundOn = panel::button(journey.grab(), sound);
  ASSERT_TRUE(journey.click(sound));
  QImage soundOff;
  ASSERT_TRUE(journey.waitForScreen("02_sound_off", [&](const QImage& screen) {
    soundOff = panel::button(screen, sound);
    return soundOff != soundOn;
  }, kJourneyDeadlineMs)) << "the sound button did not change";
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_FALSE(storedSoundOn(h)) << "the switch is stored off";

  // Channel 1 takes a snapshot on motion.
  ASSERT_EQ(homeDbValue(h, "UPDATE TChannelAlarmConfig SET TriggerCapture = 1 WHERE AlarmType = 0 AND "
                           "ChannelID = (SELECT ID FROM TGroupChannel WHERE NO = 1); SELECT changes()"),
            "1");

  // Second start: the sound is still off.
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_TRUE(journey.waitForScreen("10_restarted", road::mainWindowShown, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  const QImage restarted = journey.screenshot("11_sound_still_off");
  EXPECT_EQ(panel::button(restarted, sound), soundOff) << "the sound button shows off after the restart";
  EXPECT_NE(panel::button(restarted, sound), soundOn);

  // Three kinds of alarm: motion on channel 1 (with its snapshot), an alarm
  // input on channel 2, PIR on channel 3.
  ASSERT_TRUE(journey.click(panel::alarmButton()));
  ASSERT_TRUE(journey.waitForScreen("12_panel_open", panel::open, kJourneyDeadlineMs));
  // One after the other, each its own row on top.
  const struct {
    const char* command;
    const char* step;
  } alarms[] = {{"alarm 191 1 1", "13_motion"}, {"alarm 192 2 1", "14_alarm_input"}, {"alarm 187 3 1", "15_pir"}};
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(sim->Command(alarms[n].command).rfind("ok", 0), 0u) << alarms[n].command;
    ASSERT_TRUE(journey.waitForScreen(alarms[n].step, [n](const QImage& s) { return panel::rowsShown(s, n + 1); },
                                      kJourneyDeadlineMs)) << alarms[n].command;
  }
  ASSERT_TRUE(waitUntil([&] { return !snapshotsUnder(pictures + "/Alarm Capture").isEmpty(); }, kJourneyDeadlineMs))
      << "no snapshot of the motion alarm";

  // The alarm-input filter hides its row, and shows it again.
  ASSERT_TRUE(journey.click(panel::alarmInputBox()));
  ASSERT_TRUE(journey.waitForScreen("16_alarm_input_hidden", [](const QImage& s) { return panel::rowsShown(s, 2); },
                                    kJourneyDeadlineMs)) << "the filter hid no row";
  ASSERT_TRUE(journey.click(panel::alarmInputBox()));
  ASSERT_TRUE(journey.waitForScreen("17_alarm_input_shown", [](const QImage& s) { return panel::rowsShown(s, 3); },
                                    kJourneyDeadlineMs)) << "the row did not come back";

  // The motion row (the oldest, at the bottom) opens its snapshot.
  const QImage listed = journey.grab();
  ASSERT_TRUE(journey.click(panel::snapshotCell(2)));
  ASSERT_TRUE(journey.waitForScreen("20_snapshot_viewer", [&](const QImage& screen) {
    return panel::viewerShows(screen, sim->Config().channels[1].colour);
  }, kJourneyDeadlineMs)) << "no picture viewer with channel 1's snapshot";
  ASSERT_TRUE(journey.click(panel::viewerClose()));
  ASSERT_TRUE(journey.waitForScreen("21_snapshot_viewer_closed", [&](const QImage& screen) {
    return screen.pixel(960, 540) == listed.pixel(960, 540);
  }, kJourneyDeadlineMs)) << "the viewer did not close";

  // Into a tab of its own, and back to the bottom.
  ASSERT_TRUE(journey.click(panel::maxButton()));
  ASSERT_TRUE(journey.waitForScreen("30_in_a_tab", [](const QImage& s) {
    return panel::inTab(s) && road::rowHasText(s, panel::tabTimeCell(2));
  }, kJourneyDeadlineMs)) << "no alarm tab";
  ASSERT_TRUE(journey.click(panel::restoreButton()));
  ASSERT_TRUE(journey.waitForScreen("31_back_at_the_bottom", [](const QImage& s) {
    return !panel::inTab(s) && panel::open(s) && panel::rowsShown(s, 3);
  }, kJourneyDeadlineMs)) << "the area did not come back";

  // Clear empties the list.
  ASSERT_TRUE(journey.click(panel::clearButton()));
  ASSERT_TRUE(journey.waitForScreen("40_cleared", [](const QImage& s) { return panel::open(s) && panel::rowsShown(s, 0); },
                                    kJourneyDeadlineMs)) << "the list is not empty";

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_FALSE(storedSoundOn(h)) << "the sound stays stored off";
}

}  // namespace
}  // namespace qvtest
