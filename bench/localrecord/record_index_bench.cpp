// The local record-file index on a copy of the shipped default.db holding a
// year of day tables (365 tables of 3,000 rows each, 20 channels, every row
// with its times). Prints, as the median of five runs:
//  1. a month search of one channel (the calendar's marks; target: under 500 ms);
//  2. a day search of one channel (one window's files);
//  3. the repair's search for rows without times over every table.
// Usage: qv_record_index_bench [--days N] [--rows N]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordSearchEvent.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

namespace {

// fillIndex hands out channel ids 1 to kChannels in turn, so with 3,000 rows a table each channel
// has 150 rows a day. Channel 7, which the searches ask for, gets rows 6, 26, 46 and so on.
constexpr int kChannels = 20;
constexpr int kRuns = 5;

class BenchReceiver : public QObject {
 public:
  int answers = 0;
  int files = 0;
  quint64 mask = 0;
  // Turns the calling thread's event loop until customEvent has raised the count. The count is
  // taken on entry, so call this once after each search: an answer delivered before the call does
  // not end the wait, and false means the deadline passed.
  bool wait(int deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    const int before = answers;
    while (answers == before && clock.elapsed() < deadlineMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return answers > before;
  }

 protected:
  void customEvent(QEvent* event) override {
    auto* found = dynamic_cast<QVLocalRecordSearchEvent*>(event);
    // Events of other types give a null cast and leave the last answer and the count as they were.
    if (!found) return;
    files = found->files.size();
    mask = found->m_value2;
    ++answers;
  }
};

// Fills the index in one job: days tables ending at last, rows each.
bool fillIndex(DataBaseWrap& db, const QDate& last, int days, int rows) {
  bool ok = true;
  // The job writes to ok by reference and ok is read right after the call, so this relies on
  // sendSqlexec coming back only once the job has run.
  db.sendSqlexec([&](QSqlQuery*, bool accepted) {
    if (!accepted) {
      ok = false;
      return;
    }
    qvDataBase base;
    // One transaction spans every table, since SQLite would otherwise commit each statement on its
    // own and the fill would take far longer.
    base.beginTransaction();
    const QString create = QVLocalRecordFileInfoTable::sqlTexts().first();
    for (int d = 0; d < days && ok; ++d) {
      // Tables go back from last: 365 days from 31 December reach 1 January. The month search
      // needs at least 214 days to find all of June.
      const QDate day = last.addDays(-d);
      const QString table = QVRecordIndexNames::tableOfDay(day);
      ok = base.execSql(create.arg(table));
      QVector<QVSqlStatement> inserts;
      for (int r = 0; r < rows; ++r) {
        // Spreads the rows evenly over the day: with 3,000 rows they start at 0, 28, 57 s and so
        // on, so a 25 s recording ends before the next begins.
        const QDateTime start(day, QTime(0, 0).addSecs(r * 86400 / rows), Qt::UTC);
        inserts << QVSqlStatement(
            QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)")
                .arg(table),
            {1, 1 + r % kChannels, QStringLiteral("/rec/%1/%2.rf").arg(day.toString("yyyyMMdd")).arg(r),
             QVRecordIndexNames::timeText(start), QVRecordIndexNames::timeText(start),
             QVRecordIndexNames::timeText(start.addSecs(25)), 0});
      }
      // A failed create skips the inserts, and a short batch count ends the loop.
      ok = ok && base.execBatch(inserts) == inserts.size();
    }
    base.endTransaction();
  });
  return ok;
}

// Takes a copy, so sorting leaves the caller's runs in order. The list must not be empty; of five
// values it returns the third.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int days = 365;
  int rows = 3000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--days")) days = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--rows")) rows = std::atoi(argv[i + 1]);
  }
  qvtest::TempDir dir;
  const QString path = QString::fromStdString(dir.file("index.db"));
  QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path);
  // QFile::copy carries the source's permissions over, so a read-only source would give a database
  // that can't be filled.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  DataBaseWrap db(path);
  const QDate last(2026, 12, 31);
  QElapsedTimer fill;
  fill.start();
  if (!fillIndex(db, last, days, rows)) {
    std::fprintf(stderr, "the index could not be filled\n");
    return 1;
  }
  std::printf("index: %d day tables of %d rows, filled in %.1f s\n", days, rows, fill.elapsed() / 1000.0);

  QVLocalRecordFileInfoTable table(nullptr, &db);
  BenchReceiver receiver;
  std::vector<double> month, day, nulls;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer clock;
    clock.start();
    table.searchRecByMon(7, QDate(2026, 6, 1), QDate(2026, 6, 30), &receiver);
    if (!receiver.wait(60000)) return 1;
    month.push_back(clock.nsecsElapsed() / 1e6);
    // Kept here because the day search's answer overwrites receiver.mask.
    const quint64 mask = receiver.mask;

    clock.restart();
    table.searchRecByDay(7, QDateTime(QDate(2026, 6, 15), QTime(0, 0)), QDateTime(QDate(2026, 6, 15), QTime(23, 59, 59)),
                         &receiver);
    if (!receiver.wait(60000)) return 1;
    day.push_back(clock.nsecsElapsed() / 1e6);

    // Every row of the fill has its times, so this measures the search through the tables rather
    // than the handling of matches.
    clock.restart();
    table.searchAllNullRecFile(&receiver, QDateTime::currentDateTime(), 2000);
    if (!receiver.wait(60000)) return 1;
    nulls.push_back(clock.nsecsElapsed() / 1e6);
    if (run == 0) std::printf("month mask %08llx\n", static_cast<unsigned long long>(mask));
  }
  std::printf("month search of one channel: %.1f ms (median of %d; target under 500 ms)\n", median(month), kRuns);
  std::printf("day search of one channel: %.1f ms\n", median(day));
  std::printf("rows without times over every table: %.1f ms\n", median(nulls));
  db.stopAndFlush();
  return 0;
}
