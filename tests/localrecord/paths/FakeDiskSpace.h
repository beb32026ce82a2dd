// Volumes of any size for the record path tests: folders mapped to volumes
// whose free space a test sets; the longest mapped folder that holds a path
// gives its volume, unmapped paths cannot be examined.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include "localrecord/paths/QVDiskSpaceProvider.h"
#include "localrecord/paths/SavePathInfo.h"

namespace qvtest {

class FakeDiskSpace : public QVDiskSpaceProvider {
 public:
  void setVolume(const QString& folder, const QString& id, quint64 totalMiB, quint64 freeMiB, bool isRoot = false) {
    QMutexLocker locker(&m_lock);
    m_folders[QDir::cleanPath(folder)] = id;
    Volume& volume = m_volumes[id];
    volume = {true, totalMiB, freeMiB, id, isRoot};
  }
  void setFree(const QString& id, quint64 freeMiB) {
    QMutexLocker locker(&m_lock);
    m_volumes[id].freeMiB = freeMiB;
  }
  quint64 freeOf(const QString& id) const {
    QMutexLocker locker(&m_lock);
    return m_volumes.value(id).freeMiB;
  }
  // A file deleted from the volume frees this much.
  void addFree(const QString& id, quint64 mib) {
    QMutexLocker locker(&m_lock);
    m_volumes[id].freeMiB += mib;
  }

  // A volume of capacityMiB whose free space is what the files under folder
  // leave (each counted in whole MiB, rounded up).
  void setQuota(const QString& folder, const QString& id, quint64 capacityMiB) {
    setVolume(folder, id, capacityMiB, capacityMiB);
    QMutexLocker locker(&m_lock);
    m_quotas[id] = QDir::cleanPath(folder);
  }

  Volume measure(const QString& path) const override {
    QMutexLocker locker(&m_lock);
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
      const bool holds = clean == it.key() || clean.startsWith(it.key() + QLatin1Char('/'));
      if (holds && it.key().size() > best.size()) best = it.key();
    }
    if (best.isEmpty()) return {};
    Volume volume = m_volumes.value(m_folders.value(best));
    const auto quota = m_quotas.constFind(volume.id);
    if (quota != m_quotas.constEnd()) {
      quint64 used = 0;
      QDirIterator files(*quota, QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        files.next();
        used += (quint64(files.fileInfo().size()) + kMiB - 1) / kMiB;
      }
      volume.freeMiB = used >= volume.totalMiB ? 0 : volume.totalMiB - used;
    }
    return volume;
  }

 private:
  static constexpr quint64 kMiB = 1024 * 1024;
  mutable QMutex m_lock;
  QMap<QString, QString> m_quotas;
  QMap<QString, QString> m_folders;
  QMap<QString, Volume> m_volumes;
};

// A record path of the table tests: 20 GiB, 10 GiB free, a 3 GiB reserve.
inline SavePathInfo tablePath(const QString& folder, int status) {
  SavePathInfo record;
  record.Filepath = folder;
  record.totalSize = 20480;
  record.freeSize = 10240;
  record.reservedSize = 3072;
  record.retainSize = QStringLiteral("3.000");
  record.status = status;
  return record;
}

}  // namespace qvtest
