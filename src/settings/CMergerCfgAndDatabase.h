// Start-up merge of a backed-up settings file and database (the "backup"
// folder that an earlier installation or the operator left in the home
// folder) into the current ones. Runs once, on the start-up thread, before
// anything else opens the database.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSqlDatabase;
class QSqlQuery;

class CMergerCfgAndDatabase {
 public:
  // Adds to the current settings file every key of the backup that it lacks,
  // keeping every value it already has, except
  // "function-customize/LanguageCurrent": the backed-up language replaces
  // the current one when the current "function-customize/LanguageMask"
  // offers it. With removeBackup the backup file is deleted. Always true;
  // a missing or unreadable backup contributes nothing.
  static bool MergerConfig(const QString& currentIni, const QString& backupIni, bool removeBackup);

  // Inserts the rows of the backup's tables into the tables of the same name
  // of the current database (tables the current database lacks, internal
  // tables and tables whose name contains "old" in any letter case are
  // skipped). A row whose key the current table already holds is left out
  // and keeps the current values; NULLs stay NULL, except in a column that
  // refuses NULL and has a default, which takes the default.
  //
  // The live file is never written in place: the rows go into a copy beside
  // it, in one transaction, and the copy is renamed over the live file only
  // after that transaction committed. A merge that fails, or a process
  // killed during it, leaves the live database exactly as it was.
  //
  // true:  there was no backup, the backup was merged in full (the live file
  //        now holds it), or the backup or the current file could not be read
  //        as a database (nothing was merged, the live file is untouched).
  // false: the backup could not be merged (a table has a column the current
  //        one lacks, a row was refused, a query or the commit failed): none
  //        of its rows went in and the live database file is untouched and
  //        sound. The caller keeps using it; it has no need to delete it or
  //        to replace it with the default database.
  //
  // With removeBackup, a merged backup file is deleted, and one that was not
  // merged (false, or not readable) is renamed to its name + ".failed" (or
  // ".failed-2" and so on when that is taken), so that later starts do not
  // try it again and the operator can still look at it.
  static bool MergerDatabase(const QString& currentDb, const QString& backupDb, bool removeBackup);

  // Copies the rows of one table, every value bound. The current table must
  // have every column of the backup's (any order; its other columns take
  // their defaults). False on a failed query, a backup column the current
  // table lacks, or a row the current table refuses other than for a key it
  // already holds. The caller holds the transaction.
  static bool MergerTwoTable(QSqlQuery& backupQuery, QSqlQuery& currentQuery, const QString& table);

  // Closes and releases both connections (each may be null), then, with
  // removeBackup, deletes the backup database file with SQLite's files
  // beside it.
  static void CloseDbAndDelFile(std::unique_ptr<QSqlDatabase>& backupDb, std::unique_ptr<QSqlDatabase>& currentDb,
                                const QString& backupPath, bool removeBackup);

  // Every statement text the merge runs, those of its working copy included
  // (tests prepare them all; "%1" stands for a table name).
  static QStringList sqlTexts();
};
