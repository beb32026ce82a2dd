// An alarm storm through the alarm subsystem. Simulated devices (one
// simulator each, on its own loopback address from 127.0.0.10) log in
// through the device list with their channels in the group tree (shown in an
// offscreen tree view); the client runs its own alarm distributor, alarm list
// and alarm log over a test database. Once every channel shows online, the
// simulators send a storm of mixed alarm kinds across their channels, 1,000
// alarms a second in all by default, for 60 s, while a 10 ms heartbeat timer
// on the main thread records how late each tick fires. Prints:
//  - the drain time per tick of the distributor (p50/p99/max; target max
//    under 20 ms),
//  - the heartbeat lateness during the storm (target p99 under 16 ms, max
//    under 100 ms),
//  - the resident memory at the storm's start and end (target flat within
//    10 %),
//  - the alarm-log rows written per second, from the storm's start until the
//    last one is written, against the alarms a second the log takes (target
//    at least that ingest rate, within 1 %),
//  - the time from the storm's end until the backlog is gone: no alarm left
//    in the distributor's cache and every row it handed to the log in the
//    database (target under 2 s),
// Before the storm, single alarms one at a time: from the simulator's
// command to the alarm's top row in the list and to its row in the alarm
// log in the database (what the alarms journey sees on its screen and in
// the database; printed, no target). Then PASS/FAIL against the targets.
// Options: --devices N (16), --channels N (16), --rate N (1000 per second
// in all), --seconds N (60), --no-view, --slow (the main thread's event
// deliveries of 20 ms or more).
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchHeartbeat.h"
#include "SimDeviceBed.h"
#include "alarm/distribution/DevMsgDistributor.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/accounts/QVUser.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "device/models/QVEquipmentModel.h"
#include "devsim/DevSimServer.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvbench::TimedApplication;

constexpr int kTickMs = 10;
constexpr double kDrainTargetMs = 20.0;
constexpr double kP99TargetMs = 16.0;
constexpr double kMaxTargetMs = 100.0;
constexpr double kMemoryGrowthTarget = 0.10;
constexpr qint64 kBacklogTargetMs = 2000;
constexpr int kLoginDeadlineMs = 60000;
constexpr int kBacklogDeadlineMs = 30000;
constexpr int kCountEveryMs = 100;
constexpr int kSingleAlarmDeadlineMs = 10000;
constexpr int kSingleAlarms = 10;

struct Options {
  qvbench::SimDeviceBedOptions bed;
  bool slow = false;
  int rate = 1000;
  int seconds = 60;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (qvbench::takeBedArgument(argc, argv, i, o.bed, o.slow)) continue;
    if (!std::strcmp(argv[i], "--rate") && i + 1 < argc) o.rate = std::max(1, std::min(100000, std::atoi(argv[++i])));
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) o.seconds = std::max(1, std::atoi(argv[++i]));
  }
  return o;
}

// The process's resident memory in MiB.
double residentMiB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// The rows of the alarm log, read through a connection of the bench's own.
class AlarmLogCount {
 public:
  explicit AlarmLogCount(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alarm_storm_bench"));
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
    db.open();
  }
  ~AlarmLogCount() { QSqlDatabase::removeDatabase(QStringLiteral("alarm_storm_bench")); }
  qint64 rows() const {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("alarm_storm_bench"), false));
    return q.exec(QStringLiteral("SELECT count(*) FROM TAlarmLog")) && q.next() ? q.value(0).toLongLong() : -1;
  }
};

// Single motion alarms (start and end in turn, over the device's channels)
// of the first simulator, one at a time and each after a quiet period (so
// that each is drained at once): from the command to the top row of the
// list, and to its row in the alarm log.
struct SingleAlarms {
  std::vector<qint64> topNs, logNs;
  bool all = true;  // false when an alarm never showed
  void print() const {
    std::printf("  single alarms before the storm: %zu; the top row of the list after p50=%.1f ms max=%.1f ms, its "
                "row in the alarm log after p50=%.1f ms max=%.1f ms%s\n",
                topNs.size(), qvbench::percentileMs(topNs, 0.5), qvbench::maxMs(topNs),
                qvbench::percentileMs(logNs, 0.5), qvbench::maxMs(logNs), all ? "" : " (an alarm never showed)");
  }
};

SingleAlarms singleAlarms(qvbench::SimDeviceBed& bed, const AlarmLogCount& log, int count, int channels) {
  QAbstractItemModel* list = alarm_tablemodel::getATModel()->itemModel();
  SingleAlarms out;
  QElapsedTimer clock;
  qint64 onTopNs = -1;
  const QMetaObject::Connection inserted =
      QObject::connect(list, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int) {
        if (first == 0 && onTopNs < 0) onTopNs = clock.nsecsElapsed();
      });
  for (int i = 0; i < count && out.all; ++i) {
    qvtest::waitUntil([] { return false; }, DevMsgDistributor::kDrainMs + 100);
    const qint64 rows0 = log.rows();
    onTopNs = -1;
    clock.start();
    const std::string command = "alarm 191 " + std::to_string(i / 2 % channels) + " " + std::to_string((i + 1) % 2);
    out.all = bed.sim(0).Command(command).rfind("ok", 0) == 0 &&
              qvtest::waitUntil([&] { return onTopNs >= 0; }, kSingleAlarmDeadlineMs) &&
              qvtest::waitUntil([&] { return log.rows() > rows0; }, kSingleAlarmDeadlineMs);
    if (!out.all) break;
    out.topNs.push_back(onTopNs);
    out.logNs.push_back(clock.nsecsElapsed());
  }
  QObject::disconnect(inserted);
  return out;
}

// The storm's alarms the simulators sent so far, all of them; and whether
// one still runs.
unsigned long long stormSent(qvbench::SimDeviceBed& bed, bool* running = nullptr) {
  unsigned long long total = 0;
  if (running) *running = false;
  for (size_t i = 0; i < bed.simCount(); ++i) {
    const std::string reply = bed.sim(i).Command("storm");
    const size_t at = reply.find("sent=");
    if (at != std::string::npos) total += std::stoull(reply.substr(at + 5));
    if (running && reply.find("running=1") != std::string::npos) *running = true;
  }
  return total;
}

int run(TimedApplication& app, const Options& o) {
  qvbench::SimDeviceBedOptions bedOptions = o.bed;
  bedOptions.ownAddresses = true;
  bedOptions.alarms = true;
  qvbench::SimDeviceBed bed(bedOptions);
  if (!bed.start()) return 2;
  // The signed-in administrator, whose alarm-log rows these are.
  QVUser admin;
  admin.ID = 1;
  admin.Type = 0;
  admin.Name = QStringLiteral("admin");
  Model_ServiceLocator::setCurUser(&admin);
  const std::unique_ptr<QVUser, void (*)(QVUser*)> signedIn(&admin, [](QVUser*) { Model_ServiceLocator::setCurUser(nullptr); });
  auto* distributor = dynamic_cast<DevMsgDistributor*>(Model_ServiceLocator::service<QVAlarmDistributorApi>());
  if (!distributor || !alarm_tablemodel::getATModel()) {
    std::fprintf(stderr, "the alarm distributor or the alarm list is missing\n");
    return 2;
  }
  std::vector<qint64> drainNs;
  qint64 handed = 0;
  QObject::connect(distributor, &DevMsgDistributor::drained, [&](int alarms, qint64 ns) {
    drainNs.push_back(ns);
    handed += alarms;
  });

  if (!bed.loginAll(kLoginDeadlineMs)) return 2;
  const AlarmLogCount log(bed.databasePath());
  const SingleAlarms single = singleAlarms(bed, log, kSingleAlarms, o.bed.channels);
  const qint64 rows0 = log.rows();
  const qint64 logged0 = distributor->loggedAlarms();
  drainNs.clear();
  handed = 0;

  // The rate split over the devices, the first ones taking the remainder.
  const int devices = static_cast<int>(bed.simCount());
  const double memory0 = residentMiB();
  qvbench::HeartbeatRun beat(app, kTickMs, o.slow);
  beat.start();
  QElapsedTimer storm;
  storm.start();
  for (int i = 0; i < devices; ++i) {
    const int rate = o.rate / devices + (i < o.rate % devices ? 1 : 0);
    if (rate > 0) bed.sim(size_t(i)).Command("storm " + std::to_string(rate) + " " + std::to_string(o.seconds));
  }
  bool running = true;
  QElapsedTimer lastAsk;
  lastAsk.start();
  qvtest::waitUntil(
      [&] {
        if (lastAsk.elapsed() < kCountEveryMs) return false;
        lastAsk.restart();
        stormSent(bed, &running);
        return !running;
      },
      o.seconds * 1000 + kBacklogDeadlineMs);
  const qint64 stormMs = storm.elapsed();
  const double memory1 = residentMiB();
  const unsigned long long sent = stormSent(bed);
  const qint64 rowsAtEnd = log.rows() - rows0;
  beat.stop();

  // The backlog: alarms still cached, rows handed on and not yet written.
  QElapsedTimer backlog;
  backlog.start();
  qint64 rows = rowsAtEnd;
  QElapsedTimer lastCount;
  lastCount.start();
  const bool gone = qvtest::waitUntil(
      [&] {
        if (distributor->pendingAlarms() > 0 || distributor->drainScheduled()) return false;
        if (lastCount.elapsed() < kCountEveryMs && rows < distributor->loggedAlarms() - logged0) return false;
        lastCount.restart();
        rows = log.rows() - rows0;
        return rows >= distributor->loggedAlarms() - logged0;
      },
      kBacklogDeadlineMs);
  const qint64 backlogMs = backlog.elapsed();
  const qint64 logged = distributor->loggedAlarms() - logged0;

  const double p99 = beat.p99Ms(), lateMax = beat.maxMs();
  const double drainMax = qvbench::maxMs(drainNs);
  const double growth = memory0 > 0 ? (memory1 - memory0) / memory0 : 0;
  const double seconds = double(stormMs) / 1000.0;
  // Rows a second from the storm's start until the last one is written.
  const double ingestPerS = double(sent) / seconds, rowsPerS = double(rows) / (seconds + double(backlogMs) / 1000.0);
  // Rows per second against the alarms per second the log takes (every
  // alarm but those the client does not log).
  const double loggablePerS = double(logged) / seconds;
  const bool pass = gone && beat.ticks() > 0 && !drainNs.empty() && drainMax < kDrainTargetMs && p99 < kP99TargetMs &&
                    lateMax < kMaxTargetMs && growth <= kMemoryGrowthTarget && rowsPerS >= 0.99 * loggablePerS &&
                    backlogMs < kBacklogTargetMs && distributor->droppedAlarms() == 0;

  std::printf("alarm_storm devices=%d channels=%d rate=%d/s seconds=%d view=%s setup_ms=%.0f\n", o.bed.devices,
              o.bed.channels, o.rate, o.seconds, o.bed.view ? "yes" : "no", bed.setupMs());
  single.print();
  std::printf("  alarms sent %llu in %.1f s (%.0f per second); drained into the list %lld, to the alarm log %lld, "
              "dropped %lld\n",
              sent, seconds, ingestPerS, static_cast<long long>(handed), static_cast<long long>(logged),
              static_cast<long long>(distributor->droppedAlarms()));
  std::printf("  drain per tick: drains=%zu p50=%.2f ms p99=%.2f ms max=%.2f ms (target < %.0f ms)\n", drainNs.size(),
              qvbench::percentileMs(drainNs, 0.50), qvbench::percentileMs(drainNs, 0.99), drainMax, kDrainTargetMs);
  beat.print(" during the storm", " (target p99 < " + std::to_string(int(kP99TargetMs)) + " ms, max < " +
                                    std::to_string(int(kMaxTargetMs)) + " ms)");
  std::printf("  resident memory: %.1f MiB at the start, %.1f MiB at the end (%+.1f %%, target within 10 %%)\n",
              memory0, memory1, 100.0 * growth);
  std::printf("  alarm-log rows: %lld written by the storm's end, %lld in all, %.0f per second until the last (the "
              "log's ingest %.0f per second)\n",
              static_cast<long long>(rowsAtEnd), static_cast<long long>(rows), rowsPerS, loggablePerS);
  std::printf("  backlog after the storm gone in %s ms (target < %lld ms); rows in the log %lld of %lld\n",
              gone ? std::to_string(backlogMs).c_str() : "(not within 30000)",
              static_cast<long long>(kBacklogTargetMs), static_cast<long long>(rows), static_cast<long long>(logged));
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
