// The progress of one long statement on the calling thread's SQLite
// connection, for the few statements that take seconds (an index built over
// millions of rows). SQLite calls back every kSteps steps of its virtual
// machine; the share done is those steps against the number the statement
// is expected to take, so it is an estimate: it never says 100 before the
// statement has ended (99 at most), and the owner reports the end itself.
// Installed on the handle's connection for the object's life, removed when
// it goes; without a SQLite connection it reports nothing.
#pragma once

#include <QtGlobal>
#include <functional>

class qvDataBase;

class QVSqlProgress {
 public:
  static constexpr int kSteps = 1000;

  // report gets each new whole percent (0 first), on the calling thread.
  QVSqlProgress(qvDataBase& db, qint64 expectedSteps, std::function<void(int percent)> report);
  ~QVSqlProgress();
  QVSqlProgress(const QVSqlProgress&) = delete;
  QVSqlProgress& operator=(const QVSqlProgress&) = delete;

  bool isInstalled() const { return m_handle != nullptr; }

 private:
  static int onSteps(void* self);
  void advance();

  void* m_handle = nullptr;
  qint64 m_expected;
  qint64 m_done = 0;
  int m_last = -1;
  std::function<void(int)> m_report;
};
