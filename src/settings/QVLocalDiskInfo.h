// Room left on the file system that holds a folder, in whole MiB (bytes
// divided by 1,048,576, rounded down), from the file-system statistics of the
// operating system. The queries keep no state: call them on the process-wide
// object, on any other, or as static functions, from any thread.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

class QVLocalDiskInfo : public QObject {
  Q_OBJECT

 public:
  explicit QVLocalDiskInfo(QObject* parent = nullptr);

  // The process-wide object, made on the first call (user-interface thread
  // only) and never destroyed.
  static QVLocalDiskInfo* instance();

  // Free MiB of the file system that holds path, the blocks reserved for the
  // super user included; 0 when the path cannot be examined (callers cannot
  // tell that from a full disk).
  static quint64 getDiskFreeSpace(const QString& path);

  // Size and free MiB (the blocks an unprivileged user may still fill) of the
  // file system that holds the path's top-level folder: the path up to, not
  // including, the first "/" after its first character, or the whole path
  // when it has none. A volume mounted further down is therefore not seen.
  // False, with both outputs unchanged, when that folder cannot be examined.
  static bool getDiskSizeInfo(const QString& path, quint64& totalMiB, quint64& freeMiB);
};
