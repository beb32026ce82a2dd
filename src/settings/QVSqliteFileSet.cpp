/*
 * Treats a database and its three companion files as one unit for listing, deleting and renaming.
 * The order of files(), database first, is what lets setAside() pair old and new names by index.
 */
#include "settings/QVSqliteFileSet.h"

#include <QFile>
#include <QFileInfo>

namespace {
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

bool anyExists(const QString& dbPath) {
  for (const QString& file : QVSqliteFileSet::files(dbPath)) {
    if (QFileInfo::exists(file)) return true;
  }
  return false;
}
}  // namespace

QStringList QVSqliteFileSet::files(const QString& dbPath) {
  QStringList list{dbPath};
  for (const char* companion : kCompanions) list << dbPath + QLatin1String(companion);
  return list;
}

bool QVSqliteFileSet::remove(const QString& dbPath) {
  bool ok = true;
  for (const QString& file : files(dbPath)) {
    // A missing file is no failure, and one that cannot be removed does not stop the rest.
    if (QFileInfo::exists(file) && !QFile::remove(file)) ok = false;
  }
  return ok;
}

QString QVSqliteFileSet::setAside(const QString& dbPath, const QString& suffix) {
  QString target = dbPath + suffix;
  // A leftover companion alone also makes a name count as taken.
  for (int n = 2; anyExists(target); ++n) target = dbPath + suffix + QLatin1Char('-') + QString::number(n);
  // The database moves first, so a failure here leaves the whole set in place.
  if (!QFile::rename(dbPath, target)) return QString();
  const QStringList from = files(dbPath);
  const QStringList to = files(target);
  for (int i = 1; i < from.size(); ++i) {
    if (QFileInfo::exists(from[i])) QFile::rename(from[i], to[i]);
  }
  return target;
}
