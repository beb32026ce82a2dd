#include "core/db/DataBaseWork.h"

#include <QTimer>

#include "core/CoreLog.h"
#include "core/db/QVLogQueueState.h"
#include "core/db/qvDataBase.h"

DataBaseWork::DataBaseWork(const QString& databasePath, std::shared_ptr<QVLogQueueState> logQueue)
    : m_databasePath(databasePath), m_logQueue(std::move(logQueue)) {}

void DataBaseWork::settled(int n) {
  if (m_logQueue && n > 0) m_logQueue->pending.fetch_sub(n);
}

void DataBaseWork::startTimer() {
  if (m_timer) return;
  qvDataBase::setThreadDatabasePath(m_databasePath);
  qvDataBase opener;  // opens and registers the thread's connection
  m_timer = new QTimer(this);
  m_timer->setInterval(kBatchTickMs);
  connect(m_timer, &QTimer::timeout, this, &DataBaseWork::timeOutWork);
  m_timer->start();
}

void DataBaseWork::runStatement(const QVSqlStatement& statement, const sqlCallback& callback) {
  qvDataBase opener;  // retries the opening when it failed before
  qvDataBase* db = qvDataBase::registered();
  if (!db) {
    qCWarning(lcDatabase) << "database not open, statement refused:" << statement.sql;
    if (callback) callback(nullptr, false);
    return;
  }
  const bool ok = statement.sql.isEmpty() ? true : db->execSql(statement);
  if (callback) callback(&db->query(), ok);
}

void DataBaseWork::recvPostSqlData(QVSqlStatement statement, sqlCallback callback) {
  runStatement(statement, callback);
}

void DataBaseWork::recvPostDelData(sqlCallback job) {
  if (job) job(nullptr, true);
}

void DataBaseWork::recvPostData(QVector<QVSqlStatement> statements, bool /*flag*/) {
  // A handle made while the connection is open would share the pending
  // batch, so that appending to it copied the whole batch each time.
  if (!qvDataBase::registered()) qvDataBase opener;
  qvDataBase* connection = qvDataBase::registered();
  if (!connection) {
    qCWarning(lcDatabase) << "database not open," << statements.size() << "log statements dropped";
    settled(statements.size());
    return;
  }
  connection->pendingBatch() += statements;
  // After the final flush of a stop there is no further tick: write now.
  // A large batch goes at once too, one transaction as on the tick.
  if (m_flushed || connection->pendingBatch().size() >= kEarlyBatchStatements) timeOutWork();
}

void DataBaseWork::timeOutWork() {
  if (m_logQueue) {
    if (const long long dropped = m_logQueue->dropped.exchange(0))
      qCWarning(lcDatabase) << "log queue full:" << dropped << "log statements dropped";
  }
  qvDataBase db;  // shares the thread's connection (or tries to open it)
  qvDataBase* connection = qvDataBase::registered();
  if (!connection) return;
  // The whole batch goes in this tick: a storm cannot build a backlog.
  QVector<QVSqlStatement> batch;
  batch.swap(connection->pendingBatch());
  settled(batch.size());
  if (batch.isEmpty()) return;
  const bool began = db.beginTransaction();
  connection->execBatch(batch);
  if (!began) return;
  if (!db.endTransaction() && !db.endTransaction()) {
    // Still uncommitted after the busy wait, twice: give the batch up rather
    // than leave a transaction open under every later statement.
    qCWarning(lcDatabase) << "batch commit failed," << batch.size() << "log statements lost";
    db.rollbackTransaction();
  }
}

void DataBaseWork::flushForStop() {
  delete m_timer;
  m_timer = nullptr;
  timeOutWork();
  m_flushed = true;
}

void DataBaseWork::stopTimer() {
  flushForStop();
  emit sqlWorkFinished();
}

int DataBaseWork::dropBatchForStop() {
  delete m_timer;
  m_timer = nullptr;
  qvDataBase* connection = qvDataBase::registered();
  if (!connection) return 0;
  const int dropped = connection->pendingBatch().size();
  connection->pendingBatch().clear();
  settled(dropped);
  return dropped;
}
