/*
 * Passes SQL from the submitting threads to a worker object on a thread of its own. A submission
 * checks m_accepting and queues its work while holding m_stateLock; the stops clear the flag and
 * queue the thread's quit under the same lock, so the quit lands behind the accepted work. Log
 * batches are also counted in m_logQueue, which bounds how many wait. A stop with a receiver takes
 * two steps: stopWaitSql() signals the worker, whose sqlWorkFinished leads to waitSqlStop().
 */
#include "core/db/DataBaseWrap.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <cstdlib>

#include "core/CoreLog.h"
#include "core/db/DataBaseWork.h"
#include "core/db/qvDataBase.h"
#include "core/db/QVLogQueueState.h"
#include "core/db/QVSavepoint.h"
#include "events/CustomEvents.h"

namespace {

std::atomic<DataBaseWrap*> g_database{nullptr};
// Keeps a late getDbWrap() from making a second instance once the first has been destroyed.
std::atomic<bool> g_databaseDestroyed{false};
QMutex g_databaseLock;

void destroyDatabase() {
  DataBaseWrap* wrap = g_database.exchange(nullptr);
  g_databaseDestroyed.store(true);
  delete wrap;
}

void registerMetaTypes() {
  qRegisterMetaType<sqlCallback>("sqlCallback");
  qRegisterMetaType<QVSqlStatement>("QVSqlStatement");
  qRegisterMetaType<QVector<QVSqlStatement>>();
  qRegisterMetaType<QVector<QVSqlStatement>>("sqlCallbackvector");
}

}  // namespace

DataBaseWrap* DataBaseWrap::getDbWrap() {
  // The acquire load pairs with the release store below, so a caller that skips the lock sees a
  // fully built object.
  if (DataBaseWrap* wrap = g_database.load(std::memory_order_acquire)) return wrap;
  QMutexLocker locker(&g_databaseLock);
  if (g_databaseDestroyed.load()) return nullptr;
  // Looked up again under the lock: another thread may have made the instance while this one
  // waited.
  if (DataBaseWrap* wrap = g_database.load()) return wrap;
  auto* wrap = new DataBaseWrap();
  g_database.store(wrap, std::memory_order_release);
  // Destroyed with the application object (while Qt is still whole), or at
  // exit when there is none.
  if (QCoreApplication::instance()) {
    qAddPostRoutine(destroyDatabase);
  } else {
    std::atexit(destroyDatabase);
  }
  return wrap;
}

DataBaseWrap::DataBaseWrap(const QString& databasePath, QObject* parent)
    : QObject(parent), m_logQueue(std::make_shared<QVLogQueueState>()) {
  registerMetaTypes();
  m_logQueue->limit = kDefaultLogQueueLimit;
  m_thread = new QThread(this);
  m_worker = new DataBaseWork(databasePath, m_logQueue);
  // Queued even when the sender is on the database thread: work posted from a callback runs after
  // that callback and not inside it.
  connect(this, &DataBaseWrap::postData, m_worker, &DataBaseWork::recvPostData, Qt::QueuedConnection);
  connect(this, &DataBaseWrap::postsqlData, m_worker, &DataBaseWork::recvPostSqlData, Qt::QueuedConnection);
  connect(this, &DataBaseWrap::postdelData, m_worker, &DataBaseWork::recvPostDelData, Qt::QueuedConnection);
  connect(this, &DataBaseWrap::stopTime, m_worker, &DataBaseWork::stopTimer);
  connect(m_thread, &QThread::started, m_worker, &DataBaseWork::startTimer);
  connect(m_worker, &DataBaseWork::sqlWorkFinished, this, &DataBaseWrap::waitSqlStop);
  // Moved before the start, so that startTimer() runs on the database thread. An object with a
  // parent could not be moved, hence the explicit delete in the destructor.
  m_worker->moveToThread(m_thread);
  m_thread->start(QThread::InheritPriority);
}

DataBaseWrap::~DataBaseWrap() {
  stopAndFlush();
  delete m_worker;
}

void DataBaseWrap::stopAndFlush() {
  if (!m_thread->isRunning()) return;
  endThreadAfterQueuedWork([](DataBaseWork* worker) { worker->flushForStop(); });
  m_thread->wait();
}

bool DataBaseWrap::isDataThreadWork() const { return m_thread && m_thread->isRunning(); }

void DataBaseWrap::refuse(const sqlCallback& callback) const {
  qCWarning(lcDatabase) << "database thread stopped: work refused";
  if (callback) callback(nullptr, false);
}

void DataBaseWrap::sendSqlexec(const QVSqlStatement& statement, const sqlCallback& callback) {
  if (QThread::currentThread() == m_thread) {
    qCWarning(lcDatabase) << "sendSqlexec on the database thread would wait for itself:" << statement.sql;
    if (callback) callback(nullptr, false);
    return;
  }
  QSemaphore done;
  {
    // Held for the queueing only; waiting with it held would deadlock with a callback that posts
    // work itself.
    QMutexLocker locker(&m_stateLock);
    if (!m_accepting) {
      // Unlocked first because the callback runs right here and may submit again; the mutex is not
      // recursive.
      locker.unlock();
      refuse(callback);
      return;
    }
    DataBaseWork* worker = m_worker;
    // Everything captured lives on this stack until the semaphore is
    // released: the end of the thread is always queued behind this call.
    QMetaObject::invokeMethod(
        m_worker, [worker, &statement, &callback, &done] {
          worker->runStatement(statement, callback);
          done.release();
        },
        Qt::QueuedConnection);
  }
  done.acquire();
}

void DataBaseWrap::sendSqlexec(const sqlCallback& callback) { sendSqlexec(QVSqlStatement(), callback); }

void DataBaseWrap::postSqlexec(const QVSqlStatement& statement, const sqlCallback& callback) {
  QMutexLocker locker(&m_stateLock);
  if (!m_accepting) {
    locker.unlock();
    refuse(callback);
    return;
  }
  emit postsqlData(statement, callback);
}

void DataBaseWrap::postSqlexec(const sqlCallback& job) {
  QMutexLocker locker(&m_stateLock);
  if (!m_accepting) {
    locker.unlock();
    refuse(job);
    return;
  }
  emit postdelData(job);
}

void DataBaseWrap::postlogSqlexec(const QVector<QVSqlStatement>& statements) {
  if (statements.isEmpty()) return;
  QMutexLocker locker(&m_stateLock);
  if (!m_accepting) {
    qCWarning(lcDatabase) << "database thread stopped:" << statements.size() << "log statements dropped";
    return;
  }
  // Posters count up under the lock, the worker only down: the room seen
  // here is never more than there is.
  const int room = qMax(0, m_logQueue->limit.load() - m_logQueue->pending.load());
  // With a limit of 200000, 199990 pending and 25 statements, room is 10: the first 10 go on and
  // 15 are counted as dropped.
  const int taken = qMin(room, statements.size());
  if (taken < statements.size()) m_logQueue->dropped.fetch_add(statements.size() - taken);
  if (taken == 0) return;
  // Counted before the emit, so the worker cannot lower the count for statements not yet added to
  // it.
  m_logQueue->pending.fetch_add(taken);
  emit postData(taken == statements.size() ? statements : statements.mid(0, taken), true);
}

int DataBaseWrap::logQueueLimit() const { return m_logQueue->limit.load(); }

// A limit below the present count drops nothing that already waits; room is then 0 until the
// worker catches up.
void DataBaseWrap::setLogQueueLimit(int limit) { m_logQueue->limit.store(qMax(1, limit)); }

int DataBaseWrap::pendingLogStatements() const { return m_logQueue->pending.load(); }

void DataBaseWrap::stopWaitSql(QObject* receiver) {
  QMutexLocker locker(&m_stateLock);
  if (!m_accepting || m_stopRequested) {
    // Already stopped: the receiver still hears of it.
    if (!m_thread->isRunning())
      qvPostEvent(receiver, new QEvent(static_cast<QEvent::Type>(EVT_DB_STOPPED)));
    return;
  }
  // m_accepting stays true here: work is still taken until waitSqlStop() runs.
  m_stopRequested = true;
  m_stopReceiver = receiver;
  emit stopTime();
}

void DataBaseWrap::endThreadAfterQueuedWork(const std::function<void(DataBaseWork*)>& lastWork) {
  QMutexLocker locker(&m_stateLock);
  if (!m_accepting) return;  // already ending
  // A submitter that saw the flag true has already queued its work, as both happen under the lock.
  // Whichever stop gets here first decides the last work.
  m_accepting = false;
  DataBaseWork* worker = m_worker;
  QMetaObject::invokeMethod(
      m_worker, [worker, lastWork] {
        if (lastWork) lastWork(worker);
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
}

void DataBaseWrap::waitSqlStop() {
  endThreadAfterQueuedWork(nullptr);
  if (!m_stopReceiver) return;
  // Blocks until the queued rest has run, so that the event follows the thread's end.
  m_thread->wait();
  qvPostEvent(m_stopReceiver, new QEvent(static_cast<QEvent::Type>(EVT_DB_STOPPED)));
  m_stopReceiver = nullptr;
}

void DataBaseWrap::stopSqlnoWait() {
  if (!m_thread->isRunning()) return;
  endThreadAfterQueuedWork([](DataBaseWork* worker) {
    const int dropped = worker->dropBatchForStop();
    if (dropped) qCInfo(lcDatabase) << "stop without flush:" << dropped << "log statements dropped";
  });
  m_thread->wait();
}

QStringList DataBaseWrap::sqlTexts() { return qvDataBase::sqlTexts() + QVSavepoint::sqlTexts(); }
