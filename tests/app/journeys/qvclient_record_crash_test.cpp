// A scheduled recording of the real program qvclient killed with SIGKILL,
// on a virtual X server with a temporary home and the device simulator
// stored as its device: the current half-hours marked for the first
// strategy with the first channel ticked and saved, Start Record on the
// record manager page; once the channel's file (MP4, the default kind)
// holds a few hundred KB the program is killed. Started again on the same
// home it finishes the killed file and fills its index row's times at
// start-up (sqlite3), the player reads the same range from the file, and
// the recording resumes in a new file at the engine's first pass with the
// device logged in (how long after the main window showed, printed). The
// program is stopped just before the kill, and what it had read of the
// stream is told from the simulator's bytes and the socket's unread ones:
// the frames it had received that the killed file lacks, and those of the
// new stream before the new file's first, come to at most one second (the
// simulator goes on sending into the socket until the kill closes it, and a
// busy machine delays that: those frames never reached the program).
// Screenshots of each step are kept under artifacts/qvclient_record_crash/.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <cstring>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "app/journeys/RecordRoad.h"
#include "core/files/FileSearch.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/play/PlayFileUtil.h"
#include "sdk/play/QVPlay.h"
#include "support/ClearOfMidnight.h"
#include "support/BuildPaths.h"
#include "support/TcpQueues.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// A few hundred KB: some 30 seconds of the simulator's stream, far more
// than the smallest file the start-up repair reads.
constexpr qint64 kKilledAtBytes = 256 * 1024;
// The road simulator's frame rate: one second of its stream.
constexpr uint64_t kFramesPerSecond = 10;

struct VideoFrames {
  std::vector<uint32_t> numbers;
};

VideoFrames videoFrames(const QString& path) {
  VideoFrames out;
  for (const std::vector<uint8_t>& frame : qvplaytest::readRecordFile(path.toStdString())) {
    if (frame.size() < sizeof(QVFrameHead)) continue;
    QVFrameHead head;
    std::memcpy(&head, frame.data(), sizeof head);
    if (head.FrameType != kQVFrameA) out.numbers.push_back(head.FrameNo);
  }
  return out;
}

// The first and last frame times the player reads from the file, as the
// index writes them (to the second); null when it cannot be read.
bool playerRange(const QString& path, QDateTime& start, QDateTime& end) {
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE);
  if (!player) return false;
  uint64_t begin = 0, last = 0;
  const bool opened = QVPlayOpenPlayFile(player, path.toUtf8().constData()) == 0;
  if (opened) {
    QVPlayGetPlayFileTimeRange(player, &begin, &last);
    QVPlayClosePlayFile(player);
  }
  QVPlayDestroyPlayInstance(player);
  if (!opened || begin == 0) return false;
  start = FileSearch::changeQuint64ToTime(begin);
  end = FileSearch::changeQuint64ToTime(last);
  return true;
}

// The simulator's live streams open now.
std::vector<devsim::SentStream> openStreams(const devsim::DevSimServer& sim) {
  std::vector<devsim::SentStream> open;
  for (const devsim::SentStream& s : sim.SentStreams())
    if (!s.ended) open.push_back(s);
  return open;
}

const devsim::SentStream* streamOf(const std::vector<devsim::SentStream>& streams, uint32_t id) {
  for (const devsim::SentStream& s : streams)
    if (s.id == id) return &s;
  return nullptr;
}

// The last video frame of stream `id` whose packs the stopped program had
// read from its socket: the pack bytes the simulator handed to the system,
// less those still unread in the program's socket, taken once none is on
// its way (all acknowledged) and no frame went out between the readings.
bool lastFrameRead(const devsim::DevSimServer& sim, uint32_t id, uint64_t* frameNo) {
  const uint16_t simPort = sim.Endpoint().port;
  return waitUntil([&] {
    const std::vector<devsim::SentStream> first = sim.SentStreams();
    const devsim::SentStream* stream = streamOf(first, id);
    if (!stream || stream->ended) return false;
    const size_t colon = stream->peer.rfind(':');
    if (colon == std::string::npos) return false;
    const auto programPort = static_cast<uint16_t>(std::stoul(stream->peer.substr(colon + 1)));
    qvtest::TcpQueueBytes program, device;
    if (!qvtest::ReadTcpQueues(programPort, simPort, &program) || !qvtest::ReadTcpQueues(simPort, programPort, &device))
      return false;
    const devsim::SentStream* again = streamOf(sim.SentStreams(), id);
    if (!again || again->bytesSent != stream->bytesSent || device.unacked != 0 || program.unread > stream->bytesSent)
      return false;
    const uint64_t read = stream->bytesSent - program.unread;
    *frameNo = 0;
    for (const devsim::SentFrame& f : stream->frames)
      if (f.frameType != kQVFrameA && f.streamEnd <= read) *frameNo = f.frameNo;
    return true;
  }, kJourneyDeadlineMs);
}

TEST(QvclientRecordCrash, AKilledRecordingIsRepairedAtTheNextStartAndGoesOnInANewFile) {
  WaitClearOfMidnight(300);
  QVPlayInitPlayLib(2, 0, nullptr);
  ClientHome h;
  std::string error;
  auto sim = startSeededRoad(h, error);
  ASSERT_TRUE(sim) << error;
  Journey journey("qvclient_record_crash");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The record path, the current half-hours and the first channel.
  why = road::scheduleChannelsNow(journey, h.db, 1, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  why = road::startRecording(journey, QStringLiteral("05_manager_page"), 1, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The file grows past a few hundred KB; its row has no times yet.
  const QDate today = QDate::currentDate();
  QList<road::IndexedFile> rows;
  ASSERT_TRUE(waitUntil([&] {
    rows = road::indexedFiles(h.db, today);
    return rows.size() == 1 && QFileInfo(rows.at(0).path).size() > kKilledAtBytes;
  }, kJourneyDeadlineMs * 2)) << "rows " << rows.size();
  const road::IndexedFile killed = rows.at(0);
  ASSERT_TRUE(killed.path.endsWith(QStringLiteral(".mp4"))) << killed.path.toStdString();
  journey.screenshot(QStringLiteral("06_recording"));

  // The recording's stream: the one live stream of the simulator.
  const std::vector<devsim::SentStream> before = openStreams(*sim);
  ASSERT_EQ(before.size(), 1u) << "live streams open while recording";
  const uint32_t killedStream = before.front().id;
  ASSERT_TRUE(journey.pauseProgram());
  uint64_t received = 0;
  ASSERT_TRUE(lastFrameRead(*sim, killedStream, &received)) << "what the stopped program had read cannot be told";
  journey.killProgram();
  // The simulator sees the connection end: what the stream sent is final.
  std::vector<devsim::SentStream> streams;
  ASSERT_TRUE(waitUntil([&] {
    streams = sim->SentStreams();
    const devsim::SentStream* s = streamOf(streams, killedStream);
    return s && s->ended;
  }, kJourneyDeadlineMs)) << "the killed program's stream did not end";
  const uint64_t sent = streamOf(streams, killedStream)->framesSent;
  ASSERT_TRUE(road::indexedFiles(h.db, today).at(0).end.isNull()) << "times without a close";

  // Started again on the same home: the start-up repair finishes the file
  // and writes its times; the engine records into a new file.
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  why = road::reachMainWindow(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  const QDateTime shown = QDateTime::currentDateTime();
  journey.screenshot(QStringLiteral("07_started_again"));
  road::IndexedFile repaired;
  ASSERT_TRUE(waitUntil([&] {
    rows = road::indexedFiles(h.db, today);
    for (const road::IndexedFile& f : rows)
      if (f.id == killed.id) repaired = f;
    return repaired.end.isValid();
  }, kJourneyDeadlineMs)) << "the killed file's row got no times";
  ASSERT_TRUE(repaired.start.isValid());
  EXPECT_GE(repaired.start.secsTo(repaired.end), 20) << "the seconds the killed file recorded";
  QDateTime playerStart, playerEnd;
  ASSERT_TRUE(playerRange(killed.path, playerStart, playerEnd)) << "the player cannot read " << killed.path.toStdString();
  EXPECT_EQ(playerStart, repaired.start);
  EXPECT_EQ(playerEnd, repaired.end);

  // Within one pass a new file, growing, with its own row.
  road::IndexedFile next;
  ASSERT_TRUE(waitUntil([&] {
    rows = road::indexedFiles(h.db, today);
    if (rows.size() < 2) return false;
    next = rows.last();
    return next.id != killed.id && QFileInfo(next.path).size() > 0;
  }, kJourneyDeadlineMs)) << "no new file after the start; rows " << rows.size();
  // How long after the main window the new file was there: the engine's
  // first pass once the device is logged in again (its passes come every
  // 10 s). Printed, not bounded: a busy machine delays the login.
  const qint64 resumedAfterMs = shown.msecsTo(QDateTime::currentDateTime());
  EXPECT_EQ(rows.size(), 2);
  EXPECT_EQ(next.channelId, killed.channelId);
  // The record manager page shows the channel recording; some key frames
  // into the new file, then the program closes it.
  why = road::openFromHome(journey, road::HomeTile::LocalRecord, QStringLiteral("08_home"),
                           QStringLiteral("09_local_record"), kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  journey.click(road::managerTab());
  ASSERT_TRUE(journey.waitForScreen(QStringLiteral("10_recording_again"), [](const QImage& screen) {
    return road::rowHasText(screen, road::recordRowName(0)) && road::rowHasText(screen, road::recordRowState(0).center());
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(next.path).size() > 32 * 1024; }, kJourneyDeadlineMs));
  why = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // The frame numbers: the killed file runs without a hole from the
  // stream's first key frame to its last frame on disk; what the program
  // had received after that, and what the new stream sent before the new
  // file's first frame, is the stream missing from the files.
  const VideoFrames lost = videoFrames(killed.path);
  ASSERT_FALSE(lost.numbers.empty());
  EXPECT_EQ(lost.numbers.back() - lost.numbers.front() + 1, lost.numbers.size()) << "a hole inside the killed file";
  ASSERT_LE(lost.numbers.back(), received) << "a frame the program had not received";
  ASSERT_LE(received, sent);
  const uint64_t missingAtKill = received - lost.numbers.back();
  const VideoFrames resumed = videoFrames(next.path);
  ASSERT_FALSE(resumed.numbers.empty());
  const uint64_t missingAtStart = resumed.numbers.front() - 1;
  std::printf("killed file: frames %u..%u of %llu received (%llu sent until the socket closed; %llu missing at the "
              "kill); new file from frame %u (%llu missing at its start), %lld ms after the main window showed again\n",
              lost.numbers.front(), lost.numbers.back(), static_cast<unsigned long long>(received),
              static_cast<unsigned long long>(sent), static_cast<unsigned long long>(missingAtKill),
              resumed.numbers.front(),
              static_cast<unsigned long long>(missingAtStart), static_cast<long long>(resumedAfterMs));
  EXPECT_LE(missingAtKill + missingAtStart, kFramesPerSecond) << "more than one second of the stream is missing";
  EXPECT_EQ(homeDbValue(h, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

}  // namespace
}  // namespace qvtest
