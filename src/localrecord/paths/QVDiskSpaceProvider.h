// Size and free space of the volume that holds a folder, measured on the
// folder itself (a volume mounted below the top-level folder is seen). The
// record path list and the directory manager take one, so that tests give
// them volumes of any size. Safe on any thread.
#pragma once

#include <QString>
#include <QtGlobal>

class QVDiskSpaceProvider {
 public:
  struct Volume {
    bool ok = false;     // the volume could be examined
    quint64 totalMiB = 0;
    quint64 freeMiB = 0;  // what an unprivileged user may still fill
    QString id;           // the same for every path of one volume
    bool isRoot = false;  // the root file system
  };

  virtual ~QVDiskSpaceProvider() = default;
  // The volume of path, or of its nearest existing parent folder when the
  // path does not exist yet.
  virtual Volume measure(const QString& path) const = 0;

  // The operating system's file-system statistics (QStorageInfo).
  static const QVDiskSpaceProvider& system();
};
