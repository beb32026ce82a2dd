// The alarm linkage on the real program qvclient, on a virtual X server
// with the device simulator: channel 1's motion linkage set to snapshot,
// recording and pop-up (the pop-up switch on), a motion alarm of channel 1
// leaves a JPEG in the Alarm Capture day folder that decodes, and an MP4
// in the Alarm Record day folder that ffprobe reads; the alarm video
// pop-up shows the channel's moving picture; the simulator sees the one
// stream of channel 1 (shared by the recording and the pop-up) opened by the
// alarm and closed again 30 s after it.
// Screenshots of each step are kept under artifacts/qvclient_alarm_actions/.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>

#include "app/journeys/LiveViewRoad.h"
#include "sdk/play/PlayFileUtil.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

QStringList linkageFilesUnder(const QString& root, const QString& pattern) {
  QStringList found;
  QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  found.sort();
  return found;
}

// Streams of the channel the simulator opened after the first id, and
// how many of them are still open.
int streamsOf(const devsim::DevSimServer& sim, uint32_t channel, uint32_t after, int* open) {
  int count = 0;
  *open = 0;
  for (const devsim::SentStream& s : sim.SentStreams()) {
    if (s.id <= after || s.channel != channel) continue;
    ++count;
    if (!s.ended) ++*open;
  }
  return count;
}

// The picture of the pop-up's first view, whole (the reading scales it to
// the simulator's picture size): the frame at (200, 100), below its title
// bar (30 px) and the view's title (26 px), a quarter of the 704 x 576 grid.
const QRect kPopupFirstView(QPoint(201, 156), QPoint(551, 417));

TEST(QvclientAlarmActions, MotionLeavesASnapshotAndARecordingAndPopsUpTheLivePicture) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  const QString pictures = h.home.root + "/pictures";
  const QString records = h.home.root + "/records";
  {
    QSettings ini(h.ini, QSettings::IniFormat);
    ini.setValue("file/picture", pictures);
    ini.setValue("file/video", records);
    ini.setValue("file/RecordType", 2);  // MP4
    ini.setValue("function-customize/AlarmPopup", true);
  }
  Journey journey("qvclient_alarm_actions");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  // A first start stores the device's channels with their linkage rows.
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_TRUE(journey.waitForScreen("01_first_start", road::mainWindowShown, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT count(*) FROM TChannelAlarmConfig") == "80"; },
                        kJourneyDeadlineMs));
  QString why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  ASSERT_EQ(homeDbValue(h, "UPDATE TChannelAlarmConfig SET TriggerCapture = 1, TriggerRecord = 1, TriggerPopup = 1 "
                           "WHERE AlarmType = 0 AND ChannelID = (SELECT ID FROM TGroupChannel WHERE NO = 1); "
                           "SELECT changes()"),
            "1");
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_TRUE(journey.waitForScreen("02_main_window", road::mainWindowShown, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  const uint32_t before = lastStreamId(*sim);
  ASSERT_EQ(sim->Command("alarm 191 1 1").rfind("ok", 0), 0u);
  QElapsedTimer sinceAlarm;
  sinceAlarm.start();

  // The snapshot and the recording in their day folders.
  ASSERT_TRUE(waitUntil([&] { return !linkageFilesUnder(pictures + "/Alarm Capture", "*.jpg").isEmpty(); },
                        kJourneyDeadlineMs)) << "no alarm snapshot";
  const QString snapshot = linkageFilesUnder(pictures + "/Alarm Capture", "*.jpg").first();
  EXPECT_FALSE(QImage(snapshot).isNull()) << snapshot.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !linkageFilesUnder(records + "/Alarm Record", "*.mp4").isEmpty(); },
                        kJourneyDeadlineMs)) << "no alarm recording";
  const QString recording = linkageFilesUnder(records + "/Alarm Record", "*.mp4").first();
  EXPECT_TRUE(recording.contains(QRegularExpression("/Alarm Record/\\d{8}/[^/]+\\.mp4$"))) << recording.toStdString();
  // The pop-up shows channel 1's picture, and it moves.
  ASSERT_TRUE(journey.waitForScreen("10_popup_live", [&](const QImage& screen) {
    return cellShows(screen, kPopupFirstView, *sim, 1);
  }, kJourneyDeadlineMs)) << "the alarm video pop-up shows no picture of channel 1";
  const QImage first = journey.grab().copy(kPopupFirstView);
  ASSERT_TRUE(waitUntil([&] { return journey.grab().copy(kPopupFirstView) != first; }, kJourneyDeadlineMs))
      << "the pop-up's picture does not move";
  journey.screenshot("11_popup_moving");

  // The recording and the pop-up ask for the same sub stream, which the
  // network library opens once for both.
  int open = 0;
  EXPECT_EQ(streamsOf(*sim, 1, before, &open), 1) << "one shared stream for the recording and the pop-up";
  EXPECT_EQ(open, 1);

  // 30 s after the alarm the stream ends, and the pop-up hides.
  ASSERT_TRUE(waitUntil([&] {
    streamsOf(*sim, 1, before, &open);
    return open == 0;
  }, 30005 + kJourneyDeadlineMs)) << "the alarm's streams stay open";
  const qint64 closedAfter = sinceAlarm.elapsed();
  std::printf("alarm streams closed %lld ms after the alarm\n", static_cast<long long>(closedAfter));
  EXPECT_GE(closedAfter, 30000);
  ASSERT_TRUE(journey.waitForScreen("20_popup_hidden", [&](const QImage& screen) {
    return !cellShows(screen, kPopupFirstView, *sim, 1);
  }, kJourneyDeadlineMs));
  EXPECT_GE(qvplaytest::ffprobeVideoFrames(recording.toStdString()), 10u) << "ffprobe reads the recording";

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
