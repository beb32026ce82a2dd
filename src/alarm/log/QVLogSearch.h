// One search of a log table on the database thread: the rows of the scope,
// newest first, one page of them (or all), read into records, their names
// joined in the same statement; then the result goes to the receiver as a
// QlogEvent, by way of the main thread, so that a receiver deleted in the
// meantime is never posted to. A failed search delivers an empty list.
//
// A page past the middle of the result is read from the oldest end (the
// same rows, in the same order), so that the last pages of millions of rows
// cost what the first ones do. The backup of a whole result reads it in
// chunks, each one job of the database thread that goes on after the last
// row of the chunk before (by time and row ID), so that other work of the
// database thread runs between them and no chunk skips over the rows before.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "alarm/log/QVLogRow.h"
#include "alarm/log/QVLogScope.h"

class DataBaseWrap;
class QObject;
class QSqlQuery;
class QVLogBaseClass;

class QVLogSearch {
 public:
  // Makes the record of the current row of the query (on the database thread).
  using RowReader = std::function<QVLogBaseClass*(const QSqlQuery& row)>;

  // Where a chunk ends: the stored time and row ID of its last row.
  struct Cursor {
    bool started = false;  // false: from the newest row
    QString time;
    qint64 id = 0;
  };
  // Called on the database thread with the rows of a chunk, newest first,
  // and the cursor after its last row; ok false when the read failed.
  using ChunkDone = std::function<void(QVector<QVLogRow> rows, Cursor next, bool ok)>;

  // select: the statement up to and with the WHERE of its condition, on
  // the log table named "l"; table: that table's name, for the count. limit 0:
  // every row (and no count).
  static void run(DataBaseWrap* db, const QString& select, const QString& table, const QVLogScope& scope, int offset,
                  int limit, RowReader reader, QObject* receiver);
  // Queues the read of at most limit rows of the scope after the cursor.
  static void runChunk(DataBaseWrap* db, const QString& select, const QVLogScope& scope, const Cursor& after,
                       int limit, RowReader reader, ChunkDone done);

  // The order and page of every search, newest first.
  static QString pageClause();
  // The same rows from the oldest end.
  static QString reversePageClause();
  // A chunk's condition after its cursor, order and size.
  static QString chunkClause();
  // The texts a search of the scope runs, for the catalogue of statements.
  static QStringList sqlTexts(const QString& select, const QString& table, const QVLogScope& scope);
};
