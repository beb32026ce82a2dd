/*
 * Keeps the list of record paths in step with its INI array and answers which path is current and
 * which one holds a given file. load() builds the list anew: saved paths first, each checked and
 * measured, then the default folder if none was left, then the watched folders. write() stores the
 * record paths alone. No method here takes the mutex, so the caller must hold it around any use of
 * the records.
 */
#include "localrecord/paths/QVRecordPathList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cmath>

#include "localrecord/paths/QVDiskSpaceProvider.h"
#include "localrecord/plans/LocalRecordLog.h"

namespace {

// Shared by load() and write(), and the group of the current index too; a changed name would lose
// the paths already saved.
const QString kRecordPathArray = QStringLiteral("LocalRecordSaveMng");

// Gives stored folders one form without a closing slash: "/data/rec//" becomes "/data/rec", while
// "/" alone stays.
QString cleanRecordFolder(const QString& path) {
  QString clean = QDir::fromNativeSeparators(path);
  while (clean.size() > 1 && clean.endsWith(QLatin1Char('/'))) clean.chop(1);
  return clean;
}

}  // namespace

// Keeps a reference only, so the provider must outlive the list.
QVRecordPathList::QVRecordPathList(const QVDiskSpaceProvider& disks) : m_disks(disks) {}

QString QVRecordPathList::gibText(quint64 mib) { return QString::number(double(mib) / 1024.0, 'f', 3); }

// The search starts at 1 to pass over a leading slash: "/data/rec/a" gives "/data", and "/data"
// gives itself.
QString QVRecordPathList::topFolder(const QString& path) {
  const int slash = path.indexOf(QLatin1Char('/'), 1);
  return slash < 0 ? path : path.left(slash);
}

// For example 16384 MiB free gives 9216 and 8192 gives 7168. With 512 free the reserve is 512, and
// since room means free space above the reserve, there is none.
quint64 QVRecordPathList::defaultFolderReserve(quint64 freeMiB) {
  if (freeMiB >= 12288) return 9216;
  return freeMiB > 1024 ? freeMiB - 1024 : freeMiB;
}

bool QVRecordPathList::parseReserve(const QString& text, bool onRootVolume, quint64 freeMiB, quint64& reservedMiB,
                                    QString& retainText) {
  bool ok = false;
  const double gib = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(gib)) return false;
  const double lower = onRootVolume ? double(kRootReserveMiB) / 1024.0 : 0.0;
  const double upper = double(freeMiB) / 1024.0;
  // Both ends are allowed. On the root file system with less than 3 GiB free the lower bound lies
  // above the upper one, so no number is accepted. Negative numbers end here, before the unsigned
  // conversion below.
  if (gib < lower || gib > upper) return false;
  // Fractions of a MiB are cut off: "3.5" gives 3584 and the text "3.500".
  reservedMiB = quint64(gib * 1024.0);
  retainText = QString::number(gib, 'f', 3);
  return true;
}

void QVRecordPathList::load(const QString& iniPath, const QString& defaultFolder, const QStringList& watchedFolders) {
  m_records.clear();
  QSettings file(iniPath, QSettings::IniFormat);
  const int count = file.beginReadArray(kRecordPathArray);
  for (int i = 0; i < count; ++i) {
    file.setArrayIndex(i);
    const QString path = cleanRecordFolder(file.value(QStringLiteral("Filepath")).toString());
    // Only the top folder is tested, so a path whose deeper folders are missing stays in the list.
    if (path.isEmpty() || !QFileInfo(topFolder(path)).isDir()) {
      qCWarning(lcLocalRecord) << "record path" << path << "dropped: its top folder is gone";
      continue;
    }
    SavePathInfo record;
    record.Filepath = path;
    record.status = file.value(QStringLiteral("status"), 0).toInt();
    // A stored 3 is turned off as well; taken as watched, the path would be left out by the next
    // write().
    if (record.status < SAVE_PATH_OFF || record.status > SAVE_PATH_CURRENT) record.status = SAVE_PATH_OFF;
    record.reservedSize = file.value(QStringLiteral("reservedSize"), kDefaultReserveMiB).toULongLong();
    record.retainSize = file.value(QStringLiteral("retainSize"), gibText(record.reservedSize)).toString();
    const QVDiskSpaceProvider::Volume volume = m_disks.measure(path);
    record.onRootVolume = volume.ok && volume.isRoot;
    // A volume that can't be measured leaves the sizes and hasSpace at 0, but the path and its
    // saved reserve are kept.
    if (volume.ok) {
      record.totalSize = volume.totalMiB;
      record.freeSize = volume.freeMiB;
      // A reserve the volume can't meet is brought down to its free space: with 5120 reserved and
      // 4096 free it becomes 4096. On the root file system with 3072 or less free it becomes 3072
      // instead. In both cases hasSpace stays 0, as free space isn't above the reserve.
      if (record.reservedSize < volume.freeMiB) {
        record.hasSpace = 1;
      } else if (volume.freeMiB <= kRootReserveMiB && record.onRootVolume) {
        record.reservedSize = kRootReserveMiB;
        record.retainSize = gibText(kRootReserveMiB);
      } else {
        record.reservedSize = volume.freeMiB;
        record.retainSize = gibText(volume.freeMiB);
      }
    }
    // Only one path is current.
    if (record.status == SAVE_PATH_CURRENT && currentIndex() >= 0) record.status = SAVE_PATH_USABLE;
    // Appended after the check above, which therefore sees earlier records only: of two paths
    // saved as current the first stays and the second becomes usable.
    m_records << record;
  }
  file.endArray();

  if (m_records.isEmpty() && !defaultFolder.isEmpty()) {
    QDir().mkpath(defaultFolder);
    const QVDiskSpaceProvider::Volume volume = m_disks.measure(defaultFolder);
    // Whether the folder could be made isn't asked; a volume that can't be measured simply adds no
    // record. The status stays off until someone changes it.
    if (volume.ok) {
      SavePathInfo record;
      record.Filepath = cleanRecordFolder(defaultFolder);
      record.onRootVolume = volume.isRoot;
      record.totalSize = volume.totalMiB;
      const quint64 reserve = defaultFolderReserve(volume.freeMiB);
      if (volume.freeMiB == 0) {
        record.hasSpace = 0;
      } else if (volume.freeMiB > reserve) {
        record.hasSpace = 1;
        record.freeSize = volume.freeMiB;
      } else {
        record.hasSpace = 2;
      }
      record.reservedSize = reserve;
      record.retainSize = gibText(reserve);
      m_records << record;
    }
  }
  // Watched folders must stay behind the record paths: then a record's index in the list equals
  // its element number in the saved array.
  for (const QString& folder : watchedFolders) {
    SavePathInfo watched;
    watched.Filepath = folder;
    watched.status = SAVE_PATH_WATCHED;
    m_records << watched;
  }
}

bool QVRecordPathList::write(const QString& iniPath) const {
  QSettings file(iniPath, QSettings::IniFormat);
  // Clears the old array first, or a shorter list would leave the elements of removed paths
  // behind.
  file.remove(kRecordPathArray);
  file.beginWriteArray(kRecordPathArray);
  int element = 0;
  for (const SavePathInfo& record : m_records) {
    if (record.status == SAVE_PATH_WATCHED) continue;
    file.setArrayIndex(element++);
    file.setValue(QStringLiteral("Filepath"), record.Filepath);
    file.setValue(QStringLiteral("status"), record.status);
    file.setValue(QStringLiteral("reservedSize"), record.reservedSize);
    file.setValue(QStringLiteral("retainSize"), record.retainSize);
  }
  file.endArray();
  // Stored beside the array's elements, -1 when no path is current. load() doesn't read it back
  // and goes by each record's status.
  file.setValue(kRecordPathArray + QStringLiteral("/curSavePathInfoIndex"), currentIndex());
  // Writes now, so that status() tells of this write.
  file.sync();
  if (file.status() != QSettings::NoError) {
    qCWarning(lcLocalRecord) << "record paths not written to" << iniPath;
    return false;
  }
  return true;
}

QString QVRecordPathList::currentPath() const {
  const int index = currentIndex();
  return index < 0 ? QString() : m_records.at(index).Filepath;
}

int QVRecordPathList::currentIndex() const {
  for (int i = 0; i < m_records.size(); ++i)
    if (m_records.at(i).status == SAVE_PATH_CURRENT) return i;
  return -1;
}

int QVRecordPathList::indexHolding(const QString& path) const {
  // Cleaned so that ".." can't lead out of a folder unnoticed: "/data/rec/../x" isn't held by
  // "/data/rec".
  const QString file = QDir::cleanPath(QDir::fromNativeSeparators(path));
  int best = -1;
  int bestLength = -1;
  for (int i = 0; i < m_records.size(); ++i) {
    const SavePathInfo& record = m_records.at(i);
    if (record.status == SAVE_PATH_WATCHED || record.Filepath.isEmpty()) continue;
    const QString folder = QDir::cleanPath(record.Filepath);
    // The added slash keeps "/data/rec2/a" out of "/data/rec".
    if (!file.startsWith(folder + QLatin1Char('/'))) continue;
    if (folder.size() > bestLength) {
      best = i;
      bestLength = folder.size();
    }
  }
  return best;
}
