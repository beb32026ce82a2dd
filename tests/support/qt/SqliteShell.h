// Runs the sqlite3 command-line shell on a database file, so tests check what
// the program wrote with a tool of its own rather than with our code.
#pragma once

#include <QString>
#include <QStringList>

namespace qvtest {

struct SqliteResult {
  int exitCode = -1;
  QString out;  // standard output, one row per line, columns split by "|"
  QString err;
  QStringList rows() const;
};

// sqlite3 -batch -bail <file> <sql>; a busy database is waited for (2 s).
SqliteResult sqlite3(const QString& dbFile, const QString& sql);

// The single value a query prints (first row, first column), or "" on error.
QString sqlite3Value(const QString& dbFile, const QString& sql);

}  // namespace qvtest
