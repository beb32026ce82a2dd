// A thread's handle on the SQLite connection. The first handle made on a
// thread opens the database and registers a handle of its own for the thread
// (kept until the thread ends); every further handle on that thread shares
// that connection (so the same transaction), a copy of its query that becomes
// a query of its own when the copy runs its first statement, and a
// copy-on-write copy of its pending batch.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/db/SqlStatement.h"

class qvDataBase : public QSqlDatabase {
 public:
  qvDataBase();
  qvDataBase(const qvDataBase& other) = default;
  qvDataBase& operator=(const qvDataBase& other) = default;
  ~qvDataBase();

  // Runs one statement on this handle's query, binding its values; a
  // failure is logged with the error and the statement text (never its
  // values) and answered false.
  bool execSql(const QVSqlStatement& statement);
  bool execSql(const QString& sql) { return execSql(QVSqlStatement(sql)); }
  // Runs every statement of this handle's pending batch in order, then
  // empties it.
  void execSqls();
  // Runs the statements in order, preparing a text once for a run of
  // statements that share it; a failing statement is logged as by execSql
  // and the rest still run. Returns how many succeeded.
  int execBatch(const QVector<QVSqlStatement>& statements);

  // The Name of row id in table (a table name of the code, never of input);
  // empty when the table name is not a plain identifier, the statement fails
  // or there is no such row.
  QString getNameByID(const QString& table, qint64 id);

  bool beginTransaction();  // "BEGIN IMMEDIATE"
  bool endTransaction();    // "END"
  bool rollbackTransaction();

  QSqlQuery& query() { return m_query; }
  QVector<QVSqlStatement>& pendingBatch() { return m_batch; }

  // The calling thread's registered handle, or null when the thread has no
  // open connection.
  static qvDataBase* registered();

  // The database file that belongs to a settings file: ".ini" replaced by
  // ".db" at the end of the path only.
  static QString databasePathFor(const QString& settingsPath);
  // The database file for connections opened on the calling thread; empty
  // (the default) means the one beside the settings file.
  static void setThreadDatabasePath(const QString& path);

  // Every statement text this class runs (tests prepare them all; "%1"
  // stands for a table name).
  static QStringList sqlTexts();

 private:
  struct OpenTag {};
  explicit qvDataBase(OpenTag);
  static qvDataBase* openRegistered();
  // A statement without values (transaction control); failures at debug level.
  bool execControl(const char* sql);

  QSqlQuery m_query;
  QVector<QVSqlStatement> m_batch;
};
