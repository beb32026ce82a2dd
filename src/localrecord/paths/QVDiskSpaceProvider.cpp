/*
 * Measures a volume through QStorageInfo, starting from the nearest folder that exists, and
 * reports whole MiB, rounded down. A path that leads to no ready volume comes back with ok false.
 */
#include "localrecord/paths/QVDiskSpaceProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

constexpr quint64 kDiskBytesPerMiB = 1024ull * 1024ull;

class QVSystemDiskSpace : public QVDiskSpaceProvider {
 public:
  Volume measure(const QString& path) const override {
    Volume volume;
    if (path.isEmpty()) return volume;
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // With only /a present, /a/b/c is measured at /a. A root is its own parent, which ends the
    // climb when nothing exists.
    while (!QFileInfo::exists(existing)) {
      const QString parent = QFileInfo(existing).path();
      if (parent == existing) return volume;
      existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady()) return volume;
    volume.ok = true;
    volume.totalMiB = quint64(storage.bytesTotal()) / kDiskBytesPerMiB;
    volume.freeMiB = quint64(storage.bytesAvailable()) / kDiskBytesPerMiB;
    volume.id = QString::fromUtf8(storage.device()) + QLatin1Char('|') + storage.rootPath();
    volume.isRoot = storage.isRoot();
    return volume;
  }
};

}  // namespace

const QVDiskSpaceProvider& QVDiskSpaceProvider::system() {
  static const QVSystemDiskSpace provider;
  return provider;
}
