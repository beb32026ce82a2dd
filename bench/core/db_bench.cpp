// Statements per second of the database thread's batch tick: an alarm storm
// of log rows written in one transaction per tick, against the reference of
// the same rows in one transaction each (what the batch saves). The tick
// must drain a storm of 1,000 rows a second well within its 1,000 ms.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <chrono>

#include "core/db/DataBaseWork.h"
#include "core/db/qvDataBase.h"
#include "support/TempDir.h"
#include "support/BuildPaths.h"

namespace {

QVSqlStatement alarmRow(int i) {
  return QVSqlStatement(
      QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, "
                     "Content, Comment) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
      {1, i % 64, i % 16, i % 256, QStringLiteral("2024-05-06 07:08:09"), 3, 3, QString()});
}

// One database file for the run; the benchmarks run on one thread, whose
// connection stays open on it.
struct BenchDatabase {
  qvtest::TempDir dir;
  QString path = QString::fromStdString(dir.file("bench.db"));
  BenchDatabase() {
    QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    qvDataBase::setThreadDatabasePath(path);
  }
};

const QString& benchDatabase() {
  static BenchDatabase file;
  return file.path;
}

// The tick as the database thread runs it: the whole pending batch in one
// transaction.
void BM_BatchTick(benchmark::State& state) {
  DataBaseWork work(benchDatabase());
  qvDataBase connection;
  const int rows = int(state.range(0));
  double tickSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < rows; ++i) qvDataBase::registered()->pendingBatch() << alarmRow(i);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    work.timeOutWork();
    tickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["tick_ms"] = 1000.0 * tickSeconds / double(state.iterations());
}
BENCHMARK(BM_BatchTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: every row its own transaction.
void BM_RowPerTransaction(benchmark::State& state) {
  benchDatabase();
  qvDataBase connection;
  const int rows = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < rows; ++i) connection.execSql(alarmRow(i));
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RowPerTransaction)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
