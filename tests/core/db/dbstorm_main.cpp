// Child process of the crash test: a database thread over the given file
// writes a first batch of log rows and says so on stdout ("committed"), then
// is handed a storm batch so large that its transaction is still running when
// the test kills the process. Ends by itself after two minutes.
//   qv_dbstorm <database> <first rows> <storm rows>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "core/db/DataBaseWrap.h"

namespace {

QVector<QVSqlStatement> rows(int count, const QString& marker) {
  QVector<QVSqlStatement> batch;
  batch.reserve(count);
  for (int i = 0; i < count; ++i) {
    batch << QVSqlStatement(
        QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, 2, '2', ?)"),
        {i, QStringLiteral("2024-03-01 10:00:00"), marker});
  }
  return batch;
}

int countOf(DataBaseWrap& db, const QString& marker) {
  int n = -1;
  db.sendSqlexec(QVSqlStatement(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = ?"), {marker}),
                 [&n](QSqlQuery* q, bool ok) { n = (q && ok && q->next()) ? q->value(0).toInt() : -1; });
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: qv_dbstorm <database> <first rows> <storm rows>\n");
    return 2;
  }
  const int first = QString::fromLocal8Bit(argv[2]).toInt();
  const int storm = QString::fromLocal8Bit(argv[3]).toInt();
  DataBaseWrap db(QString::fromLocal8Bit(argv[1]));
  db.postlogSqlexec(rows(first, QStringLiteral("first")));
  // Wait for the tick that writes it.
  for (int polls = 0; countOf(db, QStringLiteral("first")) != first; ++polls) {
    if (polls > 3000) return 3;
    QThread::msleep(10);
  }
  std::printf("committed\n");
  std::fflush(stdout);
  db.postlogSqlexec(rows(storm, QStringLiteral("storm")));
  QTimer::singleShot(120000, &app, &QCoreApplication::quit);
  return app.exec();
}
