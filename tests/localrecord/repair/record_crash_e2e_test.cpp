// A recording interrupted by SIGKILL and its repair at the next start. A
// child process (this program, its child test) does what the client does
// when it records a live channel: logs in to the device simulator, opens a
// live stream without a window, indexes the new file in a day table of the
// client's database and records the stream into it (the player's private
// format); once the file holds frames it is killed with SIGKILL. The
// parent then runs the start-up repair on that database and checks with
// sqlite3 that the interrupted file's row got its times, which the player
// reads from the file too, and that the file plays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/db/DataBaseWrap.h"
#include "core/sim/SimDevice.h"
#include "events/EventTypes.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "localrecord/repair/repairRecFile.h"
#include "sdk/play/QVPlay.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {
namespace {

const char* const kCrashSimConfig =
    "[device]\nname = Gate\nchannels = 1\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 640\nheight = 480\nfps = 25\ngop = 25\n"
    "[sub]\nwidth = 64\nheight = 64\nfps = 25\ngop = 25\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";
const char kDbVariable[] = "QV_RECORD_CRASH_DB";
const char kRootVariable[] = "QV_RECORD_CRASH_DIR";
// Bigger than the smallest file the repair reads.
constexpr qint64 kRecordedBytes = 2 * repairRecFile::kMinimumFileBytes;

// The child: records until it is killed. Skipped unless the parent started it.
TEST(RecordCrashChild, RecordsUntilKilled) {
  const char* dbPath = std::getenv(kDbVariable);
  const char* root = std::getenv(kRootVariable);
  if (!dbPath || !root) GTEST_SKIP() << "only as the crash test's child";
  QVPlayInitPlayLib(4, 0, nullptr);
  auto sim = devsimtest::StartSim(kCrashSimConfig, "127.0.0.1", 120000);
  ASSERT_TRUE(sim);
  DevEventRecorder rec;
  int loginTag = 0;
  int liveTag = 0;
  devBase* sdk = nullptr;
  ASSERT_TRUE(loginToSim(*sim, rec, &loginTag, &sdk));
  _Stream_Params_ live;
  live.receiver = &rec;
  live.user = &liveTag;
  live.json = R"({"channel": 0, "stream type": "main stream", "auto connect": true})";
  void* preview = sdk->startPreview(live);
  ASSERT_NE(preview, nullptr);
  ASSERT_GE(rec.WaitForStatus(EVT_PREVIEW_STATUS, "network frame arrieved"), 0);

  // Named and indexed as the engine does: a day folder, the row first.
  const QDateTime now = QDateTime::currentDateTime();
  const QString folder = QString::fromUtf8(root) + "/Record/" + now.toString("yyyyMMdd");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + "/1_5_Gate_" + now.toString("yyyyMMddhhmmss") + ".rf";
  DataBaseWrap db(QString::fromUtf8(dbPath));
  QVLocalRecordFileInfosMng files(nullptr, &db);
  QVLocalRecordFileInfo row;
  row.ChannelId = 1;
  row.GroupDevId = 1;
  row.filePath = path;
  row.SaveTime = now;
  ASSERT_TRUE(files.addRecordFile(row));
  const QByteArray request =
      QJsonDocument(QJsonObject{{"file name", path}}).toJson(QJsonDocument::Compact);
  ASSERT_EQ(sdk->startRecord(preview, request.constData()), 0);
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(path).size() > kRecordedBytes; }, 60000));
  std::printf("ready %d %s\n", static_cast<int>(::getpid()), path.toUtf8().constData());
  std::fflush(stdout);
  // Records on until the parent kills it.
  waitUntil([] { return false; }, 60000);
  ADD_FAILURE() << "the child was not killed";
  sdk->stopRecord(preview);
  sdk->stopPreview(preview);
  devBase::destroyDev(&sdk);
}

std::string ownProgram() {
  char path[PATH_MAX] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

struct PictureCount {
  static void On(const QVPlayPictureInfo* picture, void* user) {
    if (picture) static_cast<PictureCount*>(user)->count.fetch_add(1);
  }
  std::atomic<int> count{0};
};

TEST(RecordCrashE2E, KilledWhileRecordingTheRepairFillsTheTimesAndTheFilePlays) {
  TempDir dir;
  const QString dbPath = QString::fromStdString(dir.file("client.db"));
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(BuildPath("QV_DEFAULT_DB")), dbPath));
  QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);

  ChildProcess child;
  ::setenv(kDbVariable, dbPath.toUtf8().constData(), 1);
  ::setenv(kRootVariable, dir.path().c_str(), 1);
  const bool started =
      child.start({ownProgram(), "--gtest_filter=RecordCrashChild.RecordsUntilKilled"}, ChildIo{ChildOutput::Capture});
  ::unsetenv(kDbVariable);
  ::unsetenv(kRootVariable);
  ASSERT_TRUE(started);
  std::string line;
  int pid = 0;
  std::string file;
  while (child.readLine(line, 90000)) {
    if (line.rfind("ready ", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    words >> pid;
    std::getline(words >> std::ws, file);
    break;
  }
  ASSERT_GT(pid, 0) << "the child never recorded";
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  EXPECT_EQ(child.wait(), -1) << "ended by the signal";

  const QString path = QString::fromStdString(file);
  const QString table = QVRecordIndexNames::tableOfPath(path);
  const QString rowTimes = QStringLiteral("SELECT IFNULL(StartTime, '') || ';' || IFNULL(EndTime, '') FROM %1 WHERE filePath = '%2'")
                               .arg(table, QString(path).replace("'", "''"));
  EXPECT_EQ(sqlite3Value(dbPath, rowTimes), ";")
      << "the killed recording left its row without times; rows: "
      << sqlite3(dbPath, "SELECT * FROM " + table).rows().join(";").toStdString() << " file " << file;
  ASSERT_GT(QFileInfo(path).size(), kRecordedBytes);

  // The next start repairs it.
  QVPlayInitPlayLib(4, 0, nullptr);
  {
    DataBaseWrap db(dbPath);
    repairRecFile repair(nullptr, &db);
    QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
    QSignalSpy current(&repair, &repairRecFile::repairCurNullFsNumber);
    QSignalSpy done(&repair, &repairRecFile::sendRepairFishToUI);
    repair.repairLocalRecFiles();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 60000));
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(count.first().first().toInt(), 1);
    EXPECT_EQ(current.size(), 1);
    db.stopAndFlush();
  }
  const QStringList times = sqlite3Value(dbPath, rowTimes).split(';');
  ASSERT_EQ(times.size(), 2);
  const QDateTime start = QVRecordIndexNames::readTime(times[0]);
  const QDateTime end = QVRecordIndexNames::readTime(times[1]);
  ASSERT_TRUE(start.isValid()) << times[0].toStdString();
  ASSERT_TRUE(end.isValid()) << times[1].toStdString();
  EXPECT_LE(start, end);

  // The player opens it, over the same times, and shows its pictures.
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE);
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(QVPlayOpenPlayFile(player, path.toUtf8().constData()), 0);
  uint64_t begin = 0;
  uint64_t last = 0;
  ASSERT_EQ(QVPlayGetPlayFileTimeRange(player, &begin, &last), 0);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64((begin + 500000) / 1000000) * 1000, Qt::UTC), start);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64((last + 500000) / 1000000) * 1000, Qt::UTC), end);
  PictureCount pictures;
  PictureCallbackParam shown{};
  shown.callback = &PictureCount::On;
  shown.user = &pictures;
  ASSERT_EQ(QVPlayRegisterPictureCallback(player, &shown), 0);
  ASSERT_EQ(QVPlayStartPlay(player), 0);
  EXPECT_TRUE(waitUntil([&] { return pictures.count.load() >= 10; }, 30000)) << pictures.count.load();
  QVPlayStopPlay(player);
  QVPlayClosePlayFile(player);
  QVPlayDestroyPlayInstance(player);
}

}  // namespace
}  // namespace qvtest
