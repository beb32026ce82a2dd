// A SQLite database file together with the files SQLite keeps beside it
// ("-journal", "-wal", "-shm"): they are removed and renamed as one, so that
// a journal never stays behind to be played into another file of the same
// name.
#pragma once

#include <QString>
#include <QStringList>

class QVSqliteFileSet {
 public:
  // The database file followed by its companions.
  static QStringList files(const QString& dbPath);
  // Removes every file of the set that exists; false when one stays.
  static bool remove(const QString& dbPath);
  // Renames the set to the first free name of dbPath + suffix, dbPath +
  // suffix + "-2", "-3" ...; returns that name, or "" when the database file
  // could not be renamed.
  static QString setAside(const QString& dbPath, const QString& suffix);
};
