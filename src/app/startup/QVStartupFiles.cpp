/*
 * Makes sure a settings file and a usable database are in place before the program opens them.
 * pairWithBackups() restores or creates files from their neighbours and falls back on the shipped
 * database; the merge steps then bring in an optional backup folder. Both paths share
 * copyShippedDatabase(), which leaves its reason in m_error when it fails.
 */
#include "app/startup/QVStartupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "core/db/qvDataBase.h"
#include "settings/CMergerCfgAndDatabase.h"

namespace {
Q_LOGGING_CATEGORY(lcFiles, "qv.app.files")
}  // namespace

QVStartupFiles::QVStartupFiles(const QString& settingsPath, const QString& shippedDb, const QString& backupFolder)
    : m_settings(settingsPath),
      m_database(databasePathFor(settingsPath)),
      m_shipped(shippedDb),
      m_backupFolder(backupFolder) {}

QString QVStartupFiles::databasePathFor(const QString& settingsPath) { return qvDataBase::databasePathFor(settingsPath); }

// Puts "Ex" before the last suffix only: "/cfg/qv.ini" becomes "/cfg/qvEx.ini", and "/cfg/qv.2.db"
// becomes "/cfg/qv.2Ex.db".
QString QVStartupFiles::backupPathFor(const QString& path) {
  const QFileInfo info(path);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("Ex.") + info.suffix();
}

bool QVStartupFiles::looksLikeDatabase(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The header is 15 characters and a closing zero byte, hence 16. An empty or shorter file does
  // not match; nothing after the header is checked.
  return file.read(16) == QByteArray("SQLite format 3", 16);
}

// Does nothing when both files exist or both are missing. A failed copy is only logged, so the
// caller cannot tell it from success.
void QVStartupFiles::pair(const QString& main, const QString& backup) {
  const bool hasMain = QFileInfo::exists(main);
  const bool hasBackup = QFileInfo::exists(backup);
  // Only a missing file is made: a backup is never refreshed.
  if (hasMain && !hasBackup) {
    if (!QFile::copy(main, backup)) qCWarning(lcFiles) << "cannot keep a backup copy of" << main << "as" << backup;
  } else if (!hasMain && hasBackup) {
    if (QFile::copy(backup, main)) {
      qCInfo(lcFiles) << "restored" << main << "from its backup";
    } else {
      qCWarning(lcFiles) << "cannot restore" << main << "from" << backup;
    }
  }
}

bool QVStartupFiles::copyShippedDatabase() {
  if (!QFileInfo::exists(m_shipped)) {
    m_error = QStringLiteral("The shipped database %1 is missing; the program cannot start without it.").arg(m_shipped);
    return false;
  }
  // Checked before copying, so that a damaged shipped file never becomes the user's database.
  if (!looksLikeDatabase(m_shipped)) {
    m_error = QStringLiteral("The shipped database %1 cannot be read as a database; the program cannot start without it.")
                  .arg(m_shipped);
    return false;
  }
  QDir().mkpath(QFileInfo(m_database).path());
  // Through a temporary name, so that a failed copy leaves no half database.
  const QString part = m_database + QStringLiteral(".part");
  // QFile::copy does not overwrite, so a part file left by an interrupted start would make each
  // later copy fail.
  QFile::remove(part);
  // The copy takes over the permissions of the shipped file, which may be read-only, so owner
  // writing is set before the file gets its final name.
  if (!QFile::copy(m_shipped, part) ||
      !QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser) ||
      !QFile::rename(part, m_database)) {
    QFile::remove(part);
    m_error = QStringLiteral("The shipped database %1 could not be copied to %2.").arg(m_shipped, m_database);
    return false;
  }
  qCInfo(lcFiles) << "new database" << m_database << "from" << m_shipped;
  return true;
}

bool QVStartupFiles::pairWithBackups() {
  m_error.clear();
  pair(m_settings, backupPathFor(m_settings));
  // With only a backup present the shipped file is not used: pair() below restores the backup.
  // After a fresh copy, pair() makes its first backup instead.
  if (!QFileInfo::exists(m_database) && !QFileInfo::exists(backupPathFor(m_database)) && !copyShippedDatabase()) {
    return false;
  }
  pair(m_database, backupPathFor(m_database));
  return true;
}

bool QVStartupFiles::mergeSettings() {
  // This false also makes mergeBackupFolder() skip the settings sync and the database merge.
  if (m_backupFolder.isEmpty() || !QFileInfo(m_backupFolder).isDir()) return false;
  CMergerCfgAndDatabase::MergerConfig(m_settings, m_backupFolder + QLatin1Char('/') + QFileInfo(m_settings).fileName(),
                                      true);
  return true;
}

bool QVStartupFiles::mergeDatabase() {
  m_error.clear();
  const QString backup = m_backupFolder + QLatin1Char('/') + QFileInfo(m_database).fileName();
  if (!CMergerCfgAndDatabase::MergerDatabase(m_database, backup, true)) {
    // The live database is untouched and sound; the backup was set aside.
    qCWarning(lcFiles) << "the backup database" << backup << "could not be merged; keeping" << m_database;
  }
  // Looks at the file itself, whatever the merge answered: a failed merge is acceptable as long as
  // a database is there.
  if (QFileInfo::exists(m_database)) return true;
  return copyShippedDatabase();
}
