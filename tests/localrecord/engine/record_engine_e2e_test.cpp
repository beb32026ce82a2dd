// The local-record engine against the device simulator on loopback, on its
// worker and through the device object's own calls: a started channel gets
// a live stream and an MP4 file in its day folder that grows, with its
// index row; Stop Record writes the file's times into the row (sqlite3) and
// ffprobe reads the file's frames. One channel recorded across three file
// switches (the interval, a move of the record path, midnight on the test's
// clock), its files read back frame by frame: the simulator's frame numbers
// run on from each file into the next, and the index times of each file
// meet the next file's.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cstring>
#include <optional>

#include "core/CoreTestSupport.h"
#include "core/sim/SimDevice.h"
#include "localrecord/engine/EngineTestSupport.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "core/files/FileSearch.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/RecordIndexTestSupport.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "sdk/play/QVPlay.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {
namespace {

const char* const kEngineSimConfig =
    "[device]\nname = Gate\nchannels = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 320\nheight = 240\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 160\nheight = 120\nfps = 25\ngop = 25\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

long probedFrames(const QString& path) {
  std::string out;
  if (runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=nb_read_frames", "-of", "csv=p=0", path.toStdString()},
                 &out) != 0 || out.empty())
    return 0;
  return std::strtol(out.c_str(), nullptr, 10);
}

// The simulator with the device logged in, a database and the index over
// it; the engine's seams record the main stream into MP4 files, a new file
// every 30 minutes.
class RecordEngineE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    QVPlayInitPlayLib(4, 0, nullptr);
    sim = devsimtest::StartSim(kEngineSimConfig, "127.0.0.1", 180000);
    ASSERT_TRUE(sim);
    ASSERT_TRUE(loginToSim(*sim, rec, &loginTag, &sdk));
  }
  void TearDown() override { devBase::destroyDev(&sdk); }
  QVLocalRecordOperator::Seams seams() {
    QVLocalRecordOperator::Seams made;
    made.strategies = [] { return QList<QVLocalRecordStrategy>{everySlot(1, 30, QVLocalRecordStrategy::kMainStream)}; };
    made.recordType = [] { return 2; };
    made.index = &index;
    return made;
  }
  QVRecordChannel channel() const {
    QVRecordChannel made = recordChannel(21, "Gate 1");
    made.number = 1;
    made.dev = sdk;
    return made;
  }

  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = nullptr;
  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfosMng index{nullptr, db.wrap()};
};

TEST_F(RecordEngineE2E, AStartedChannelRecordsAGrowingFileThatStopsWithItsTimes) {
  if (!haveProgram("ffprobe")) GTEST_SKIP() << "no ffprobe";
  {
    QVLocalRecordOperator engine(nullptr, seams());
    QList<int> states;
    QObject::connect(&engine, &QVLocalRecordOperator::localRecordStatusChanegeReq, &engine,
                     [&states](quint64, int status) { states << status; });
    engine.RecordScheRun();
    const QString root = QString::fromStdString(dir.file("rec"));
    engine.postPass({channel()}, root);

    ASSERT_TRUE(waitUntil([&] { return engine.isRecord(); }, 20000));
    ASSERT_EQ(engine.openFiles().size(), 1);
    const QString file = engine.openFiles().first();
    EXPECT_EQ(QFileInfo(file).dir().dirName(), QDate::currentDate().toString("yyyyMMdd"));
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("21_Gate 1_"));
    EXPECT_TRUE(file.endsWith(".mp4"));
    // The file grows while the stream runs.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 0; }, 20000));
    const qint64 first = QFileInfo(file).size();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > first + 4096; }, 20000));
    // The index keeps whole seconds: the recording runs on past two of them
    // (pictures written as they come fill 4 KiB well within one).
    const QDateTime grown = QDateTime::currentDateTime();
    const qint64 grownSize = QFileInfo(file).size();
    ASSERT_TRUE(waitUntil([&] {
      return QDateTime::currentDateTime() >= grown.addSecs(2) && QFileInfo(file).size() > grownSize;
    }, 20000));
    const QString table = "TLocalRecordFileInfo_" + QFileInfo(file).dir().dirName();
    EXPECT_EQ(sqlite3(db.path(), "SELECT ChannelId, filePath, StartTime FROM " + table).rows(),
              QStringList{"21|" + file + "|"});
    ASSERT_TRUE(waitUntil([&] { return states.contains(LOCAL_REC_RECORDING); }));

    // Stop Record: the file closes with its first and last frame times.
    std::optional<bool> stopped;
    engine.stopChannels({21}, false, [&stopped](bool clean) { stopped = clean; });
    ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }, 20000));
    EXPECT_TRUE(*stopped);
    EXPECT_FALSE(engine.isRecord());
    const QStringList times =
        sqlite3(db.path(), "SELECT StartTime, EndTime, StartTime < EndTime FROM " + table).rows();
    ASSERT_EQ(times.size(), 1);
    EXPECT_TRUE(times[0].endsWith("|1")) << times[0].toStdString();
    EXPECT_GT(probedFrames(file), 10);

    // The close step ends the stream and the worker.
    stopped.reset();
    engine.stopChannels({}, true, [&stopped](bool clean) { stopped = clean; });
    ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return !engine.isRunning(); }));
  }
}

// The video frames of a record file as the simulator numbered and stamped them.
struct RecordedFrames {
  std::vector<uint32_t> numbers;
  std::vector<uint64_t> times;
  bool firstIsKey = false;
};

RecordedFrames readFrames(const QString& path) {
  RecordedFrames out;
  const QByteArray name = QFile::encodeName(path);
  auto file = CreateRecordFileForName(name.constData());
  if (!file || file->Open(name.constData(), true) != 0) return out;
  std::vector<uint8_t> buffer;
  uint32_t size = 0;
  while (file->ReadNextFrame(buffer, &size) == 0) {
    if (size < sizeof(QVFrameHead)) continue;
    QVFrameHead head;
    std::memcpy(&head, buffer.data(), sizeof head);
    if (head.FrameType == kQVFrameA) continue;
    if (out.numbers.empty()) out.firstIsKey = head.FrameType == kQVFrameI;
    out.numbers.push_back(head.FrameNo);
    out.times.push_back(head.Time);
  }
  return out;
}

// An index time as the index writes a frame's stamp.
QString indexText(uint64_t us) { return QVRecordIndexNames::timeText(FileSearch::changeQuint64ToTime(us)); }

TEST_F(RecordEngineE2E, ThreeFileSwitchesLoseNoFrameAndTheirIndexTimesMeet) {
  // The engine's wall clock: late on 15 December, moved on by the test.
  std::atomic<qint64> clockMs{localTime(2026, 12, 15, 23, 0, 0).toMSecsSinceEpoch()};
  QVLocalRecordOperator::Seams clocked = seams();
  clocked.now = [&clockMs] { return QDateTime::fromMSecsSinceEpoch(clockMs); };
  const QString first = QString::fromStdString(dir.file("first")), second = QString::fromStdString(dir.file("second"));
  const QString day1 = "TLocalRecordFileInfo_20261215", day2 = "TLocalRecordFileInfo_20261216";
  auto rowCount = [&](const QString& table) { return sqlite3Value(db.path(), "SELECT count(*) FROM " + table).toInt(); };
  auto closedRows = [&](const QString& table) {
    return sqlite3Value(db.path(), "SELECT count(*) FROM " + table + " WHERE EndTime <> ''").toInt();
  };
  {
    QVLocalRecordOperator engine(nullptr, clocked);
    engine.RecordScheRun();
    engine.postPass({channel()}, first);
    ASSERT_TRUE(waitUntil([&] { return engine.isRecord(); }, 20000));
    const QString file0 = engine.openFiles().first();
    // Some key frames into the file before each switch.
    auto grows = [&](const QString& file) {
      return waitUntil([&] { return QFileInfo(file).size() > 60000; }, 30000);
    };
    ASSERT_TRUE(grows(file0));

    // The interval (30 minutes) is over.
    clockMs += 31 * 60 * 1000;
    engine.postPass({channel()}, first);
    ASSERT_TRUE(waitUntil([&] { return closedRows(day1) == 1 && rowCount(day1) == 2; }, 20000));
    ASSERT_EQ(engine.openFiles().size(), 1);
    const QString file1 = engine.openFiles().first();
    ASSERT_TRUE(grows(file1));

    // The record path moves to another folder.
    clockMs += 60 * 1000;
    engine.onDiskPathChange(second);
    ASSERT_TRUE(waitUntil([&] { return closedRows(day1) == 2 && rowCount(day1) == 3; }, 20000));
    const QString file2 = engine.openFiles().first();
    ASSERT_TRUE(file2.startsWith(second + "/20261215/")) << file2.toStdString();
    ASSERT_TRUE(grows(file2));

    // Midnight: the next file in the new day's folder and table.
    clockMs = localTime(2026, 12, 16, 0, 0, 5).toMSecsSinceEpoch();
    engine.postPass({channel()}, second);
    ASSERT_TRUE(waitUntil([&] { return closedRows(day1) == 3 && rowCount(day2) == 1; }, 20000));
    const QString file3 = engine.openFiles().first();
    ASSERT_TRUE(file3.startsWith(second + "/20261216/")) << file3.toStdString();
    ASSERT_TRUE(grows(file3));
    EXPECT_EQ(engine.switchGaps(), 0);

    std::optional<bool> stopped;
    engine.stopChannels({}, true, [&stopped](bool clean) { stopped = clean; });
    ASSERT_TRUE(waitUntil([&] { return stopped.has_value(); }, 20000));
    EXPECT_TRUE(*stopped);

    // The index in the order of the files, each with its times.
    QStringList rows = sqlite3(db.path(), "SELECT filePath, StartTime, EndTime FROM " + day1 + " ORDER BY ID").rows();
    rows << sqlite3(db.path(), "SELECT filePath, StartTime, EndTime FROM " + day2 + " ORDER BY ID").rows();
    ASSERT_EQ(rows.size(), 4);
    const QStringList files{file0, file1, file2, file3};
    std::vector<RecordedFrames> frames;
    for (int k = 0; k < 4; ++k) {
      const QStringList row = rows[k].split('|');
      ASSERT_EQ(row.size(), 3);
      ASSERT_EQ(row[0], files[k]);
      frames.push_back(readFrames(files[k]));
      const RecordedFrames& f = frames.back();
      ASSERT_GT(f.numbers.size(), 25u) << files[k].toStdString();
      EXPECT_TRUE(f.firstIsKey) << files[k].toStdString();
      // Within a file every frame is there.
      EXPECT_EQ(f.numbers.back() - f.numbers.front() + 1, f.numbers.size()) << files[k].toStdString();
      // The index holds the file's own first and last frame times.
      EXPECT_EQ(row[1], indexText(f.times.front())) << files[k].toStdString();
      EXPECT_EQ(row[2], indexText(f.times.back())) << files[k].toStdString();
    }
    constexpr uint64_t kFrameUs = 40000;  // 25 frame/s
    for (int k = 0; k + 1 < 4; ++k) {
      // The next file begins with the frame after this one's last.
      EXPECT_EQ(frames[k + 1].numbers.front(), frames[k].numbers.back() + 1) << "switch " << k + 1;
      EXPECT_EQ(frames[k + 1].times.front() - frames[k].times.back(), kFrameUs) << "switch " << k + 1;
      // Index times to the second: the end of one and the start of the
      // next differ by no more than the rounding of one frame interval.
      const QDateTime end = QVRecordIndexNames::readTime(rows[k].split('|')[2]);
      const QDateTime next = QVRecordIndexNames::readTime(rows[k + 1].split('|')[1]);
      EXPECT_GE(end.secsTo(next), 0) << "switch " << k + 1;
      EXPECT_LE(end.secsTo(next), 1) << "switch " << k + 1;
    }
  }
}

}  // namespace
}  // namespace qvtest
