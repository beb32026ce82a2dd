// The settings file and the database at start-up: both live in the user's
// config folder of the program; each is paired with a backup copy beside it
// (made when missing, restored from when the main file is missing); the
// database of a first start is a copy of the shipped "default.db"; a
// "backup" folder that an earlier installation or the operator left in the
// program's data folder is merged in.
#pragma once

#include <QString>

class QVStartupFiles {
 public:
  // settingsPath: the settings file (".ini"); shippedDb: the default database
  // shipped with the program; backupFolder: the folder whose files are merged.
  QVStartupFiles(const QString& settingsPath, const QString& shippedDb, const QString& backupFolder);

  // The database beside the settings file (".ini" replaced by ".db" at the
  // end only), and the two backup names ("Ex.ini", "Ex.db").
  static QString databasePathFor(const QString& settingsPath);
  static QString backupPathFor(const QString& path);

  // Pairs the settings file and the database with their backups. When
  // neither the database nor its backup exists, the shipped database is
  // copied in first (owner read and write only). False, with error(), when
  // that copy was needed and the shipped database is missing, is not a
  // database or cannot be copied: the program must not run on no database.
  bool pairWithBackups();

  // Merges the backup folder's settings file and database of the same file
  // names, when the folder exists; the merger consumes the backup files. A
  // database that could not be merged leaves the live database as it was
  // (the merger never writes it in place), so it is kept. syncSettings is
  // called after the settings merge (the settings object writes its pending
  // values). False only when the database is missing afterwards and the
  // shipped one cannot replace it.
  template <class Sync>
  bool mergeBackupFolder(Sync syncSettings) {
    if (!mergeSettings()) return true;
    syncSettings();
    return mergeDatabase();
  }

  const QString& settingsPath() const { return m_settings; }
  const QString& databasePath() const { return m_database; }
  const QString& error() const { return m_error; }

  // Whether the file starts as an SQLite 3 database does.
  static bool looksLikeDatabase(const QString& path);

 private:
  bool mergeSettings();  // false: no backup folder
  bool mergeDatabase();
  bool copyShippedDatabase();
  static void pair(const QString& main, const QString& backup);

  QString m_settings;
  QString m_database;
  QString m_shipped;
  QString m_backupFolder;
  QString m_error;
};
