// The worker of the database thread: runs what is submitted, one item after
// the other in arrival order, and once a second (or as soon as it is large)
// writes the whole pending batch of log statements in one transaction.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

#include "core/db/SqlStatement.h"

class QTimer;
struct QVLogQueueState;

class DataBaseWork : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBatchTickMs = 1000;
  // A batch this large is written at once instead of waiting for the tick,
  // so that an alarm storm's log rows keep pace with their arrival.
  static constexpr int kEarlyBatchStatements = 200;

  // databasePath: the file to open on the database thread (empty: the one
  // beside the settings file); logQueue: the count of batched statements
  // under way, lowered as they are written or dropped (may be null).
  explicit DataBaseWork(const QString& databasePath = QString(),
                        std::shared_ptr<QVLogQueueState> logQueue = nullptr);

  // One statement (an empty one runs nothing and succeeds) and its callback;
  // without an open database the callback gets a null query and false.
  void runStatement(const QVSqlStatement& statement, const sqlCallback& callback);

  // Ends the timer, writes everything pending in one last transaction, and
  // from then on writes batch statements as soon as they arrive.
  void flushForStop();
  // The no-wait stop: ends the timer and drops the pending batch; returns
  // how many statements were dropped.
  int dropBatchForStop();

 public slots:
  void recvPostData(QVector<QVSqlStatement> statements, bool flag);
  void recvPostSqlData(QVSqlStatement statement, sqlCallback callback);
  void recvPostDelData(sqlCallback job);
  void timeOutWork();
  void startTimer();
  void stopTimer();

 signals:
  void sqlWorkFinished();

 private:
  // Lowers the count of statements under way by n.
  void settled(int n);

  QTimer* m_timer = nullptr;
  QString m_databasePath;
  std::shared_ptr<QVLogQueueState> m_logQueue;
  bool m_flushed = false;
};
