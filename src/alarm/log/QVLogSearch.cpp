/*
 * Reads log rows on the database thread and hands them back in two ways: run posts one page and
 * the total to a receiver as a QlogEvent, while runChunk gives plain rows and a cursor to a
 * callback. Both queue a lambda that holds its own copies of the scope and the texts and opens its
 * connection only when it runs. Each chunk continues from the cursor of the one before, so they
 * are read one after another. The caller's select must end where a condition can follow, with the
 * row's ID as its first column and a HappenTime column for chunks.
 */
#include "alarm/log/QVLogSearch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <memory>
#include <QThread>

#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/QlogEvent.h"
#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "events/EventTypes.h"

namespace {

// The ID settles the order of rows within one second, so that pages neither repeat nor skip them.
const char kLogPageClause[] = " ORDER BY l.HappenTime DESC, l.ID DESC LIMIT ? OFFSET ?";
// Must stay the exact mirror of the order above, or pages read from the oldest end would hold
// other rows.
const char kLogReversePageClause[] = " ORDER BY l.HappenTime ASC, l.ID ASC LIMIT ? OFFSET ?";
// Leaves out the rows of the cursor's second already read; the scope's
// upper time bound is the cursor's time (QVLogScope::endingAt), so that
// each chunk reads from where the one before ended.
const char kLogChunkClause[] = " AND (l.HappenTime < ? OR l.ID < ?) ORDER BY l.HappenTime DESC, l.ID DESC LIMIT ?";
const char kLogCountSelect[] = "SELECT count(*) FROM ";

QString logCountText(const QString& table, const QVLogScope& scope) {
  return QString::fromLatin1(kLogCountSelect) + table + QStringLiteral(" l WHERE ") + scope.condition();
}

// On the main thread: the receiver gets the event when it still exists.
void deliverLogs(const QPointer<QObject>& receiver, QlogEvent* event) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application nothing would run the queued call, so the event is freed here.
  if (!app) {
    delete event;
    return;
  }
  QMetaObject::invokeMethod(
      app,
      [receiver, event] {
        // Tested only now, as the receiver may have gone while the search ran. postEvent takes
        // over the event; otherwise it is freed here.
        if (receiver) {
          QCoreApplication::postEvent(receiver.data(), event);
        } else {
          delete event;
        }
      },
      Qt::QueuedConnection);
}

bool bindAndRun(QSqlQuery& query, const QString& sql, const QVariantList& values) {
  if (!query.prepare(sql)) {
    qCWarning(lcDatabase) << "log search refused:" << sql;
    return false;
  }
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
  if (!query.exec()) {
    qCWarning(lcDatabase) << "log search failed:" << sql;
    return false;
  }
  return true;
}

// The rows of the scope on this (the database) thread's connection.
QList<QVLogBaseClass*> readLogRows(const QString& select, const QString& table, const QVLogScope& scope, int offset,
                                int limit, const QVLogSearch::RowReader& reader, int& total) {
  QList<QVLogBaseClass*> logs;
  total = 0;
  qvDataBase connection;
  if (!connection.isOpen()) return logs;
  QSqlQuery query(connection);
  offset = qMax(0, offset);
  bool reversed = false;
  if (limit > 0) {
    QVariantList values = scope.values();
    // The count runs on the connection's own query, apart from the one that reads the page.
    if (!connection.execSql(QVSqlStatement(logCountText(table, scope), values))) return logs;
    if (connection.query().next()) total = connection.query().value(0).toInt();
    // Past the last row the page is empty, but the total is still reported.
    if (offset >= total) return logs;
    // Past the middle: the same rows counted from the oldest end.
    if (offset > total / 2) {
      // Of 100 rows, offset 90 and limit 20 give end 100, limit 10 and offset 0: ten rows are read
      // from the oldest end instead of stepping over 90.
      const int end = qMin(total, offset + limit);
      limit = end - offset;
      offset = total - end;
      reversed = true;
    }
  }
  QVariantList values = scope.values();
  // SQLite takes LIMIT -1 as no limit, which lets the offset apply alone.
  values << (limit > 0 ? limit : -1) << offset;
  const QString order = reversed ? QVLogSearch::reversePageClause() : QVLogSearch::pageClause();
  if (!bindAndRun(query, select + scope.condition() + order, values)) return logs;
  QThread* mainThread = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
  while (query.next()) {
    QVLogBaseClass* record = reader(query);
    // A QObject can only be moved away by the thread it lives in, so this happens here, before the
    // event is delivered.
    if (mainThread) record->moveToThread(mainThread);
    // Rows read oldest first are put in front, which restores newest first.
    if (reversed)
      logs.prepend(record);
    else
      logs.append(record);
  }
  // No count was made without a limit; the total is the number of rows read.
  if (limit <= 0) total = logs.size();
  return logs;
}

QVector<QVLogRow> readLogChunk(const QString& select, const QVLogScope& scope, const QVLogSearch::Cursor& after,
                               int limit, const QVLogSearch::RowReader& reader, QVLogSearch::Cursor& next, bool& ok) {
  QVector<QVLogRow> rows;
  // On a failure the cursor stays where it was, so the same chunk can be asked for again.
  next = after;
  ok = false;
  qvDataBase connection;
  if (!connection.isOpen()) return rows;
  QSqlQuery query(connection);
  query.setForwardOnly(true);
  // Before the first chunk: from the newest row on.
  const QString top = after.started ? after.time : QStringLiteral("9999-12-31 23:59:59");
  const QVLogScope chunk = scope.endingAt(top);
  QVariantList values = chunk.values();
  // After a row at 10:00:05 with ID 40, the scope ends at 10:00:05 and of that second only IDs
  // below 40 pass; earlier seconds pass whole. Before the first chunk the far-off time and the
  // largest ID leave nothing out.
  values << top << (after.started ? after.id : std::numeric_limits<qint64>::max()) << qMax(1, limit);
  if (!bindAndRun(query, select + chunk.condition() + QVLogSearch::chunkClause(), values)) return rows;
  rows.reserve(limit);
  int timeColumn = -1;
  while (query.next()) {
    if (timeColumn < 0) timeColumn = query.record().indexOf(QStringLiteral("HappenTime"));
    // The record lives for one turn of the loop; only its texts are kept.
    const std::unique_ptr<QVLogBaseClass> record(reader(query));
    rows.append(QVLogRow::of(*record));
    next.started = true;
    // Taken from the column, not from the record, whose time is local: the next chunk compares it
    // with stored times.
    next.time = query.value(timeColumn).toString();
    next.id = query.value(0).toLongLong();
  }
  // True with no rows as well, which tells the end of the rows from a failure.
  ok = true;
  return rows;
}

}  // namespace

QString QVLogSearch::pageClause() { return QString::fromLatin1(kLogPageClause); }

QString QVLogSearch::reversePageClause() { return QString::fromLatin1(kLogReversePageClause); }

QString QVLogSearch::chunkClause() { return QString::fromLatin1(kLogChunkClause); }

void QVLogSearch::runChunk(DataBaseWrap* db, const QString& select, const QVLogScope& scope, const Cursor& after,
                           int limit, RowReader reader, ChunkDone done) {
  if (!done) return;
  if (!scope.searchable() || !db) {
    // Runs at once on the calling thread. A scope that can find nothing counts as a successful
    // empty read, a missing database as a failure.
    done({}, after, db != nullptr);
    return;
  }
  db->postSqlexec([select, scope, after, limit, reader, done](QSqlQuery*, bool ok) {
    Cursor next = after;
    bool read = false;
    QVector<QVLogRow> rows;
    if (ok) rows = readLogChunk(select, scope, after, limit, reader, next, read);
    // Runs after a failure too, with no rows, the old cursor and false.
    done(std::move(rows), next, read);
  });
}

void QVLogSearch::run(DataBaseWrap* db, const QString& select, const QString& table, const QVLogScope& scope,
                      int offset, int limit, RowReader reader, QObject* receiver) {
  if (!receiver) return;
  const QPointer<QObject> target(receiver);
  if (!scope.searchable() || !db) {
    deliverLogs(target, new QlogEvent(EVT_LOG_RECORDS, {}, receiver, 0, offset));
    return;
  }
  // Only carried along in the event; whether the receiver still exists is asked of target.
  void* user = receiver;
  db->postSqlexec([select, table, scope, offset, limit, reader, target, user](QSqlQuery*, bool ok) {
    int total = 0;
    QList<QVLogBaseClass*> logs;
    if (ok) logs = readLogRows(select, table, scope, offset, limit, reader, total);
    // Sent after a failure too, so that the receiver is not left waiting.
    deliverLogs(target, new QlogEvent(EVT_LOG_RECORDS, logs, user, total, offset));
  });
}

QStringList QVLogSearch::sqlTexts(const QString& select, const QString& table, const QVLogScope& scope) {
  return {select + scope.condition() + pageClause(), select + scope.condition() + reversePageClause(),
          select + scope.condition() + chunkClause(), logCountText(table, scope)};
}
