// Scheduled local recording on the real program qvclient, on a virtual X
// server with a temporary home and the device simulator stored as its
// device: the record path dialog's first path ticked and saved, the current
// half-hour (and the next, should the clock pass into it) marked for the
// first strategy with the first channel ticked and saved, then Start Record
// on the record manager page. Within one pass of the engine a file grows in
// today's folder and its index row appears (sqlite3); Stop Record writes the
// row's times, and ffprobe reads the file. Screenshots of each step are kept
// under artifacts/qvclient_local_record/.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "app/journeys/LiveViewRoad.h"
#include "app/journeys/RecordRoad.h"
#include "sdk/play/PlayFileUtil.h"
#include "support/ClearOfMidnight.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// One pass of the engine and the time the stream takes to bring frames.
constexpr int kOnePassMs = 10000 + 5000;
// Some seconds of the simulator's sub stream.
constexpr qint64 kSecondsOfStream = 64 * 1024;

TEST(QvclientLocalRecord, AStartedChannelRecordsIntoAnIndexedFileThatStopClosesWithItsTimes) {
  WaitClearOfMidnight(300);
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  const QString recordRoot = h.home.root + QStringLiteral("/qvclient/localRecordFile");

  Journey journey("qvclient_local_record");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The default record path ticked in the dialog and saved: it is current;
  // the current half-hours given to the first channel.
  why = road::scheduleChannelsNow(journey, h.db, 1, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const quint64 channelId =
      homeDbValue(h, QStringLiteral("SELECT ChannelID FROM TLocalRecordSchedule")).toULongLong();

  // The record manager page lists the channel: ticked there, Start Record.
  why = road::startRecording(journey, QStringLiteral("05_manager_page"), 1, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Within one pass: a file in today's folder, growing, and its index row
  // without times yet.
  const QDate today = QDate::currentDate();
  const QString dayFolder = recordRoot + QLatin1Char('/') + today.toString(QStringLiteral("yyyyMMdd"));
  QList<road::IndexedFile> rows;
  ASSERT_TRUE(waitUntil([&] {
    rows = road::indexedFiles(h.db, today);
    return rows.size() == 1 && QFileInfo(rows.at(0).path).size() > 0;
  }, kOnePassMs)) << "no indexed file within one pass; rows " << rows.size();
  const road::IndexedFile file = rows.at(0);
  EXPECT_EQ(file.channelId, channelId);
  EXPECT_EQ(QFileInfo(file.path).absolutePath(), dayFolder);
  EXPECT_TRUE(QFileInfo(file.path).fileName().startsWith(QString::number(channelId) + QLatin1Char('_')))
      << file.path.toStdString();
  EXPECT_TRUE(file.path.endsWith(QStringLiteral(".mp4"))) << file.path.toStdString();
  EXPECT_TRUE(file.start.isNull() && file.end.isNull()) << "times before the file is closed";
  // It grows: several seconds of the stream (about 8 KB a second).
  EXPECT_TRUE(waitUntil([&] { return QFileInfo(file.path).size() > kSecondsOfStream; }, kJourneyDeadlineMs))
      << "the file does not grow: " << QFileInfo(file.path).size() << " bytes";
  ASSERT_TRUE(journey.waitForScreen("06_recording", [](const QImage& screen) {
    return road::rowHasText(screen, road::recordRowState(0).center());
  }, kJourneyDeadlineMs));
  const QImage recordingState = journey.grab().copy(road::recordRowState(0));

  // Stop Record: the row gets the file's times, the state changes, no
  // second file.
  journey.click(road::stopRecordButton());
  ASSERT_TRUE(waitUntil([&] {
    rows = road::indexedFiles(h.db, today);
    return rows.size() == 1 && rows.at(0).end.isValid();
  }, kJourneyDeadlineMs)) << "Stop Record wrote no times";
  const QDateTime timesWritten = QDateTime::currentDateTime();
  ASSERT_TRUE(journey.waitForScreen("07_stopped", [&](const QImage& screen) {
    return screen.copy(road::recordRowState(0)) != recordingState;
  }, kJourneyDeadlineMs)) << "the state shown after Stop Record";
  const road::IndexedFile closed = rows.at(0);
  ASSERT_TRUE(closed.start.isValid());
  EXPECT_LE(closed.start, closed.end);
  EXPECT_GE(closed.start.secsTo(closed.end), 5) << "the file spans the seconds it recorded";
  // The file ends with the stop, not after it: no later than the moment its
  // times were read back (a busy machine only makes that moment later).
  EXPECT_LE(closed.end, QDateTime(timesWritten.date(), timesWritten.time(), Qt::UTC).addSecs(1));
  const qint64 closedSize = QFileInfo(closed.path).size();

  // ffprobe reads the MP4: the frames of the seconds recorded (10 a second).
  const uint64_t frames = qvplaytest::ffprobeVideoFrames(closed.path.toStdString());
  EXPECT_GE(frames, uint64_t(closed.start.secsTo(closed.end) - 1) * 10) << closed.path.toStdString();

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // Nothing recorded after Stop Record, until the program ended.
  EXPECT_EQ(QFileInfo(closed.path).size(), closedSize);
  EXPECT_EQ(road::indexedFiles(h.db, today).size(), 1);
  EXPECT_EQ(homeDbValue(h, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

}  // namespace
}  // namespace qvtest
