/*
 * Brings a picture into the map folder in two steps: stage copies the source under a random name,
 * and settle later renames that copy to the map's ID. The object holds only the folder path, so
 * what passes between the two steps is the staged path that the caller keeps. Failures are logged
 * and reported by the return value.
 */
#include "emap/selector/QVEmapPictureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "emap/selector/EmapSelectorLog.h"
#include "settings/QVAppSettings.h"

namespace {

constexpr QFileDevice::Permissions kPicturePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
    QFileDevice::ReadOther;

// Only the suffixes the picture choice offers; anything else is stored as
// "png" so a suffix never carries a path.
QString cleanSuffix(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png"))
    return suffix;
  // Also reached by a file without a suffix. Only the name changes; the bytes are copied as they
  // are.
  return QStringLiteral("png");
}

}  // namespace

QVEmapPictureFile::QVEmapPictureFile(QString folder) : m_folder(folder.isEmpty() ? defaultFolder() : folder) {
  // Paths are built by plain concatenation, so "/data/maps" has to become "/data/maps/" first.
  if (!m_folder.endsWith(QLatin1Char('/'))) m_folder += QLatin1Char('/');
}

QString QVEmapPictureFile::defaultFolder() {
  const QString settings = QVAppSettings::instance() ? QVAppSettings::instance()->fileName() : QString();
  return settings.left(settings.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/E-Map/");
}

QVEmapPictureFile::Result QVEmapPictureFile::stage(const QString& source, QString* staged) const {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    qCWarning(lcEmapSelector) << "map picture not readable:" << source << in.errorString();
    return SourceUnreadable;
  }
  if (!QDir().mkpath(m_folder)) {
    qCWarning(lcEmapSelector) << "map folder could not be made:" << m_folder;
    return FolderMissing;
  }
  // The UUID keeps two stagings of the same source from meeting on one name.
  const QString target = m_folder + QStringLiteral("incoming-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') +
                         cleanSuffix(source);
  QFile out(target);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  while (ok && !in.atEnd()) {
    // Reading 64 KiB at a time bounds the memory used: a 150000-byte file takes blocks of 65536,
    // 65536 and 18928 bytes.
    const QByteArray block = in.read(1 << 16);
    ok = in.error() == QFileDevice::NoError && out.write(block) == block.size();
  }
  // Buffered bytes may fail only when they are written out, for example on a full disk, so the
  // flush counts towards success.
  ok = ok && out.flush();
  out.close();
  if (!ok) {
    qCWarning(lcEmapSelector) << "map picture not copied:" << source << out.errorString();
    QFile::remove(target);
    return CopyFailed;
  }
  QFile::setPermissions(target, kPicturePermissions);
  *staged = target;
  return Ok;
}

QString QVEmapPictureFile::pathOf(quint64 mapId, const QString& suffix) const {
  return m_folder + QString::number(mapId) + QLatin1Char('.') + suffix;
}

QString QVEmapPictureFile::settle(const QString& staged, quint64 mapId) const {
  const QString target = pathOf(mapId, cleanSuffix(staged));
  const QString aside = target + QStringLiteral(".old");
  // QFile::rename does not overwrite, so a file already at the target, say "12.jpg", is first
  // moved to "12.jpg.old".
  const bool replaced = QFile::exists(target);
  if (replaced) {
    // A leftover from an earlier run would block the move aside for the same reason.
    QFile::remove(aside);
    if (!QFile::rename(target, aside)) {
      qCWarning(lcEmapSelector) << "map picture in the way could not be moved aside:" << target;
      return QString();
    }
  }
  if (!QFile::rename(staged, target)) {
    qCWarning(lcEmapSelector) << "map picture could not be renamed to" << target;
    // Puts the former picture back under its name, so the map does not lose it to a failed
    // replacement.
    if (replaced) QFile::rename(aside, target);
    return QString();
  }
  if (replaced) QFile::remove(aside);
  return target;
}

bool QVEmapPictureFile::isInFolder(const QString& path) const {
  // Directories are compared, so a file in a subfolder does not count.
  return !path.isEmpty() && QFileInfo(path).absoluteDir() == QDir(m_folder);
}
