// The owner of the database thread, through which the whole application
// submits its SQL: blocking statements, queued statements, queued jobs and
// batched log statements. Everything runs on the one database thread, in the
// order it was submitted.
//
// Callbacks run on the database thread with the thread's query (positioned
// after the statement) and the statement's success; a job runs with a null
// query and true and does its own SQL through a qvDataBase on the stack. No
// submission goes unanswered: without an open database a statement's
// callback gets (null, false); once the wrap has stopped, every callback and
// job gets (null, false) at once on the submitting thread, so a job must not
// touch the database when its flag is false.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "core/db/SqlStatement.h"

class QThread;
class DataBaseWork;
struct QVLogQueueState;

class DataBaseWrap : public QObject {
  Q_OBJECT

 public:
  // The process-wide instance over the database beside the settings file,
  // made (and its thread started) on the first call; null once destroyed at
  // process exit.
  static DataBaseWrap* getDbWrap();

  // A database thread over databasePath (empty: the file beside the settings
  // file), started at once.
  explicit DataBaseWrap(const QString& databasePath = QString(), QObject* parent = nullptr);
  // Stops the thread when it still runs, writing the pending batch first.
  ~DataBaseWrap() override;

  bool isDataThreadWork() const;

  // Blocking: returns after the callback has run on the database thread, so
  // the callback may write the caller's variables. Never call it on the
  // database thread itself (refused there: the callback gets null, false).
  void sendSqlexec(const QVSqlStatement& statement, const sqlCallback& callback);
  void sendSqlexec(const sqlCallback& callback);
  // Queued: returns at once; the callback (may be empty) runs later.
  void postSqlexec(const QVSqlStatement& statement, const sqlCallback& callback);
  void postSqlexec(const sqlCallback& job);
  // Batched: appended to the pending batch, written by the next tick (once a
  // second, the whole batch in one transaction). At most logQueueLimit()
  // statements wait at a time: what comes beyond is dropped, counted, and
  // reported in one warning by the next tick.
  void postlogSqlexec(const QVector<QVSqlStatement>& statements);
  static constexpr int kDefaultLogQueueLimit = 200000;
  int logQueueLimit() const;
  void setLogQueueLimit(int limit);
  // Batched statements taken in and not yet written or dropped.
  int pendingLogStatements() const;

  // Stop with flush: the whole pending batch is written in one last
  // transaction, then the thread ends; a receiver gets one event 1026
  // (EVT_DB_STOPPED) after the thread has finished. Returns at once.
  void stopWaitSql(QObject* receiver);
  // Stop with flush that waits: everything queued before runs, the whole
  // pending batch is written in one last transaction, and the thread has
  // ended when it returns (no event). Nothing when already stopped.
  void stopAndFlush();
  // Stop without flush: the pending batch is dropped (the only path that
  // drops it); work queued before still runs; waits for the thread's end.
  void stopSqlnoWait();

  // Every statement text the database layer itself runs.
  static QStringList sqlTexts();

 signals:
  void postData(QVector<QVSqlStatement> statements, bool flag);
  void postsqlData(QVSqlStatement statement, sqlCallback callback);
  void postdelData(sqlCallback job);
  void stopTime();

 public slots:
  void waitSqlStop();

 private:
  void refuse(const sqlCallback& callback) const;
  // Stops taking work and queues lastWork (may be empty) and the end of the
  // thread behind everything accepted; nothing when already ending.
  void endThreadAfterQueuedWork(const std::function<void(DataBaseWork*)>& lastWork);

  QThread* m_thread = nullptr;
  DataBaseWork* m_worker = nullptr;
  std::shared_ptr<QVLogQueueState> m_logQueue;
  QObject* m_stopReceiver = nullptr;
  mutable QMutex m_stateLock;
  // Takes new work while true; cleared by the stops under m_stateLock, after
  // which the end of the thread is queued behind everything accepted.
  bool m_accepting = true;
  bool m_stopRequested = false;
};
