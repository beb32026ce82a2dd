/*
 * Finds local files by narrowing step by step: type folders, then day folders by date, then files
 * by the time, channel and kind. fileManagementSearchRespone sets the filter and passes the folder
 * list down through getSearchDirLs to getSearchFileLs. The steps share the filter members, so
 * setFilter has to run before the file step. A request that cannot be met, such as one with an
 * invalid window, gives an empty list and no error.
 */
#include "localplayback/files/QVLocalFileFinder.h"

#include <QDir>

#include "core/files/FileSearch.h"
#include "core/files/QVLocalFileName.h"
#include "settings/QVAppSettings.h"

namespace {

// The type folder of a sub-type; empty for the root itself.
QString typeFolderOf(qint32 subType, bool records) {
  switch (subType) {
    case 1: return FileSearch::typeFolder(records ? FileSearch::FT_MainViewRecord : FileSearch::FT_MainViewCapture);
    // Pictures have no download folder. The empty name makes the search path the root itself, so
    // the root's direct sub-folders are taken as day folders, and those whose names are no date
    // drop out later.
    case 2: return records ? FileSearch::typeFolder(FileSearch::FT_DownloadRecord) : QString();
    case 3: return FileSearch::typeFolder(records ? FileSearch::FT_AlarmRecord : FileSearch::FT_AlarmCapture);
    default: return QString();
  }
}

// The record's wall-clock digits, as the names carry them; invalid for a
// record that is no date and time.
QDateTime wallClock(const DateTime& t) {
  const QDate date(t.year, t.month, t.day);
  const QTime time(t.hour, t.minute, t.second);
  // UTC has no daylight saving gaps, so each valid date and time keeps its digits. A date such as
  // February 30 gives an invalid value, which ends the search.
  return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

QFileInfoList subFolders(const QDir& folder) {
  QFileInfoList folders;
  for (const QFileInfo& info :
       folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    // A name with nothing before its first dot is no type or day folder.
    if (!info.baseName().isEmpty()) folders << info;
  }
  return folders;
}

}  // namespace

void QVLocalFileFinder::setFilter(qint32 searchIn, qint32 fileKind, const QVector<quint64>& channels) {
  m_keepUnlisted = searchIn == 1;
  m_fileKind = fileKind;
  m_channels = QSet<quint64>(channels.begin(), channels.end());
}

QStringList QVLocalFileFinder::fileManagementSearchRespone(const QVFileSearch& search) {
  setFilter(search.searchIn, search.fileKind, search.channelIds);
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings || (search.fileKind != 0 && search.fileKind != 1)) return {};
  const bool records = search.fileKind == 1;
  const QString root = records ? settings->getRecordPath() : settings->getCapturePath();
  if (root.isEmpty() || !QFileInfo(root).isDir()) return {};
  const QList<QFileInfo> days =
      search.subType == 0
          ? getSearchDirInfoList(root, true)
          : getSearchDirInfoList(QDir::cleanPath(root + QLatin1Char('/') + typeFolderOf(search.subType, records)),
                                 false);
  if (days.isEmpty()) return {};
  const QDateTime start = wallClock(search.startTime);
  const QDateTime end = wallClock(search.endTime);
  if (!start.isValid() || !end.isValid()) return {};
  return getSearchDirLs(days, start, end);
}

QList<QFileInfo> QVLocalFileFinder::getSearchDirInfoList(const QString& folder, bool all) {
  const QDir dir(folder);
  if (!dir.exists()) {
    QDir().mkdir(folder);
    return {};
  }
  const QFileInfoList top = subFolders(dir);
  if (!all) return top;
  QList<QFileInfo> days;
  // Goes one level deeper, because the days lie below the type folders; the result has the same
  // form as for a single type.
  for (const QFileInfo& type : top) days << subFolders(QDir(type.absoluteFilePath()));
  return days;
}

QStringList QVLocalFileFinder::getSearchDirLs(const QList<QFileInfo>& days, const QDateTime& start,
                                              const QDateTime& end) {
  QList<QFileInfo> kept;
  for (const QFileInfo& day : days) {
    const QDate date = QDate::fromString(day.fileName(), QStringLiteral("yyyyMMdd"));
    // A coarse cut by whole days. A window from March 1, 22:00 to March 2, 02:00 keeps the folders
    // of both days; a file of March 1, 21:59 is dropped only in getSearchFileLs.
    if (date.isValid() && date >= start.date() && date <= end.date()) kept << day;
  }
  return getSearchFileLs(kept, start, end);
}

QStringList QVLocalFileFinder::getSearchFileLs(const QList<QFileInfo>& days, const QDateTime& start,
                                               const QDateTime& end) {
  QStringList found;
  for (const QFileInfo& day : days) {
    const QDir dir(day.absoluteFilePath());
    if (!dir.exists()) continue;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
      // The partial list looks like a complete one; the caller has to ask cancelled() to tell them
      // apart.
      if (cancelled()) return found;
      const QVLocalFileName name = QVLocalFileName::read(file.fileName());
      if (!name.time.isValid() || name.time < start || name.time > end) continue;
      if (!findChannelID(name.channel)) continue;
      // The size limit holds for records only: one of 20479 bytes is left out, one of 20480 is
      // kept.
      const bool kind = m_fileKind == 1
                            ? FileSearch::IsRecordFile(file.fileName()) && file.size() >= kMinRecordBytes
                            : FileSearch::IsPictureFile(file.fileName());
      if (kind) found << file.absoluteFilePath();
    }
  }
  return found;
}

// The inequality flips the test for searchIn 1: a listed channel gives true != false, so it
// passes, for 0, and true != true, so it fails, for 1. An empty list thus passes no channel for 0
// and each channel for 1.
bool QVLocalFileFinder::findChannelID(quint64 channel) const { return m_channels.contains(channel) != m_keepUnlisted; }
