/*
 * Deletes old recordings file by file and keeps the index in step with the disk. recycle() walks
 * the day tables, lets qualifies() judge each row, removes the file and its picture, and only then
 * takes the collected rows out of the table. Whatever fails on the way is logged and left for a
 * later call. The caller holds the path list's mutex, since qualifies() reads the list.
 */
#include "localrecord/paths/QVRecordRecycler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/files/FileSearch.h"
#include "core/files/QVLocalFileName.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "localrecord/paths/QVDiskSpaceProvider.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/plans/LocalRecordLog.h"

QVRecordRecycler::QVRecordRecycler(QVRecordPathList& paths, QVLocalRecordFileInfosMng& index)
    : m_paths(paths), m_index(index) {}

// Judges by names alone and doesn't touch the disk: "/rec/20240131/..." passes the day check,
// "/rec/20240231/..." fails it because there is no such date.
bool QVRecordRecycler::isRecordingPath(const QString& path) {
  const QFileInfo info(path);
  if (!FileSearch::IsRecordFile(info.fileName())) return false;
  const QString day = info.dir().dirName();
  if (day.size() != 8 || !QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid()) return false;
  const QVLocalFileName name = QVLocalFileName::read(info.fileName());
  return name.channel != 0 && name.typeIndex >= 0 && name.time.isValid();
}

// Sets absolute as soon as the row's path proves absolute, so it means something to the caller
// only when the result is true.
bool QVRecordRecycler::qualifies(const QVLocalRecordFileInfo& row, const Request& request, QString& absolute) const {
  const QString native = QDir::fromNativeSeparators(row.filePath);
  if (!QDir::isAbsolutePath(native)) return false;
  absolute = QDir::cleanPath(native);
  // With a day limit a row without a save time is refused, since its age is unknown; without a
  // limit it may go.
  if (request.savedUpTo.isValid() && (!row.SaveTime.isValid() || row.SaveTime.date() > request.savedUpTo))
    return false;
  if (m_paths.indexHolding(absolute) < 0 || !isRecordingPath(absolute)) return false;
  if (m_index.isOpenFile(row)) return false;
  if (request.isOpen && request.isOpen(absolute)) return false;
  // A file already gone frees nothing but its row may go.
  if (!QFileInfo::exists(absolute)) return true;
  // The file's own volume is measured, not that of its record path, because another volume may be
  // mounted below that path.
  const QVDiskSpaceProvider::Volume volume = m_paths.disks().measure(absolute);
  return volume.ok && request.volumes.contains(volume.id);
}

void QVRecordRecycler::removeEmptyDayFolder(const QString& dayFolder) {
  QDir parent(QFileInfo(dayFolder).path());
  // rmdir() removes empty folders only, so a folder that still holds files stays and the failure
  // is merely logged.
  const bool removed = parent.rmdir(QFileInfo(dayFolder).fileName());
  qCDebug(lcLocalRecord) << "remove dir:" << dayFolder << "r:" << removed;
}

int QVRecordRecycler::recycle(const Request& request) {
  if (request.volumes.isEmpty() || request.maxFiles <= 0) return 0;
  int deleted = 0;
  // Ends the walk over the tables only after the rows collected from the current table have been
  // dealt with.
  bool done = false;
  for (const QString& table : m_index.dayTables()) {
    if (done) break;
    // One day of slack is left for the table, as qualifies() checks each row's own date: with a
    // limit of the 10th the table of the 11th is still read and that of the 12th ends the walk.
    const QDate day = QVRecordIndexNames::dayOfTable(table);
    // Tables come oldest first: a table after the last day asked for ends the walk.
    if (request.savedUpTo.isValid() && day.isValid() && day > request.savedUpTo.addDays(1)) break;
    const QList<QVLocalRecordFileInfo> rows = m_index.rowsOfTable(table);
    QList<quint64> ids;
    QSet<QString> dayFolders;
    for (const QVLocalRecordFileInfo& row : rows) {
      // Asked before each row, the first included, so nothing is deleted when there is already
      // enough room.
      if (deleted >= request.maxFiles || (request.enough && request.enough())) {
        done = true;
        break;
      }
      QString absolute;
      if (!qualifies(row, request, absolute)) continue;
      // A file that can't be deleted keeps its row, so a later call finds it and tries again.
      if (QFileInfo::exists(absolute) && !QFile::remove(absolute)) {
        qCWarning(lcLocalRecord) << "record file" << absolute << "could not be deleted";
        continue;
      }
      QFile::remove(FileSearch::getRecordSnapName(absolute, false));
      ids << row.ID;
      dayFolders << QFileInfo(absolute).path();
      ++deleted;
    }
    if (ids.isEmpty()) continue;
    // When this fails the files are gone but their rows remain. A later call accepts such rows as
    // files already gone and deletes them then, along with the empty day folders skipped here.
    if (!m_index.delRecordFileByID(table, ids)) {
      qCWarning(lcLocalRecord) << ids.size() << "rows of" << table << "not deleted";
      continue;
    }
    // A past day's table left empty goes; today's stays for the files to come.
    if (day.isValid() && day < request.today && m_index.rowsOfTable(table).isEmpty())
      m_index.delTableByName(table);
    for (const QString& folder : dayFolders) removeEmptyDayFolder(folder);
    qCInfo(lcLocalRecord) << "recycled" << ids.size() << "record files of" << table;
  }
  return deleted;
}
