/*
 * Runs the sqlite3 shell as a child process per call and splits its output into rows.
 */
#include "support/qt/SqliteShell.h"

#include <QProcess>
#include "support/BuildPaths.h"

namespace qvtest {

QStringList SqliteResult::rows() const {
  // Output "a\nb\n" splits into "a", "b" and an empty string; the trailing empty ones are dropped.
  QStringList lines = out.split('\n');
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

SqliteResult sqlite3(const QString& dbFile, const QString& sql) {
  QProcess shell;
  shell.start(QString::fromUtf8(qvtest::BuildPath("QV_SQLITE3")),
              {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
               QStringLiteral(".timeout 2000"), dbFile, sql});
  SqliteResult result;
  if (!shell.waitForFinished(60000)) {
    shell.kill();
    // Collects the killed process before its QProcess is destroyed; exitCode keeps its initial -1.
    shell.waitForFinished();
    result.err = QStringLiteral("sqlite3 did not finish");
    return result;
  }
  result.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
  result.out = QString::fromUtf8(shell.readAllStandardOutput());
  result.err = QString::fromUtf8(shell.readAllStandardError());
  return result;
}

QString sqlite3Value(const QString& dbFile, const QString& sql) {
  SqliteResult r = sqlite3(dbFile, sql);
  // An empty string can thus mean an error, no row or an empty value.
  if (r.exitCode != 0) return QString();
  QStringList rows = r.rows();
  return rows.isEmpty() ? QString() : rows.first().section('|', 0, 0);
}

}  // namespace qvtest
