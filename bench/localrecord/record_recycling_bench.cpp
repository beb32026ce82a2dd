// Recycling against ingest with the overwrite setting 0: one record path on
// a simulated volume (its free space is its capacity less the sizes of the
// files that still exist), channels that write files of their bit rate and
// close one every five minutes, the directory manager's pass every three
// simulated seconds over a real record index (a copy of default.db) and
// real (empty) files. Prints the smallest margin above the reserve seen
// before any pass (negative: the reserve was breached), the files recycled
// and the pass times.
// Usage: qv_record_recycling_bench [--channels N] [--mbits N] [--passes N]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/db/DataBaseWrap.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/paths/QVDiskSpaceProvider.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalDiskMng.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

namespace {

constexpr quint64 kCapacityMiB = 64 * 1024;
constexpr quint64 kReserveMiB = 3072;
constexpr int kPassSeconds = 3;
constexpr int kFileSeconds = 300;

// Sizes the bench gives its files; a file deleted from disk frees its size.
class SimulatedVolume : public QVDiskSpaceProvider {
 public:
  Volume measure(const QString&) const override {
    QMutexLocker locker(&m_lock);
    double used = 0;
    for (auto it = m_sizes.cbegin(); it != m_sizes.cend(); ++it)
      if (QFileInfo::exists(it.key())) used += it.value();
    Volume volume;
    volume.ok = true;
    volume.totalMiB = kCapacityMiB;
    volume.freeMiB = used >= double(kCapacityMiB) ? 0 : quint64(double(kCapacityMiB) - used);
    volume.id = QStringLiteral("sim");
    return volume;
  }
  void grow(const QString& path, double mib) {
    QMutexLocker locker(&m_lock);
    m_sizes[path] += mib;
  }
  void forgetDeleted() {
    QMutexLocker locker(&m_lock);
    for (auto it = m_sizes.begin(); it != m_sizes.end();) it = QFileInfo::exists(it.key()) ? ++it : m_sizes.erase(it);
  }

 private:
  mutable QMutex m_lock;
  QHash<QString, double> m_sizes;
};

QString newFile(const QString& root, int channel, const QDateTime& at) {
  const QString folder = root + QLatin1Char('/') + at.date().toString(QStringLiteral("yyyyMMdd"));
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/%1_5_cam%1_%2.rf").arg(channel).arg(at.toString("yyyyMMddhhmmss"));
  QFile(path).open(QIODevice::WriteOnly);
  return path;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int channels = 64;
  double mbits = 4;
  int passes = 1200;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--channels")) channels = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--mbits")) mbits = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--passes")) passes = std::atoi(argv[i + 1]);
  }
  qvtest::TempDir dir;
  const QString dbPath = QString::fromStdString(dir.file("index.db"));
  QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), dbPath);
  QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
  DataBaseWrap db(dbPath);
  QVLocalRecordFileInfosMng index(nullptr, &db);
  SimulatedVolume volume;
  QVRecordPathList paths(volume);
  const QString root = QString::fromStdString(dir.file("rec"));
  SavePathInfo record;
  record.Filepath = root;
  record.reservedSize = kReserveMiB;
  record.status = SAVE_PATH_CURRENT;
  record.hasSpace = 1;
  paths.records() << record;

  QDateTime now(QDate(2026, 12, 15), QTime(0, 0), Qt::UTC);
  qvLocalDiskMng::Seams seams;
  seams.overwrite = [] { return 0; };
  seams.diskFreeMiB = [] { return quint64(600); };
  seams.today = [&now] { return now.date(); };
  seams.isRecording = [] { return true; };
  qvLocalDiskMng manager(paths, index, seams);

  const double perPassMiB = mbits * 1e6 / 8 * kPassSeconds / (1024.0 * 1024.0);
  struct Open {
    QString path;
    QDateTime start;
  };
  std::vector<Open> open(channels);
  const auto openFile = [&](int c) {
    open[c] = {newFile(root, c + 1, now), now};
    QVLocalRecordFileInfo row;
    row.ChannelId = quint64(c + 1);
    row.filePath = open[c].path;
    row.SaveTime = now;
    index.addRecordFile(row);
  };
  for (int c = 0; c < channels; ++c) openFile(c);

  // Fill the volume up to its reserve first, then go on recording.
  const int fillPasses = int(double(kCapacityMiB - kReserveMiB) / (perPassMiB * channels)) + 1;
  std::vector<double> passMs;
  double smallestMargin = 1e18;
  int breaches = 0;
  for (int pass = 0; pass < fillPasses + passes; ++pass) {
    now = now.addSecs(kPassSeconds);
    for (int c = 0; c < channels; ++c) {
      volume.grow(open[c].path, perPassMiB);
      if (open[c].start.secsTo(now) >= kFileSeconds || open[c].start.date() != now.date()) {
        index.updateVideoTimes(quint64(c + 1), open[c].start, now);
        openFile(c);
      }
    }
    if (pass >= fillPasses) {
      const QVDiskSpaceProvider::Volume before = volume.measure(root);
      const double margin = double(before.freeMiB) - double(kReserveMiB);
      smallestMargin = std::min(smallestMargin, margin);
      if (margin < 0) ++breaches;
    }
    QElapsedTimer clock;
    clock.start();
    manager.scanDisk();
    if (pass >= fillPasses) passMs.push_back(clock.nsecsElapsed() / 1e6);
    volume.forgetDeleted();
  }
  std::printf("recycling at setting 0: %d channels x %.1f Mbit/s (%.1f MiB a pass), volume %llu MiB, reserve %llu MiB\n",
              channels, mbits, perPassMiB * channels, static_cast<unsigned long long>(kCapacityMiB),
              static_cast<unsigned long long>(kReserveMiB));
  std::printf("passes after the volume filled: %d (%.1f simulated hours)\n", passes,
              passes * kPassSeconds / 3600.0);
  std::printf("smallest margin above the reserve before a pass: %.1f MiB; passes that found the reserve breached: %d\n",
              smallestMargin, breaches);
  std::printf("pass time: median %.2f ms, max %.2f ms\n", median(passMs),
              passMs.empty() ? 0.0 : *std::max_element(passMs.begin(), passMs.end()));
  return breaches == 0 ? 0 : 2;
}
