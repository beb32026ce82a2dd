// Scheduled local recording of 64 live channels. One device simulator (a
// child process, so that its CPU is not the client's) serves 64 channels of
// D1 at 25 frame/s; the client logs in through the device list with the
// channels in the group tree (an offscreen tree view) and the record-state
// table shown in an offscreen table view, and the local-record engine
// records every channel by one strategy that marks every half-hour, with a
// new file every 5 minutes, for 10 minutes. A 10 ms heartbeat timer on the
// main thread records how late each tick fires. At the end the close step
// stops every recording, and every indexed file is read back frame by frame
// (each frame keeps the device's frame number). Prints:
//  - the pass duration (from the pass timer's tick to the pass's end on the
//    engine's worker; target under 1 s), apart for the first pass (every
//    channel starts) and the passes that switch files (target under 3 s),
//  - the frames lost: video frame numbers missing between each channel's
//    first and last recorded frame, across its files (target 0),
//  - the client's CPU per channel (process CPU time over wall time, in % of
//    one core, divided by the channels),
//  - the heartbeat lateness (target p99 under 16 ms),
// and PASS/FAIL against the targets.
// Options: --minutes N (10), --switch N (minutes, 5), --channels N (64),
// --dir PATH (the record path, kept; default a temporary folder, removed),
// --slow (the main thread's event deliveries of 20 ms or more).
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BenchHeartbeat.h"
#include "BenchSimulator.h"
#include "SimDeviceBed.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvbench::TimedApplication;

constexpr int kTickMs = 10;
constexpr double kPassTargetMs = 1000.0;
constexpr double kSwitchTargetMs = 3000.0;
constexpr double kP99TargetMs = 16.0;
constexpr int kLoginDeadlineMs = 120000;
constexpr int kStopDeadlineMs = 60000;
constexpr int kFps = 25;

struct Options {
  int minutes = 10;
  int switchMinutes = 5;
  int channels = 64;
  QString dir;
  bool slow = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--minutes") && i + 1 < argc) o.minutes = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--switch") && i + 1 < argc) o.switchMinutes = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--channels") && i + 1 < argc) o.channels = std::max(1, std::min(128, std::atoi(argv[++i])));
    else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) o.dir = QString::fromLocal8Bit(argv[++i]);
    else if (!std::strcmp(argv[i], "--slow")) o.slow = true;
  }
  return o;
}

std::string simProfile(int channels) {
  return "[device]\ntype = 6\nname = Bench NVR\nchannels = " + std::to_string(channels) +
         "\n[media]\nmax_streams = " + std::to_string(std::max(64, channels)) +
         "\npack_bytes = 8192\n"
         "[main]\ncodec = h264\nwidth = 704\nheight = 576\nfps = " + std::to_string(kFps) +
         "\nbitrate_kbps = 1024\ngop = 25\n"
         "[sub]\nwidth = 176\nheight = 144\nbitrate_kbps = 64\n"
         "[user admin]\npassword = devsim\nadmin = 1\n";
}

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The engine's passes: the pass timer's ticks (main thread) and the ends
// on the worker, with the files each pass opened.
class PassClock : public QObject {
 public:
  explicit PassClock(QVLocalRecordOperator& engine) {
    m_clock.start();
    for (QTimer* timer : engine.findChildren<QTimer*>()) timer->installEventFilter(this);
    connect(&engine, &QVLocalRecordOperator::passDone, this, [this] { ended(); }, Qt::DirectConnection);
    connect(&engine, &QVLocalRecordOperator::localRecordStatusChanegeReq, this,
            [this](quint64, int status) {
              if (status == LOCAL_REC_RECORDING) ++m_opened;
            },
            Qt::DirectConnection);
  }
  // A pass asked for now (the first, by RecordScheRun).
  void begin() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_starts.push_back(m_clock.nsecsElapsed());
  }
  struct Pass {
    double ms;
    int opened;
  };
  std::vector<Pass> passes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_passes;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) begin();
    return QObject::eventFilter(watched, event);
  }

 private:
  void ended() {
    const qint64 now = m_clock.nsecsElapsed();
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_starts.empty()) return;
    // A tick while a pass still waits for the worker asks for none.
    const qint64 start = m_starts.front();
    m_starts.clear();
    m_passes.push_back({double(now - start) / 1e6, m_opened.exchange(0)});
  }

  QElapsedTimer m_clock;
  mutable std::mutex m_lock;
  std::vector<qint64> m_starts;
  std::vector<Pass> m_passes;
  std::atomic<int> m_opened{0};
};

struct IndexRow {
  quint64 channel;
  QString path;
};

// Every row of the day tables of the days the recording spanned.
std::vector<IndexRow> indexRows(const QString& dbPath, const QDate& first, const QDate& last) {
  std::vector<IndexRow> rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("local_record_bench"));
    db.setDatabaseName(dbPath);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
      for (QDate day = first; day <= last; day = day.addDays(1)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ChannelId, filePath FROM %1 ORDER BY ID").arg(QVRecordIndexNames::tableOfDay(day))))
          continue;
        while (q.next()) rows.push_back({q.value(0).toULongLong(), q.value(1).toString()});
      }
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("local_record_bench"));
  return rows;
}

struct FrameCount {
  unsigned long long recorded = 0, lost = 0, repeated = 0, unreadable = 0;
  int channelsWithLoss = 0;
};

// Reads every file back: per channel the video frame numbers it holds.
FrameCount countFrames(const std::vector<IndexRow>& rows) {
  std::map<quint64, std::set<uint32_t>> numbers;
  FrameCount count;
  for (const IndexRow& row : rows) {
    const QByteArray path = QFile::encodeName(row.path);
    auto file = CreateRecordFileForName(path.constData());
    if (!file || file->Open(path.constData(), true) != 0) {
      ++count.unreadable;
      continue;
    }
    std::set<uint32_t>& seen = numbers[row.channel];
    std::vector<uint8_t> buffer;
    uint32_t size = 0;
    while (file->ReadNextFrame(buffer, &size) == 0) {
      if (size < sizeof(QVFrameHead)) continue;
      QVFrameHead head;
      std::memcpy(&head, buffer.data(), sizeof(head));
      if (head.FrameType == kQVFrameA) continue;
      ++count.recorded;
      if (!seen.insert(head.FrameNo).second) ++count.repeated;
    }
  }
  for (const auto& [channel, seen] : numbers) {
    if (seen.empty()) continue;
    const unsigned long long span = *seen.rbegin() - *seen.begin() + 1ULL;
    const unsigned long long lost = span - seen.size();
    count.lost += lost;
    if (lost > 0) ++count.channelsWithLoss;
  }
  return count;
}

int run(TimedApplication& app, const Options& o) {
  // The simulator, as a child process.
  qvtest::TempDir work;
  const QString profilePath = QString::fromStdString(work.file("bench-nvr.ini"));
  {
    QFile profile(profilePath);
    if (!profile.open(QIODevice::WriteOnly) || profile.write(QByteArray::fromStdString(simProfile(o.channels))) < 0) {
      std::fprintf(stderr, "cannot write the simulator's profile\n");
      return 2;
    }
  }
  qvtest::ChildProcess simProcess;
  const uint32_t port = StartBenchSimulator(simProcess, qvtest::BuildPath("QV_DEVSIM"),
                                            profilePath.toLocal8Bit().constData(), "127.0.0.1", o.minutes * 60 + 600);
  if (port == 0) return 2;

  qvbench::SimDeviceBedOptions bedOptions;
  bedOptions.devices = 1;
  bedOptions.channels = o.channels;
  bedOptions.endpoints = {{"127.0.0.1", uint16_t(port)}};
  qvbench::SimDeviceBed bed(bedOptions);
  if (!bed.start() || !bed.loginAll(kLoginDeadlineMs)) return 2;

  const QString root = o.dir.isEmpty() ? QString::fromStdString(work.file("records")) : o.dir;
  QDir().mkpath(root);

  // One strategy: every half-hour, a new file every switchMinutes, the main
  // stream; every channel holds it, ticked.
  QVLocalRecordStrategy strategy;
  strategy.ID = 1;
  strategy.Name = QStringLiteral("Bench");
  strategy.RecordType = 0;
  strategy.LocalRecordStreamType = 0;
  strategy.switchFileTime = o.switchMinutes;
  std::fill(strategy.plan.begin(), strategy.plan.end(), quint8(1));

  LocalRecOperatModel model;
  const QList<qvChannelData*> channels = qvbench::SimDeviceBed::treeChannels(bed.devices().at(0)->m_ID);
  for (qvChannelData* channel : channels) {
    channel->m_localRecordStrategyID = int(strategy.ID);
    channel->m_localRecordPlanCheck = Qt::Checked;
    model.insertNewRow(channel, LOCAL_REC_IDLE);
  }
  model.updataTable();
  QTableView table;
  table.setModel(&model);
  table.resize(900, 700);
  table.show();

  QVLocalRecordOperator::Seams seams;
  seams.strategies = [strategy] { return QList<QVLocalRecordStrategy>{strategy}; };
  QVLocalRecordOperator engine(&model, seams);
  PassClock passes(engine);
  // States other than recording while recording (the close step's aside).
  std::atomic<int> failures{0};
  std::atomic<bool> closing{false};
  std::mutex statesLock;
  std::map<int, int> otherStates;
  QObject::connect(&engine, &QVLocalRecordOperator::localRecordStatusChanegeReq, &passes,
                   [&](quint64, int status) {
                     if (closing || status == LOCAL_REC_RECORDING || status == LOCAL_REC_WAITING) return;
                     ++failures;
                     std::lock_guard<std::mutex> lock(statesLock);
                     ++otherStates[status];
                   },
                   Qt::DirectConnection);

  // The engine runs (its first pass finds nothing started), then Start
  // Record: every channel starts at once, and records for the set minutes.
  passes.begin();
  engine.RecordScheRun();
  if (!qvtest::waitUntil([&] { return !passes.passes().empty(); }, kStopDeadlineMs)) {
    std::fprintf(stderr, "the engine ran no pass\n");
    return 2;
  }
  const QDate firstDay = QDate::currentDate();
  qvbench::HeartbeatRun beat(app, kTickMs, o.slow);
  beat.start();
  const double cpu0 = processCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  passes.begin();
  model.StartCheckedRecord(root);
  qvtest::waitUntil([] { return false; }, o.minutes * 60000);
  const double cpuS = processCpuSeconds() - cpu0, wallS = double(wall.elapsed()) / 1000.0;
  beat.stop();

  // The close step: every recording stops, its times written.
  closing = true;
  bool stopped = false, stopDone = false;
  QElapsedTimer stopClock;
  stopClock.start();
  model.StopCheckedRecord(true, [&](bool clean) {
    stopped = clean;
    stopDone = true;
  });
  qvtest::waitUntil([&] { return stopDone; }, kStopDeadlineMs);
  const qint64 stopMs = stopClock.elapsed();
  const QDate lastDay = QDate::currentDate();

  const std::vector<IndexRow> rows = indexRows(bed.databasePath(), firstDay, lastDay);
  const FrameCount frames = countFrames(rows);
  qint64 bytes = 0;
  for (const IndexRow& row : rows) bytes += QFileInfo(row.path).size();

  // Pass 0 ran before Start Record, pass 1 started every channel.
  std::vector<double> ordinary, switching;
  double first = -1;
  const std::vector<PassClock::Pass> all = passes.passes();
  for (size_t i = 1; i < all.size(); ++i) {
    if (i == 1) first = all[i].ms;
    else (all[i].opened > 0 ? switching : ordinary).push_back(all[i].ms);
  }
  auto toNs = [](const std::vector<double>& ms) {
    std::vector<qint64> ns;
    for (double m : ms) ns.push_back(qint64(m * 1e6));
    return ns;
  };
  const double ordinaryMax = qvbench::maxMs(toNs(ordinary)), switchMax = qvbench::maxMs(toNs(switching));
  const double p99 = beat.p99Ms();
  const double cpuPerChannel = 100.0 * cpuS / wallS / double(o.channels);
  const bool pass = stopDone && stopped && first >= 0 && first < kSwitchTargetMs && frames.recorded > 0 && ordinaryMax < kPassTargetMs &&
                    !switching.empty() && switchMax < kSwitchTargetMs && frames.lost == 0 && frames.unreadable == 0 &&
                    failures == 0 && beat.ticks() > 0 && p99 < kP99TargetMs;

  std::printf("local_record channels=%d minutes=%d switch=%d min record path %s\n", o.channels, o.minutes,
              o.switchMinutes, qPrintable(root));
  std::printf("  passes: %zu; Start Record's (every channel starts) %.1f ms; ordinary p50=%.1f ms p99=%.1f ms max=%.1f ms "
              "(target < %.0f ms)\n",
              all.size(), first, qvbench::percentileMs(toNs(ordinary), 0.5), qvbench::percentileMs(toNs(ordinary), 0.99),
              ordinaryMax, kPassTargetMs);
  std::printf("  switch passes: %zu, max %.1f ms (target < %.0f ms)", switching.size(), switchMax, kSwitchTargetMs);
  for (size_t i = 2; i < all.size(); ++i)
    if (all[i].opened > 0) std::printf("; %d files in %.1f ms", all[i].opened, all[i].ms);
  std::printf("\n  files indexed %zu, %.1f MiB; frames recorded %llu, lost %llu on %d channels (target 0), "
              "repeated %llu, unreadable files %llu; states other than recording %d; switches that stopped and "
              "started %d\n",
              rows.size(), double(bytes) / 1048576.0, frames.recorded, frames.lost, frames.channelsWithLoss,
              frames.repeated, frames.unreadable, failures.load(), engine.switchGaps());
  {
    std::lock_guard<std::mutex> lock(statesLock);
    for (const auto& [state, count] : otherStates) std::printf("    state %d reported %d times\n", state, count);
  }
  std::printf("  client CPU %.1f s in %.1f s: %.1f %% of a core, %.2f %% per channel\n", cpuS, wallS,
              100.0 * cpuS / wallS, cpuPerChannel);
  beat.print(" while recording", " (target p99 < " + std::to_string(int(kP99TargetMs)) + " ms)");
  std::printf("  close step: every recording stopped %s in %lld ms\n", stopped ? "cleanly" : "NOT cleanly",
              static_cast<long long>(stopMs));
  std::printf("  targets: %s\n", pass ? "PASS" : "FAIL");
  app.printSlow();
  std::fflush(stdout);
  return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  return run(app, parse(argc, argv));
}
