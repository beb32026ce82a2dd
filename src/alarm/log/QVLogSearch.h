// One search of a log table on the database thread: the rows of the scope,
// newest first, one page of them (or all), read into records, their names
// joined in the same statement; then the result goes to the receiver as a
// QlogEvent, by way of the main thread, so that a receiver deleted in the
// meantime is never posted to. A failed search delivers an empty list.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "alarm/log/QVLogScope.h"

class DataBaseWrap;
class QObject;
class QSqlQuery;
class QVLogBaseClass;

class QVLogSearch {
 public:
  // Makes the record of the current row of the query (on the database thread).
  using RowReader = std::function<QVLogBaseClass*(const QSqlQuery& row)>;

  // select: the statement up to and with the WHERE of its condition, on
  // the log table named "l"; table: that table's name, for the count. limit 0:
  // every row (and no count).
  static void run(DataBaseWrap* db, const QString& select, const QString& table, const QVLogScope& scope, int offset,
                  int limit, RowReader reader, QObject* receiver);

  // The order and page of every search.
  static QString pageClause();
  // The texts a search of the scope runs, for the catalogue of statements.
  static QStringList sqlTexts(const QString& select, const QString& table, const QVLogScope& scope);
};
