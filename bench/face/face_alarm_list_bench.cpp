// The live face alarm list in its panel, shown (offscreen), with the face
// alarms coming the whole way from a device simulator in this process
// (SDK, the wrapper's report conversion, the device object, the face
// service, the disk store and the 300 ms feed):
//  - a pushed alarm to its row on screen: `face-alarm` pushed at a random
//    moment of the feed's period, until the row's first paint; p50, p99
//    and max over --pushes (40) alarms (targets: p50 under 300 ms, p99
//    under 450 ms);
//  - a storm with the list full (200 rows): `face-storm RATE SECONDS KB`
//    (100 a second, 30 KB pictures), while a 10 ms heartbeat timer on the
//    main thread records how late each tick fires (targets: p99 under 16
//    ms, max under 100 ms); the process's resident memory sampled each
//    second against its size after a warm-up storm of 15 s, which has
//    replaced every row (target: never more than 10 % above it); the
//    entries still waiting for the feed once the storm's last entry is
//    written (target: at most 200).
// The storm lasts --seconds (10 by default; `--seconds 60` gives the figure
// of a minute's storm). Prints the figures and PASS/FAIL.
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <unistd.h>
#include <vector>

#include "BenchHeartbeat.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/ServiceRegistry.h"
#include "face/FaceSimSource.h"
#include "face/alarmlist/PreViewFaceList.h"
#include "face/alarmlist/PreViewFaceListItem.h"
#include "face/alarmlist/QVFaceAlarmReport.h"
#include "face/service/FaceOperateObj.h"
#include "face/store/DiskThreadWrap.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvbench::TimedApplication;

constexpr int kTickMs = 10;
constexpr double kLatencyP50Ms = 300, kLatencyP99Ms = 450;
constexpr double kBeatP99Ms = 16, kBeatMaxMs = 100;
constexpr double kMemoryGrowth = 0.10;
// Long enough for the feed to replace every row of the full list with a
// row of the storm's pictures.
constexpr int kWarmUpSeconds = 15;

struct Options {
  int rate = 100;
  int seconds = 10;
  int pictureKb = 30;
  int pushes = 40;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--rate")) o.rate = std::max(1, std::min(10000, std::atoi(argv[++i])));
    else if (!std::strcmp(argv[i], "--seconds")) o.seconds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--picture-kb")) o.pictureKb = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--pushes")) o.pushes = std::max(1, std::atoi(argv[++i]));
  }
  return o;
}

qint64 residentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The moment each row is first painted.
class FirstPaints : public QObject {
 public:
  explicit FirstPaints(const QElapsedTimer& clock) : m_clock(clock) {}
  std::map<const QObject*, qint64> at;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<PreViewFaceListItem*>(watched) && !at.count(watched))
      at[watched] = m_clock.nsecsElapsed();
    return false;
  }

 private:
  const QElapsedTimer& m_clock;
};

// Counts the entries the device object hands over.
class CountingFaceService : public FaceOperateObj {
 public:
  using FaceOperateObj::FaceOperateObj;
  long long reports = 0;
  void ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev) override {
    ++reports;
    FaceOperateObj::ParseFaceAlarmData(data, length, dev);
  }
};

int run(TimedApplication& app, const Options& o) {
  QTemporaryDir home;
  const QString folder = home.path() + QStringLiteral("/facePicChche");
  DiskThreadWrap store;
  CountingFaceService face(nullptr, &store, folder);
  ServiceRegistry::instance().install<QVFaceOperateApi, FaceOperateObj>(
      std::shared_ptr<FaceOperateObj>(&face, [](FaceOperateObj*) {}));
  DeviceIteminfo device;
  device.m_ID = 3;
  device.m_name = QStringLiteral("Storm");
  FaceSimSource source;
  if (!source.start(device, o.seconds + kWarmUpSeconds + o.pushes)) return 2;
  device.m_faceGroupsLoaded = true;
  long long written = 0;
  QObject::connect(&store, &DiskThreadWrap::WriteFinishSig, [&](const QString&, bool) { ++written; });

  auto* list = new PreViewFaceList(nullptr, &face, &store, folder);
  QVFaceAlarmReport panel(nullptr, list);
  panel.resize(QVFaceAlarmReport::kWidth, 1000);
  panel.show();
  QElapsedTimer clock;
  clock.start();
  FirstPaints paints(clock);
  app.installEventFilter(&paints);

  // ---- A pushed alarm to its row on screen ----
  std::mt19937 random(120);
  std::vector<qint64> latency;
  for (int n = 0; n < o.pushes; ++n) {
    qvtest::waitUntil([] { return false; }, int(random() % 300));  // a random moment of the feed's period
    const PreViewFaceListItem* before = list->rowAt(0);
    const qint64 pushed = clock.nsecsElapsed();
    source.sim().Command(std::string("face-alarm ") + (n % 2 ? "matched " : "unmatched ") + std::to_string(n % 4) +
                         " " + std::to_string(n));
    const bool shown = qvtest::waitUntil([&] {
      const PreViewFaceListItem* row = list->rowAt(0);
      return row && row != before && paints.at.count(row);
    }, 10000);
    if (!shown) {
      std::fprintf(stderr, "alarm %d never showed\n", n);
      return 2;
    }
    latency.push_back(paints.at[list->rowAt(0)] - pushed);
  }

  // ---- The storm with the list full ----
  const QJsonObject filler{{"UniquelyId", "3-0-{00000000-0000-0000-0000-000000000000}"}, {"alarmType", "FaceInfo"},
                           {"Chn", 0}, {"StartTime", 0}, {"Id", -1}};
  for (int n = list->count(); n < PreViewFaceList::kMaxRows; ++n) {
    QJsonObject entry = filler;
    list->receiveFaceAlarm(&entry);
  }
  qvtest::waitUntil([&] { return list->count() == PreViewFaceList::kMaxRows; }, 30000);
  const auto storm = [&](int seconds) {
    return source.sim().Command("face-storm " + std::to_string(o.rate) + " " + std::to_string(seconds) + " " +
                                std::to_string(o.pictureKb)) == "ok";
  };
  const auto stormEnded = [&] { return source.sim().Command("face-storm").find("running=0") != std::string::npos; };
  if (!storm(kWarmUpSeconds) || !qvtest::waitUntil(stormEnded, (kWarmUpSeconds + 30) * 1000)) return 2;
  qvtest::waitUntil([&] { return written >= face.reports; }, 30000);
  const qint64 baseline = residentBytes();

  qvbench::Heartbeat beat(kTickMs);
  std::vector<qint64> resident;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] { resident.push_back(residentBytes()); });
  const long long reportsBefore = face.reports;
  if (!storm(o.seconds)) return 2;
  app.startTiming();
  beat.start();
  sampler.start(1000);
  qvtest::waitUntil(stormEnded, (o.seconds + 60) * 1000);
  beat.stop();
  sampler.stop();
  app.stopTiming();
  const long long stormReports = face.reports - reportsBefore;
  // The storm's last entry written: what waits for the feed then.
  qvtest::waitUntil([&] { return written >= face.reports; }, 60000);
  const long long waiting = face.alarmFeed()->waitingPaths().size();
  resident.push_back(residentBytes());

  const double p50 = qvbench::percentileMs(latency, 0.50), p99 = qvbench::percentileMs(latency, 0.99);
  const std::vector<qint64>& late = beat.lateness();
  const double beatP99 = qvbench::percentileMs(late, 0.99), beatMax = qvbench::maxMs(late);
  const qint64 peak = resident.empty() ? baseline : *std::max_element(resident.begin(), resident.end());
  const double growth = baseline > 0 ? double(peak - baseline) / double(baseline) : 1.0;
  const bool pass = p50 < kLatencyP50Ms && p99 < kLatencyP99Ms && !late.empty() && beatP99 < kBeatP99Ms &&
                    beatMax < kBeatMaxMs && growth <= kMemoryGrowth && waiting <= FaceAlarmFeed::kLiveRows &&
                    list->count() == PreViewFaceList::kMaxRows;

  std::printf("face_alarm_list source=simulator, SDK and wrapper; panel shown offscreen\n");
  std::printf("  pushed alarm to its row on screen (%d alarms): p50=%.1f ms p99=%.1f ms max=%.1f ms "
              "(targets p50 < %.0f ms, p99 < %.0f ms)\n",
              o.pushes, p50, p99, qvbench::maxMs(latency), kLatencyP50Ms, kLatencyP99Ms);
  std::printf("  storm %d/s for %d s with the list full (%d rows), pictures 3x%d KB: %lld reports taken\n", o.rate,
              o.seconds, list->count(), o.pictureKb, stormReports);
  std::printf("  heartbeat %d ms: ticks=%zu lateness p50=%.2f ms p99=%.2f ms max=%.2f ms (targets p99 < %.0f ms, "
              "max < %.0f ms)\n",
              kTickMs, late.size(), qvbench::percentileMs(late, 0.50), beatP99, beatMax, kBeatP99Ms, kBeatMaxMs);
  std::printf("  resident memory: %.1f MiB after the warm-up, peak %.1f MiB, end %.1f MiB: %+.1f %% (target <= %.0f %%)\n",
              double(baseline) / 1048576.0, double(peak) / 1048576.0, double(resident.back()) / 1048576.0,
              growth * 100.0, kMemoryGrowth * 100.0);
  std::printf("  resident memory each second (MiB):");
  for (qint64 r : resident) std::printf(" %.0f", double(r) / 1048576.0);
  std::printf("\n");
  std::printf("  entries waiting for the feed after the storm: %lld (target <= %d)\n", waiting,
              FaceAlarmFeed::kLiveRows);
  std::printf("  targets: %s\n", pass ? "PASS" : "FAIL");
  app.printSlow();
  std::fflush(stdout);
  ServiceRegistry::instance().remove<QVFaceOperateApi>();
  return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  return run(app, parse(argc, argv));
}
