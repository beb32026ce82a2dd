// The local record paths the operator chose, each with its reserve (the
// space that must stay free on its volume) and its status, followed by the
// four watched file folders of the settings, which are only checked for low
// space. Loaded from and written to the array "LocalRecordSaveMng" of the
// user settings INI file.
//
// The records are read and changed by the directory manager's worker and by
// the record pages on the main thread: every access holds mutex().
#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "localrecord/paths/SavePathInfo.h"

class QVDiskSpaceProvider;

class QVRecordPathList {
 public:
  // The reserve of a saved path, in MiB, when the file gives none.
  static constexpr quint64 kDefaultReserveMiB = 3072;
  // The smallest reserve on the root file system, in MiB.
  static constexpr quint64 kRootReserveMiB = 3072;

  explicit QVRecordPathList(const QVDiskSpaceProvider& disks);

  QMutex& mutex() { return m_mutex; }
  const QVDiskSpaceProvider& disks() const { return m_disks; }

  // Reads the record paths from the INI file (a path whose top-level folder
  // is gone is dropped), measures them, and appends the watched folders.
  // Without any saved path, defaultFolder (made when missing) is offered off.
  void load(const QString& iniPath, const QString& defaultFolder, const QStringList& watchedFolders);
  // Writes the record paths (not the watched folders) as the array; false
  // when the file could not be written.
  bool write(const QString& iniPath) const;

  // Caller holds mutex().
  QList<SavePathInfo>& records() { return m_records; }
  const QList<SavePathInfo>& records() const { return m_records; }
  // The folder of the current path; empty when none is current.
  QString currentPath() const;
  int currentIndex() const;
  // Index of the record path that holds path (the longest such folder); -1.
  int indexHolding(const QString& path) const;

  // MiB as GiB with three decimals ("3.000").
  static QString gibText(quint64 mib);
  // Reads an edited reserve in GiB: a number from 3 (root file system) or
  // 0 up to the free GiB; false, outputs unchanged, otherwise.
  static bool parseReserve(const QString& text, bool onRootVolume, quint64 freeMiB, quint64& reservedMiB,
                           QString& retainText);
  // The reserve offered for the default folder: 9 GiB, or less on a volume
  // with less than 12 GiB free (1 GiB below its free space; all of it when
  // less than 1 GiB is free, so that such a volume has no room).
  static quint64 defaultFolderReserve(quint64 freeMiB);
  // The top-level folder of a path: up to, not including, its second "/".
  static QString topFolder(const QString& path);

 private:
  const QVDiskSpaceProvider& m_disks;
  mutable QMutex m_mutex;
  QList<SavePathInfo> m_records;
};
