// The logs through their front end (QVLog), on copies of the shipped
// default.db. Prints three figures:
//  1. inserts per second through the front end: alarm rows handed over in
//     drains of 500 (as the alarm distributor does) and operation entries one
//     call each (PTZ controls), counted until the stop's flush has written the
//     last one (target: at least 10,000 rows/s);
//  2. the time to the first page (30 rows, with the count of the day) of a
//     one-day search on an alarm log of 5,000,000 rows over 100 days, for the
//     super user, a sub-user, a group and a group's channel (target: under
//     300 ms); the table is made once by one bulk statement and kept beside
//     the program (alarm_log_5m.db);
//     and of a search over the whole range of the table (target: under 1 s);
//     a table kept from an older build is brought up to date by an untimed
//     first search, whose time is printed too;
//  3. the export of a search of 1,000,000 of those rows to a spreadsheet
//     (the backup job reading them in chunks): its time and the process's
//     peak memory (target: under 30 s and under 200 MB);
//  4. the interface thread's heartbeat (a 10 ms timer) lateness while 1,000
//     rows a second are written through the front end for 10 s (target: p99
//     under 16 ms);
//  5. the start-up's build of the alarm log's indexes by type and by channel
//     on a previous version's log of 2,000,000 rows (behind the splash, with
//     its progress), and the first search by one type after it.
// Usage: qv_alarm_log_bench [--rows N] [--seconds S]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alarm/log/LargeAlarmLog.h"
#include "alarm/log/QVLog.h"
#include "alarm/log/backup/QVLogBackupJob.h"
#include "alarm/log/QlogEvent.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

namespace {

constexpr int kSearchRows = 5000000;
constexpr int kSearchDays = 100;
constexpr int kPageRows = 30;
constexpr int kHeartbeatMs = 10;

QString freshDatabase(const qvtest::TempDir& dir, const char* name) {
  const QString path = QString::fromStdString(dir.file(name));
  QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

// Waits for a search's result, running the event loop.
class PageReceiver : public QObject {
 public:
  int rows = -1;
  int total = -1;
  // Sleeps in an event loop (no spinning, so that the process's processor
  // time is the search's) until the result or the deadline.
  bool wait(int deadlineMs) {
    if (rows >= 0) return true;
    QTimer::singleShot(deadlineMs, &m_loop, &QEventLoop::quit);
    m_loop.exec();
    return rows >= 0;
  }

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != static_cast<QEvent::Type>(EVT_LOG_RECORDS)) return;
    auto* result = static_cast<QlogEvent*>(event);
    const QList<QVLogBaseClass*> logs = result->takeLogs();
    rows = logs.size();
    total = result->total();
    qDeleteAll(logs);
    m_loop.quit();
  }

 private:
  QEventLoop m_loop;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * double(values.size() - 1) + 0.5));
  return values[at];
}

void insertsPerSecond(const qvtest::TempDir& dir, int rows) {
  qvChannelData channel;
  channel.m_ID = 100;
  channel.m_groupID = 20;
  channel.m_deviceID = 5;
  channel.setTreeItemName(QStringLiteral("Gate"));
  {
    DataBaseWrap db(freshDatabase(dir, "inserts_alarm.db"));
    QVLog log(&db);
    QElapsedTimer clock;
    clock.start();
    QVector<QVSqlStatement> drain;
    const QDateTime base = QDateTime::currentDateTime();
    for (int i = 0; i < rows; ++i) {
      drain << log.chAlarm(i % 3, &channel, base.addMSecs(i));
      if (drain.size() == 500 || i + 1 == rows) {
        log.addAlarmLogs(drain);
        drain.clear();
      }
    }
    const double handedMs = double(clock.nsecsElapsed()) / 1e6;
    db.stopAndFlush();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("alarm rows, drains of 500: %d rows in %.0f ms (handed over in %.0f ms): %.0f rows/s (target >= 10000)\n",
                rows, ms, handedMs, rows / (ms / 1000.0));
  }
  {
    DataBaseWrap db(freshDatabase(dir, "inserts_operation.db"));
    QVLog log(&db);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rows; ++i) log.PtzCtr(&channel);
    const double handedMs = double(clock.nsecsElapsed()) / 1e6;
    db.stopAndFlush();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("operation entries, one call each: %d rows in %.0f ms (handed over in %.0f ms): %.0f rows/s "
                "(target >= 10000)\n",
                rows, ms, handedMs, rows / (ms / 1000.0));
  }
}

// The alarm log of 5,000,000 rows over 100 days, made once.
QString searchDatabase() {
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/alarm_log_5m.db");
  if (QFile::exists(path)) return path;
  const QString building = path + QStringLiteral(".new");
  QElapsedTimer clock;
  clock.start();
  QString error;
  if (!qvtest::makeLargeAlarmLog(building, kSearchRows, kSearchDays, true, &error)) {
    std::printf("making the table failed: %s\n", qPrintable(error));
    return QString();
  }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bulk"));
    db.setDatabaseName(building);
    const bool opened = db.open();
    QSqlQuery analyse(db);
    if (!opened || !analyse.exec(QStringLiteral("ANALYZE"))) {
      std::printf("making the table failed: %s\n", qPrintable(analyse.lastError().text()));
      return QString();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bulk"));
  QFile::rename(building, path);
  std::printf("made an alarm log of %d rows over %d days in %.1f s\n", kSearchRows, kSearchDays,
              double(clock.elapsed()) / 1000.0);
  return path;
}

void firstPage() {
  const QString path = searchDatabase();
  if (path.isEmpty()) return;
  DataBaseWrap db(path);
  QVLog log(&db);
  QVUser admin, sub;
  admin.ID = 1;
  admin.Type = 0;
  sub.ID = 2;
  sub.Type = 1;
  qvGroupData group;
  group.m_ID = 21;
  qvChannelData channel;
  channel.m_ID = 101;
  channel.m_groupID = 21;
  // Day 50 of the table (UTC), shown as local time.
  const QDateTime from = QDateTime::fromSecsSinceEpoch(1767225600 + 50 * 86400, Qt::UTC).toLocalTime();
  const QDateTime to = from.addSecs(86399);
  // The whole range: from before the table's first row to after its last.
  const QDateTime first = QDateTime::fromSecsSinceEpoch(1767225600 - 86400, Qt::UTC).toLocalTime();
  const QDateTime last = QDateTime::fromSecsSinceEpoch(1767225600 + (kSearchDays + 1) * 86400, Qt::UTC).toLocalTime();
  struct Scope {
    const char* what;
    QVUser* current;
    qvGroupData* group;
    qvChannelData* channel;
    int subTypeIndex;
    bool wholeRange;
  };
  const Scope scopes[] = {
      {"super user, every type", &admin, nullptr, nullptr, 0, false},
      {"super user, one type", &admin, nullptr, nullptr, 2, false},
      {"sub-user and its sub-users", &sub, nullptr, nullptr, 0, false},
      {"a group", &admin, &group, nullptr, 0, false},
      {"a group's channel", &admin, &group, &channel, 0, false},
      {"super user, every type", &admin, nullptr, nullptr, 0, true},
      {"super user, one type", &admin, nullptr, nullptr, 2, true},
      {"sub-user and its sub-users", &sub, nullptr, nullptr, 0, true},
      {"a group's channel", &admin, &group, &channel, 0, true},
  };
  {
    // Untimed: a table kept from an older build gets the indexes it lacks
    // by the log tables' upgrade, queued before this first search.
    Model_ServiceLocator::setCurUser(&admin);
    PageReceiver page;
    QElapsedTimer clock;
    clock.start();
    log.getLogs(nullptr, nullptr, nullptr, 0, from, to, 0, &page, 0, kPageRows);
    if (page.wait(600000))
      std::printf("first search after opening the table (with the log tables' upgrade where needed): %.1f ms\n",
                  double(clock.nsecsElapsed()) / 1e6);
  }
  for (const Scope& s : scopes) {
    Model_ServiceLocator::setCurUser(s.current);
    std::vector<double> times, cpuTimes;
    int rows = 0, total = 0;
    for (int run = 0; run < 5; ++run) {
      PageReceiver page;
      QElapsedTimer clock;
      const std::clock_t cpuStart = std::clock();
      clock.start();
      log.getLogs(nullptr, s.group, s.channel, s.subTypeIndex, s.wholeRange ? first : from, s.wholeRange ? last : to, 0,
                  &page, 0, kPageRows);
      if (!page.wait(60000)) {
        std::printf("%s: no result\n", s.what);
        break;
      }
      times.push_back(double(clock.nsecsElapsed()) / 1e6);
      cpuTimes.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
      rows = page.rows;
      total = page.total;
    }
    if (times.empty()) continue;
    std::printf("first page of a %s search on %d rows, %s: %d rows of %d, first %.1f ms, median %.1f ms "
                "(processor time: median %.1f ms) (target < %s)\n",
                s.wholeRange ? "whole-range" : "one-day", kSearchRows, s.what, rows, total, times.front(),
                percentile(times, 0.5), percentile(cpuTimes, 0.5), s.wholeRange ? "1 s" : "300 ms");
  }
  Model_ServiceLocator::setCurUser(nullptr);
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return -1;
}

// The export of the rows of 20 of the table's 100 days (1,000,000 rows) as
// the page starts it for a local search, waited for on the event loop.
void exportRows(const qvtest::TempDir& dir) {
  const QString path = searchDatabase();
  if (path.isEmpty()) return;
  DataBaseWrap db(path);
  QVLog log(&db);
  QVUser admin;
  admin.ID = 1;
  admin.Type = 0;
  Model_ServiceLocator::setCurUser(&admin);
  const QDateTime from = QDateTime::fromSecsSinceEpoch(1767225600 + 40 * 86400, Qt::UTC).toLocalTime();
  const QDateTime to = from.addSecs(20 * 86400 - 1);
  const QVLogQuery query = log.makeQuery(nullptr, nullptr, nullptr, 0, from, to, 0);
  const qint64 expected = qint64(kSearchRows) / kSearchDays * 20;
  const QString file = QString::fromStdString(dir.file("export.xlsx"));
  const long rssBefore = statusKb("VmRSS");
  const long peakBefore = statusKb("VmHWM");
  // The peak from here on: writing 5 resets the process's peak resident size.
  std::ofstream("/proc/self/clear_refs") << "5";
  QVLogBackupJob job(file, QVLogBackupJob::FirstColumn::Group, log.logDatabase(), query, expected);
  bool done = false, ok = false;
  qint64 written = 0;
  QString outcome;
  QObject::connect(&job, &QVLogBackupJob::progress, [&](qint64 rows, qint64) { written = rows; });
  QEventLoop loop;
  QObject::connect(&job, &QVLogBackupJob::finished, [&](bool success, const QString& pathOrError) {
    done = true;
    ok = success;
    outcome = pathOrError;
    loop.quit();
  });
  QTimer::singleShot(600000, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  const std::clock_t cpuStart = std::clock();
  clock.start();
  job.start();
  if (!done) loop.exec();
  const double seconds = double(clock.elapsed()) / 1000.0;
  const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  Model_ServiceLocator::setCurUser(nullptr);
  if (!ok) {
    std::printf("export of %lld rows failed: %s\n", static_cast<long long>(expected), qPrintable(outcome));
    return;
  }
  std::printf("export of %lld rows to a spreadsheet: %.1f s (processor time %.1f s; target < 30 s), %.1f MB on disk; "
              "peak memory of the process during the export %.0f MB (%.0f MB before it, peak before %.0f MB; target < "
              "200 MB)\n",
              static_cast<long long>(written), seconds, cpuSeconds, double(QFileInfo(file).size()) / 1e6, statusKb("VmHWM") / 1024.0,
              rssBefore / 1024.0, peakBefore / 1024.0);
}

void heartbeatWhileWriting(const qvtest::TempDir& dir, int seconds) {
  DataBaseWrap db(freshDatabase(dir, "heartbeat.db"));
  QVLog log(&db);
  qvChannelData channel;
  channel.m_ID = 100;
  std::vector<double> lateMs;
  QElapsedTimer clock;
  qint64 last = -1;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(kHeartbeatMs);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) lateMs.push_back(std::max(0.0, double(now - last) / 1e6 - kHeartbeatMs));
    last = now;
  });
  // 1,000 rows a second: ten entries every 10 ms.
  int written = 0;
  QTimer writer;
  writer.setTimerType(Qt::PreciseTimer);
  writer.setInterval(10);
  QObject::connect(&writer, &QTimer::timeout, [&] {
    for (int i = 0; i < 10; ++i, ++written) log.PtzCtr(&channel);
  });
  clock.start();
  beat.start();
  writer.start();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  writer.stop();
  beat.stop();
  db.stopAndFlush();
  std::printf("heartbeat %d ms while %d rows were written in %d s: ticks=%zu lateness p50=%.2f ms p99=%.2f ms "
              "max=%.2f ms (target p99 < 16 ms)\n",
              kHeartbeatMs, written, seconds, lateMs.size(), percentile(lateMs, 0.5), percentile(lateMs, 0.99),
              lateMs.empty() ? 0.0 : *std::max_element(lateMs.begin(), lateMs.end()));
}

}  // namespace

void indexBuild(const qvtest::TempDir& dir) {
  constexpr int kRows = 2000000;
  const QString path = QString::fromStdString(dir.file("alarm_log_2m.db"));
  QString error;
  if (!qvtest::makeLargeAlarmLog(path, kRows, kSearchDays, false, &error)) {
    std::printf("making the log of %d rows failed: %s\n", kRows, qPrintable(error));
    return;
  }
  DataBaseWrap db(path);
  QVLog log(&db);
  std::atomic<int> reports{0};
  QElapsedTimer clock;
  clock.start();
  log.prepareTables([&reports](int) { ++reports; });
  // Returns once the database thread has run what was queued before it.
  db.sendSqlexec([](QSqlQuery*, bool) {});
  std::printf("index build at start-up over %d alarm rows: %.1f s (%d progress reports)\n", kRows,
              double(clock.elapsed()) / 1000.0, reports.load());
  QVUser admin;
  admin.ID = 1;
  admin.Type = 0;
  Model_ServiceLocator::setCurUser(&admin);
  const QDateTime from = QDateTime::fromSecsSinceEpoch(1767225600 + 50 * 86400, Qt::UTC).toLocalTime();
  PageReceiver page;
  clock.restart();
  log.getLogs(nullptr, nullptr, nullptr, 2, from, from.addSecs(86399), 0, &page, 0, kPageRows);
  if (page.wait(600000))
    std::printf("first search after it (one type, one day, first page of %d of %d rows): %.1f ms\n", page.rows,
                page.total, double(clock.nsecsElapsed()) / 1e6);
  Model_ServiceLocator::setCurUser(nullptr);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int rows = 100000;
  int seconds = 10;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--rows")) rows = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::max(1, std::atoi(argv[++i]));
  }
  qvtest::TempDir dir;
  QVUser admin;
  admin.ID = 1;
  admin.Type = 0;
  admin.Name = QStringLiteral("admin");
  Model_ServiceLocator::setCurUser(&admin);
  insertsPerSecond(dir, rows);
  Model_ServiceLocator::setCurUser(nullptr);
  firstPage();
  indexBuild(dir);
  exportRows(dir);
  Model_ServiceLocator::setCurUser(&admin);
  heartbeatWhileWriting(dir, seconds);
  Model_ServiceLocator::setCurUser(nullptr);
  return 0;
}
