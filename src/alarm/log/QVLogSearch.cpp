#include "alarm/log/QVLogSearch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>

#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/QlogEvent.h"
#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "events/EventTypes.h"

namespace {

const char kLogPageClause[] = " ORDER BY l.HappenTime DESC, l.ID DESC LIMIT ? OFFSET ?";
const char kLogCountSelect[] = "SELECT count(*) FROM ";

QString logCountText(const QString& table, const QVLogScope& scope) {
  return QString::fromLatin1(kLogCountSelect) + table + QStringLiteral(" l WHERE ") + scope.condition();
}

// On the main thread: the receiver gets the event when it still exists.
void deliverLogs(const QPointer<QObject>& receiver, QlogEvent* event) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    delete event;
    return;
  }
  QMetaObject::invokeMethod(
      app,
      [receiver, event] {
        if (receiver) {
          QCoreApplication::postEvent(receiver.data(), event);
        } else {
          delete event;
        }
      },
      Qt::QueuedConnection);
}

// The rows of the scope on this (the database) thread's connection.
QList<QVLogBaseClass*> readLogRows(const QString& select, const QString& table, const QVLogScope& scope, int offset,
                                int limit, const QVLogSearch::RowReader& reader, int& total) {
  QList<QVLogBaseClass*> logs;
  total = 0;
  qvDataBase connection;
  if (!connection.isOpen()) return logs;
  QSqlQuery query(connection);
  if (limit > 0) {
    QVariantList values = scope.values();
    if (!connection.execSql(QVSqlStatement(logCountText(table, scope), values))) return logs;
    if (connection.query().next()) total = connection.query().value(0).toInt();
  }
  QVariantList values = scope.values();
  values << (limit > 0 ? limit : -1) << qMax(0, offset);
  if (!query.prepare(select + scope.condition() + QVLogSearch::pageClause())) {
    qCWarning(lcDatabase) << "log search refused:" << select;
    return logs;
  }
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values.at(i));
  if (!query.exec()) {
    qCWarning(lcDatabase) << "log search failed:" << select;
    return logs;
  }
  QThread* mainThread = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
  while (query.next()) {
    QVLogBaseClass* record = reader(query);
    if (mainThread) record->moveToThread(mainThread);
    logs.append(record);
  }
  if (limit <= 0) total = logs.size();
  return logs;
}

}  // namespace

QString QVLogSearch::pageClause() { return QString::fromLatin1(kLogPageClause); }

void QVLogSearch::run(DataBaseWrap* db, const QString& select, const QString& table, const QVLogScope& scope,
                      int offset, int limit, RowReader reader, QObject* receiver) {
  if (!receiver) return;
  const QPointer<QObject> target(receiver);
  if (!scope.searchable() || !db) {
    deliverLogs(target, new QlogEvent(EVT_LOG_RECORDS, {}, receiver, 0, offset));
    return;
  }
  void* user = receiver;
  db->postSqlexec([select, table, scope, offset, limit, reader, target, user](QSqlQuery*, bool ok) {
    int total = 0;
    QList<QVLogBaseClass*> logs;
    if (ok) logs = readLogRows(select, table, scope, offset, limit, reader, total);
    deliverLogs(target, new QlogEvent(EVT_LOG_RECORDS, logs, user, total, offset));
  });
}

QStringList QVLogSearch::sqlTexts(const QString& select, const QString& table, const QVLogScope& scope) {
  return {select + scope.condition() + pageClause(), logCountText(table, scope)};
}
