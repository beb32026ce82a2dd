// The local-record engine against the device simulator on loopback, on its
// worker and through the device object's own calls: a started channel gets
// a live stream and an MP4 file in its day folder that grows, with its
// index row; Stop Record writes the file's times into the row (sqlite3) and
// ffprobe reads the file's frames.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/CoreTestSupport.h"
#include "core/sim/SimDevice.h"
#include "localrecord/engine/EngineTestSupport.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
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

TEST(RecordEngineE2E, AStartedChannelRecordsAGrowingFileThatStopsWithItsTimes) {
  if (!haveProgram("ffprobe")) GTEST_SKIP() << "no ffprobe";
  QVPlayInitPlayLib(4, 0, nullptr);
  auto sim = devsimtest::StartSim(kEngineSimConfig, "127.0.0.1", 120000);
  ASSERT_TRUE(sim);
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = nullptr;
  ASSERT_TRUE(loginToSim(*sim, rec, &loginTag, &sdk));

  TempDir dir;
  TestDatabase db;
  QVLocalRecordFileInfosMng index{nullptr, db.wrap()};
  QVLocalRecordOperator::Seams seams;
  seams.strategies = [] { return QList<QVLocalRecordStrategy>{everySlot(1, 30, QVLocalRecordStrategy::kMainStream)}; };
  seams.recordType = [] { return 2; };
  seams.index = &index;
  {
    QVLocalRecordOperator engine(nullptr, seams);
    QList<int> states;
    QObject::connect(&engine, &QVLocalRecordOperator::localRecordStatusChanegeReq, &engine,
                     [&states](quint64, int status) { states << status; });
    engine.RecordScheRun();
    QVRecordChannel channel = recordChannel(21, "Gate 1");
    channel.number = 1;
    channel.dev = sdk;
    const QString root = QString::fromStdString(dir.file("rec"));
    engine.postPass({channel}, root);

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
  devBase::destroyDev(&sdk);
}

}  // namespace
}  // namespace qvtest
