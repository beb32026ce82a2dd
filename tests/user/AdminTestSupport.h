// What the accounts administration tests share: a manual clock for the
// back-offs (cleared at both ends of the scope), the security answers written
// with fast hashes, and a recorder of the lock log entries.
#pragma once

#include <QStringList>
#include <memory>

#include "core/services/QVServiceApis.h"
#include "user/admin/SecurityAnswer.h"

class DataBaseWrap;

namespace qvtest {

class BackoffClockScope {
 public:
  BackoffClockScope();
  ~BackoffClockScope();
  void advanceSeconds(int seconds) { m_now += qint64(seconds) * 1000; }

 private:
  qint64 m_now;
};

// The answers (question id, typed answer) as the table keeps them.
void storeAnswers(DataBaseWrap* db, const QList<QPair<int, QString>>& answers);

class RecordingLockLog : public QVLogApi {
 public:
  void Lock() override { events << QStringLiteral("lock"); }
  void Unlock() override { events << QStringLiteral("unlock"); }
  QStringList events;
};

// Installs a lock log recorder in the registry for the scope.
class LockLogScope {
 public:
  LockLogScope();
  ~LockLogScope();
  RecordingLockLog& log() { return *m_log; }

 private:
  std::shared_ptr<RecordingLockLog> m_log;
};

}  // namespace qvtest
