// The alarm linkage page on the real program qvclient, on a virtual X
// server with a temporary home and the device simulator of sixteen
// channels stored as its device: the page opened from its home tile, the
// snapshot of channel 2's motion alarms switched on, copied to channels 3
// to 5 through the copy dialog's check boxes and saved; the rows are read
// back with sqlite3. A new start shows the switch on again for channels 2
// and 4 and off for channel 6. The screenshots of each step are kept under
// artifacts/qvclient_alarm_linkage/ and .../qvclient_alarm_linkage_restart/.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QSettings>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where things are on the 1920 x 1080 screen (read from screenshots).
// Channel n (from 1) of the device's group in the page's tree.
QPoint channelName(int n) { return QPoint(158, 133 + 26 * (n - 1)); }
// The motion tab's snapshot switch: its middle, and a point of its plate.
QPoint captureSwitch() { return QPoint(349, 119); }
QPoint capturePlate() { return QPoint(334, 119); }
QPoint copyButton() { return QPoint(1755, 1028); }
QPoint saveButton() { return QPoint(1859, 1028); }
// The copy dialog: the check box of channel n (from 1), a point of its
// name, and OK.
QPoint copyBox(int n) { return QPoint(893, 365 + 26 * (n - 1)); }
QPoint copyName(int n) { return QPoint(990, 365 + 26 * (n - 1)); }
QPoint copyOk() { return QPoint(924, 717); }

const QColor kSwitchOn(0x3b, 0x92, 0xc9);
const QColor kSwitchOff(0xb5, 0xc2, 0xcb);

bool captureOn(const QImage& screen) { return Journey::near(screen.pixel(capturePlate()), kSwitchOn, 24); }
bool captureOff(const QImage& screen) { return Journey::near(screen.pixel(capturePlate()), kSwitchOff, 24); }

// The channels (by number from 1) whose motion alarms take a snapshot.
QString snapshotChannels(const ClientHome& h) {
  return homeDbValue(h, QStringLiteral("SELECT group_concat(n, ' ') FROM (SELECT c.NO + 1 AS n FROM "
                                       "TChannelAlarmConfig a JOIN TGroupChannel c ON c.ID = a.ChannelID WHERE "
                                       "a.AlarmType = 0 AND a.TriggerCapture = 1 ORDER BY c.NO)"));
}

// The home page, then the linkage page from its tile with the device's
// channels in its tree.
QString openLinkagePage(Journey& journey, const QString& step) {
  const QString why = road::openFromHome(journey, road::HomeTile::AlarmLinkage, step + QStringLiteral("_home"), step,
                                         kJourneyDeadlineMs, [](const QImage& screen) {
                                           return road::rowHasText(screen, channelName(1)) &&
                                                  road::rowHasText(screen, channelName(16)) && captureOff(screen);
                                         });
  return why.isEmpty() ? why : why + QStringLiteral(": no linkage page with the device's channels");
}

// Loads channel n and waits until its snapshot switch shows the state.
bool loadChannel(Journey& journey, int n, bool on, const QString& step) {
  journey.click(channelName(n));
  journey.moveTo(road::restingPointer());
  return journey.waitForScreen(step, [on](const QImage& screen) { return on ? captureOn(screen) : captureOff(screen); },
                               kJourneyDeadlineMs);
}

TEST(QvclientAlarmLinkage, ASnapshotSwitchCopiedToThreeChannelsIsBackAfterANewStart) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  const QString pictures = h.home.root + "/pictures";
  QSettings(h.ini, QSettings::IniFormat).setValue("file/picture", pictures);

  Journey journey("qvclient_alarm_linkage");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TChannelAlarmConfig") == "80"; },
                        kJourneyDeadlineMs));
  EXPECT_EQ(snapshotChannels(h), QString());

  why = openLinkagePage(journey, QStringLiteral("02_linkage_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Channel 2 loaded, its snapshot switched on.
  ASSERT_TRUE(loadChannel(journey, 2, false, QStringLiteral("03_channel_2")));
  journey.click(captureSwitch());
  journey.moveTo(road::restingPointer());
  ASSERT_TRUE(journey.waitForScreen("04_snapshot_on", captureOn, kJourneyDeadlineMs));

  // Copied to channels 3 to 5, ticked in the copy dialog.
  journey.click(copyButton());
  ASSERT_TRUE(journey.waitForScreen("05_copy_dialog", [](const QImage& screen) {
    return road::rowHasText(screen, copyName(1)) && road::rowHasText(screen, copyName(5));
  }, kJourneyDeadlineMs)) << "no copy dialog";
  const QImage unticked = road::boxOf(journey.grab(), copyBox(3));
  for (int n : {3, 4, 5})
    ASSERT_TRUE(road::tickBox(journey, copyBox(n), QStringLiteral("06_channel_%1_ticked").arg(n), kJourneyDeadlineMs))
        << "channel " << n;
  EXPECT_EQ(road::boxOf(journey.grab(), copyBox(6)), unticked);
  journey.click(copyOk());
  journey.moveTo(road::restingPointer());
  ASSERT_TRUE(waitUntil([&] { return snapshotChannels(h) == QStringLiteral("2 3 4 5"); }, kJourneyDeadlineMs))
      << snapshotChannels(h).toStdString();
  ASSERT_TRUE(journey.waitForScreen("07_copied", [](const QImage& screen) {
    return captureOn(screen) && !road::rowHasText(screen, copyName(1));
  }, kJourneyDeadlineMs)) << "the copy dialog stayed";

  // Saved: the same rows, nothing else switched on.
  const QImage beforeSave = journey.grab();
  journey.click(saveButton());
  journey.moveTo(road::restingPointer());
  ASSERT_TRUE(journey.waitForScreen("08_saved", [&](const QImage& screen) {
    return captureOn(screen) && screen.pixel(1060, 540) == beforeSave.pixel(1060, 540);
  }, kJourneyDeadlineMs));
  EXPECT_EQ(snapshotChannels(h), QStringLiteral("2 3 4 5"));
  EXPECT_EQ(homeDbValue(h, "SELECT count(*) FROM TChannelAlarmConfig WHERE TriggerRecord + TriggerPopup + "
                           "TriggerSound + IntelligentBit > 0 OR (AlarmType <> 0 AND TriggerCapture = 1)"),
            QStringLiteral("0"));

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kJourneyDeadlineMs));

  // A new start: the switches are back as saved.
  Journey again("qvclient_alarm_linkage_restart");
  ASSERT_TRUE(again.ready()) << again.error().toStdString();
  ASSERT_TRUE(again.start(qvtest::BuildPath("QVCLIENT"), {}));
  why = road::reachMainWindow(again, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = openLinkagePage(again, QStringLiteral("02_linkage_page"));
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_TRUE(loadChannel(again, 2, true, QStringLiteral("03_channel_2_on")));
  EXPECT_TRUE(loadChannel(again, 4, true, QStringLiteral("04_channel_4_on")));
  EXPECT_TRUE(loadChannel(again, 6, false, QStringLiteral("05_channel_6_off")));
  // The copied switch acts: a motion alarm on channel 4 (the device's
  // channel 3) leaves its snapshot in the Alarm Capture day folder.
  ASSERT_EQ(sim->Command("alarm 191 3 1").rfind("ok", 0), 0u);
  EXPECT_TRUE(waitUntil([&] {
    QDirIterator it(pictures + "/Alarm Capture", {"*CH4_*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
  }, kJourneyDeadlineMs)) << "no snapshot of channel 4";
  why = road::closeProgram(again, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  EXPECT_EQ(snapshotChannels(h), QStringLiteral("2 3 4 5"));
  EXPECT_EQ(homeDbValue(h, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

}  // namespace
}  // namespace qvtest
