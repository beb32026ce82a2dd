// A storm of live face alarms: by default 100 a second for 60 s, each one
// face with three 30 KB pictures. By default they come the whole way: a
// device simulator (in this process, on 127.0.0.1) pushes them as face
// snapshot reports (`face-storm 100 60 30`: the snapped face, the body and
// the scene, every second one matched with the person's registered picture
// as well), the SDK and the wrapper's report conversion turn them into
// JSON, and the device object hands them to the face service on the main
// thread. With --in-process the benchmark hands the service ready report
// texts itself (three 30 KB pictures: "Image1", "Image2", "Image4"). The service
// takes each entry apart, has the disk store write it to the face cache
// folder and feeds the live list (a counter here) 5 entries every 300 ms,
// while a 10 ms heartbeat timer on the main thread records how late each
// tick fires. Prints:
//  - the main thread's time per report in the intake (p50/p99/max),
//  - the entries written per second from the storm's start until the last
//    write was reported, against the ingest rate (target at least that,
//    within 1 %),
//  - the entries fed to the list and those dropped as too old,
//  - the cache folder's files and bytes at the end (target at most the
//    live list's 200 rows and 200 waiting entries, 400 files),
//  - the heartbeat lateness (target p99 under 16 ms),
// and PASS/FAIL against the targets. Options: --rate N (100 a second),
// --seconds N (60), --picture-kb N (30), --in-process, --slow.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "BenchHeartbeat.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/ServiceRegistry.h"
#include "face/FaceSimSource.h"
#include "face/service/FaceOperateObj.h"
#include "face/store/DiskThreadWrap.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvbench::TimedApplication;

constexpr int kTickMs = 10;
constexpr double kP99TargetMs = 16.0;
constexpr int kFolderFileTarget = 2 * FaceAlarmFeed::kLiveRows;

struct Options {
  int rate = 100;
  int seconds = 60;
  int pictureKb = 30;
  bool slow = false;
  bool inProcess = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rate") && i + 1 < argc) o.rate = std::max(1, std::min(10000, std::atoi(argv[++i])));
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) o.seconds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--picture-kb") && i + 1 < argc) o.pictureKb = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--slow")) o.slow = true;
    else if (!std::strcmp(argv[i], "--in-process")) o.inProcess = true;
  }
  return o;
}

QString picture(std::mt19937& random, int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  for (char& c : raw) c = char(random());
  return QString::fromLatin1(raw.toBase64());
}

// A few distinct reports, sent in turn: one matched face each.
std::vector<QByteArray> makeReports(int pictureKb) {
  std::mt19937 random(116);
  std::vector<QByteArray> reports;
  for (int k = 0; k < 4; ++k) {
    const QJsonObject face{{"Chn", k},
                           {"SnapId", 1000 + k},
                           {"StartTime", 1714550400 + k},
                           {"EndTime", 1714550402 + k},
                           {"Score", 80},
                           {"Id", 7 + k},
                           {"GrpId", 1},
                           {"Name", QStringLiteral("Person %1").arg(k)},
                           {"Similarity", 87.5},
                           {"Image1", picture(random, pictureKb * 1024)},
                           {"Image2", picture(random, pictureKb * 1024)},
                           {"Image4", picture(random, pictureKb * 1024)}};
    reports.push_back(QJsonDocument(QJsonObject{{"FaceInfo", QJsonArray{face}}}).toJson(QJsonDocument::Compact));
  }
  return reports;
}

// The face service, timing each report it takes in on the main thread.
class TimedFaceService : public FaceOperateObj {
 public:
  using FaceOperateObj::FaceOperateObj;
  std::vector<qint64> intakeNs;
  void ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev) override {
    QElapsedTimer one;
    one.start();
    FaceOperateObj::ParseFaceAlarmData(data, length, dev);
    intakeNs.push_back(one.nsecsElapsed());
  }
};

struct FolderSize {
  int files = 0;
  qint64 bytes = 0;
};

FolderSize measure(const QString& folder) {
  FolderSize size;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
    ++size.files;
    size.bytes += f.size();
  }
  return size;
}

int run(TimedApplication& app, const Options& o) {
  QTemporaryDir home;
  const QString folder = home.path() + QStringLiteral("/facePicChche");
  DiskThreadWrap store;
  TimedFaceService face(nullptr, &store, folder);
  ServiceRegistry::instance().install<QVFaceOperateApi, FaceOperateObj>(
      std::shared_ptr<FaceOperateObj>(&face, [](FaceOperateObj*) {}));
  DeviceIteminfo device;
  device.m_ID = 3;
  device.m_name = QStringLiteral("Storm");
  device.m_faceGroupsLoaded = true;
  const std::vector<QByteArray> reports = makeReports(o.pictureKb);

  long long written = 0, failed = 0, fed = 0;
  qint64 lastWriteMs = 0;
  QElapsedTimer storm;
  QObject::connect(&store, &DiskThreadWrap::WriteFinishSig, [&](const QString&, bool ok) {
    (ok ? written : failed)++;
    lastWriteMs = storm.elapsed();
  });
  QObject::connect(&face, &FaceOperateObj::previewFaceAlarm, [&](QJsonObject* entry) {
    if (entry) ++fed;
  });

  std::vector<qint64>& intakeNs = face.intakeNs;
  intakeNs.reserve(size_t(o.rate) * size_t(o.seconds));
  FaceSimSource source;
  if (!o.inProcess && !source.start(device, o.seconds)) return 2;
  device.m_faceGroupsLoaded = true;
  long long sent = 0;
  const long long total = static_cast<long long>(o.rate) * o.seconds;
  qvbench::Heartbeat beat(kTickMs);
  QTimer pace;
  pace.setTimerType(Qt::PreciseTimer);
  pace.setInterval(2);
  QObject::connect(&pace, &QTimer::timeout, [&] {
    const long long due = std::min(total, storm.elapsed() * o.rate / 1000);
    for (; sent < due; ++sent) {
      const QByteArray& text = reports[size_t(sent) % reports.size()];
      face.ParseFaceAlarmData(text.constData(), text.size(), &device);
    }
    if (sent >= total) pace.stop();
  });

  storm.start();
  if (o.slow) app.startTiming();
  beat.start();
  if (o.inProcess) {
    pace.start();
  } else {
    const std::string started = source.sim().Command("face-storm " + std::to_string(o.rate) + " " +
                                                    std::to_string(o.seconds) + " " + std::to_string(o.pictureKb));
    if (started != "ok") {
      std::fprintf(stderr, "face-storm: %s\n", started.c_str());
      return 2;
    }
  }
  // The storm's end: every report handed to the service (or its time long past).
  qvtest::waitUntil([&] {
    if (!o.inProcess) sent = static_cast<long long>(intakeNs.size());
    return sent >= total;
  }, (o.seconds + 60) * 1000);
  const qint64 stormMs = storm.elapsed();
  beat.stop();
  app.stopTiming();
  // Every write reported: the figures of the store.
  const bool drained = qvtest::waitUntil([&] { return written + failed >= sent; }, 120000);
  face.PauseFaceTimer();
  // The store's last removals are behind its last writes: one more marker.
  store.saveData({}, folder + QStringLiteral("/.marker"));
  qvtest::waitUntil([&] { return written + failed > sent; }, 30000);
  QFile::remove(folder + QStringLiteral("/.marker"));
  const FolderSize size = measure(folder);

  const std::vector<qint64>& late = beat.lateness();
  const double p99 = qvbench::percentileMs(late, 0.99);
  const double seconds = double(stormMs) / 1000.0;
  const double ingestPerS = double(sent) / seconds;
  const double writtenPerS = double(std::min(written, sent)) / (double(std::max(lastWriteMs, stormMs)) / 1000.0);
  const long long waiting = face.alarmFeed()->waitingPaths().size();
  const long long dropped = std::min(written, sent) - fed - waiting;
  const bool pass = drained && failed == 0 && !late.empty() && p99 < kP99TargetMs &&
                    writtenPerS >= 0.99 * ingestPerS && size.files <= kFolderFileTarget;

  std::printf("face_alarm_storm rate=%d/s seconds=%d pictures=3x%d KB source=%s\n", o.rate, o.seconds, o.pictureKb,
              o.inProcess ? "report texts in process" : "simulator, SDK and wrapper");
  std::printf("  reports sent %lld in %.1f s (%.1f per second)\n", sent, seconds, ingestPerS);
  std::printf("  main-thread time per report: p50=%.3f ms p99=%.3f ms max=%.3f ms\n",
              qvbench::percentileMs(intakeNs, 0.50), qvbench::percentileMs(intakeNs, 0.99), qvbench::maxMs(intakeNs));
  std::printf("  entries written %lld (failed %lld), %.1f per second until the last (target >= %.1f)\n", written,
              failed, writtenPerS, 0.99 * ingestPerS);
  std::printf("  entries fed to the list %lld (%.1f per second), waiting %lld, dropped as too old %lld\n", fed,
              double(fed) / seconds, waiting, dropped);
  std::printf("  cache folder at the end: %d files, %.1f MiB (target <= %d files)\n", size.files,
              double(size.bytes) / (1024.0 * 1024.0), kFolderFileTarget);
  std::printf("  heartbeat %d ms during the storm: ticks=%zu lateness p50=%.2f ms p99=%.2f ms max=%.2f ms "
              "(target p99 < %.0f ms)\n",
              kTickMs, late.size(), qvbench::percentileMs(late, 0.50), p99, qvbench::maxMs(late), kP99TargetMs);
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
