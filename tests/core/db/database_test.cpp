// The database thread: blocking, queued and batched work in submission
// order, the batch tick, the two stops, a database that cannot be opened, and
// the connection shared by the handles of one thread. Files are checked with
// the sqlite3 command line afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWork.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "settings/QVAppSettings.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

QVSqlStatement logRow(int tag, const QString& comment = QStringLiteral("batch")) {
  return QVSqlStatement(
      QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?)"),
      {tag, QStringLiteral("2024-01-01 00:00:00"), 1, QStringLiteral("1"), comment});
}

QVector<QVSqlStatement> logRows(int count, const QString& comment) {
  QVector<QVSqlStatement> rows;
  for (int i = 0; i < count; ++i) rows << logRow(i, comment);
  return rows;
}

int countRows(const QString& db, const QString& comment) {
  return sqlite3Value(db, QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = '%1'").arg(comment)).toInt();
}

TEST(DataBasePath, IniIsReplacedAtTheEndOnly) {
  struct Case {
    const char* settings;
    const char* database;
  };
  for (const Case& c : {Case{"/home/u/.config/qv/qv.ini", "/home/u/.config/qv/qv.db"},
                        Case{"/data/x.ini/cfg/app.ini", "/data/x.ini/cfg/app.db"},
                        Case{"/etc/app.ini.d/app.ini", "/etc/app.ini.d/app.db"},
                        Case{"/etc/app.conf", "/etc/app.conf.db"}}) {
    SCOPED_TRACE(c.settings);
    EXPECT_EQ(qvDataBase::databasePathFor(QLatin1String(c.settings)), QLatin1String(c.database));
  }
}

TEST(DataBaseThread, BlockingQueuedAndJobsRunInSubmissionOrder) {
  TestDatabase db;
  std::vector<int> order;  // written only on the database thread
  QThread* jobThread = nullptr;
  db.wrap()->postSqlexec(logRow(1), [&order](QSqlQuery* q, bool ok) { order.push_back(q && ok ? 1 : -1); });
  db.wrap()->postSqlexec([&order, &jobThread](QSqlQuery* q, bool ok) {
    jobThread = QThread::currentThread();
    order.push_back(!q && ok ? 2 : -2);
  });
  db.wrap()->postSqlexec(logRow(3), sqlCallback());  // no callback
  int count = -1;
  db.wrap()->sendSqlexec(QVSqlStatement(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = ?"),
                                        {QStringLiteral("batch")}),
                         [&](QSqlQuery* q, bool ok) {
                           order.push_back(3);
                           if (q && ok && q->next()) count = q->value(0).toInt();
                         });
  // The blocking call returned after its callback: the caller's variables
  // hold what the database thread wrote.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(count, 2);
  EXPECT_NE(jobThread, QThread::currentThread());

  // An empty statement runs nothing and answers with the query and true.
  bool answered = false;
  db.wrap()->sendSqlexec([&](QSqlQuery* q, bool ok) { answered = q && ok; });
  EXPECT_TRUE(answered);
  db.stop();
  EXPECT_EQ(countRows(db.path(), "batch"), 2);
}

TEST(DataBaseThread, BatchIsWrittenWholeByTheNextTick) {
  TestDatabase db;
  QVector<QVSqlStatement> rows = logRows(1000, QStringLiteral("storm"));
  // A failing statement in the middle is logged and skipped; the rest of
  // the batch is still written.
  rows.insert(500, QVSqlStatement(QStringLiteral("INSERT INTO TSystemLog(NoSuchColumn) VALUES(?)"), {1}));
  db.wrap()->postlogSqlexec(rows);
  // Written whole, by a tick or at once for its size.
  int seen = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        db.wrap()->sendSqlexec(
            QVSqlStatement(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = 'storm'")),
            [&](QSqlQuery* q, bool ok) { seen = (q && ok && q->next()) ? q->value(0).toInt() : -1; });
        return seen != 0;
      },
      5000));
  // The whole batch went in one tick: never a part of it.
  EXPECT_EQ(seen, 1000);
  EXPECT_EQ(countRows(db.path(), "storm"), 1000);
}

TEST(DataBaseThread, LargeBatchIsWrittenWithoutWaitingForTheTick) {
  TestDatabase db;
  // A batch of the early size is written before the next queued call runs.
  db.wrap()->postlogSqlexec(logRows(DataBaseWork::kEarlyBatchStatements, QStringLiteral("early")));
  int seen = -1;
  db.wrap()->sendSqlexec(QVSqlStatement(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = 'early'")),
                         [&](QSqlQuery* q, bool ok) { seen = (q && ok && q->next()) ? q->value(0).toInt() : -1; });
  EXPECT_EQ(seen, DataBaseWork::kEarlyBatchStatements);
}

// The batch waiting for the database thread is bounded: what comes beyond
// the limit is dropped, counted and reported once; what was taken is all
// written, the stop's flush included.
TEST(DataBaseThread, BatchQueueIsBoundedWithACountedDrop) {
  TestDatabase db;
  EXPECT_EQ(db.wrap()->logQueueLimit(), DataBaseWrap::kDefaultLogQueueLimit);
  db.wrap()->setLogQueueLimit(100);
  QtLogCapture log;
  {
    HeldDatabaseThread held(db.wrap());
    ASSERT_TRUE(held.waitHeld());
    db.wrap()->postlogSqlexec(logRows(60, QStringLiteral("bounded")));
    db.wrap()->postlogSqlexec(logRows(60, QStringLiteral("bounded")));
    db.wrap()->postlogSqlexec(logRows(5, QStringLiteral("bounded")));  // no room at all
    EXPECT_EQ(db.wrap()->pendingLogStatements(), 100);
  }
  db.stop();
  EXPECT_EQ(db.wrap()->pendingLogStatements(), 0);
  EXPECT_EQ(countRows(db.path(), "bounded"), 100);
  EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("log queue full: 25 log statements dropped")), 1)
      << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(DataBaseThread, StopWithFlushWritesEverythingThenPostsOneEvent) {
  TestDatabase db;
  DbEventRecorder receiver;
  db.wrap()->postlogSqlexec(logRows(150, QStringLiteral("flush")));
  db.wrap()->stopWaitSql(&receiver);
  ASSERT_TRUE(waitUntil([&] { return receiver.plainEvents == 1; }));
  EXPECT_EQ(receiver.lastPlainType, int(EVT_DB_STOPPED));
  EXPECT_FALSE(db.wrap()->isDataThreadWork());  // the event follows the end of the thread
  EXPECT_EQ(countRows(db.path(), "flush"), 150);
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.plainEvents, 1);

  // Asking again still gets its answer.
  DbEventRecorder late;
  db.wrap()->stopWaitSql(&late);
  ASSERT_TRUE(waitUntil([&] { return late.plainEvents == 1; }));

  // Afterwards nothing waits forever: work is answered with failure at once.
  bool called = false, okFlag = true;
  db.wrap()->sendSqlexec(logRow(1, QStringLiteral("late")), [&](QSqlQuery* q, bool ok) {
    called = true;
    okFlag = q || ok;
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(okFlag);
  called = false;
  db.wrap()->postSqlexec([&](QSqlQuery*, bool ok) { called = !ok; });
  EXPECT_TRUE(called);
  EXPECT_EQ(countRows(db.path(), "late"), 0);
}

TEST(DataBaseThread, StopWithFlushWithoutReceiverEndsTheThread) {
  TestDatabase db;
  db.wrap()->postlogSqlexec(logRows(10, QStringLiteral("quiet")));
  db.wrap()->stopWaitSql(nullptr);
  ASSERT_TRUE(waitUntil([&] { return !db.wrap()->isDataThreadWork(); }));
  EXPECT_EQ(countRows(db.path(), "quiet"), 10);
}

TEST(DataBaseThread, StopWithoutFlushDropsOnlyTheBatch) {
  TestDatabase db;
  db.wrap()->postlogSqlexec(logRows(150, QStringLiteral("dropped")));
  bool queuedRan = false;
  db.wrap()->postSqlexec(logRow(1, QStringLiteral("queued")), [&](QSqlQuery*, bool ok) { queuedRan = ok; });
  db.wrap()->stopSqlnoWait();
  EXPECT_FALSE(db.wrap()->isDataThreadWork());
  EXPECT_TRUE(queuedRan);
  EXPECT_EQ(countRows(db.path(), "dropped"), 0);
  EXPECT_EQ(countRows(db.path(), "queued"), 1);
  db.wrap()->stopSqlnoWait();  // nothing left to stop
}

TEST(DataBaseThread, DestroyingTheWrapWritesThePendingBatch) {
  TestDatabase db;
  const QString path = db.path();
  {
    DataBaseWrap wrap(path);
    wrap.postlogSqlexec(logRows(25, QStringLiteral("atexit")));
  }
  EXPECT_EQ(countRows(path, "atexit"), 25);
}

TEST(DataBaseThread, UnopenedDatabaseAnswersEveryCallWithFailure) {
  TempDir dir;
  DataBaseWrap wrap(QString::fromStdString(dir.file("missing.db")));
  int sendAnswers = 0;
  wrap.sendSqlexec(logRow(1), [&](QSqlQuery* q, bool ok) { sendAnswers += (!q && !ok) ? 1 : 100; });
  EXPECT_EQ(sendAnswers, 1);
  std::atomic<int> postAnswers{0};
  wrap.postSqlexec(logRow(2), [&](QSqlQuery* q, bool ok) { postAnswers += (!q && !ok) ? 1 : 100; });
  std::atomic<bool> jobSawConnection{true};
  wrap.postSqlexec([&](QSqlQuery*, bool) { jobSawConnection = qvDataBase().isOpen(); });
  wrap.postlogSqlexec(logRows(5, QStringLiteral("nowhere")));
  wrap.stopSqlnoWait();
  EXPECT_EQ(postAnswers.load(), 1);
  EXPECT_FALSE(jobSawConnection.load());
  // No empty database was made in its place.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("missing.db"))));
}

TEST(DataBaseThread, BlockingCallFromTheDatabaseThreadIsRefusedNotDeadlocked) {
  TestDatabase db;
  bool inner = true;
  DataBaseWrap* wrap = db.wrap();
  wrap->sendSqlexec([&](QSqlQuery*, bool) {
    wrap->sendSqlexec(logRow(1), [&](QSqlQuery* q, bool ok) { inner = q || ok; });
  });
  EXPECT_FALSE(inner);
}

TEST(DataBaseThread, HandlesOfOneThreadShareTheConnectionAndItsTransaction) {
  TestDatabase db;
  bool committed = false;
  bool separateQuery = false;
  db.wrap()->sendSqlexec([&](QSqlQuery*, bool) {
    qvDataBase opener;
    ASSERT_TRUE(opener.beginTransaction());
    qvDataBase::registered()->execSql(logRow(1, QStringLiteral("shared")));
    qvDataBase closer;
    // "END" on another handle commits only because the transaction is the
    // same (a separate connection would have none to end).
    committed = closer.endTransaction();
    separateQuery = &closer.query() != &qvDataBase::registered()->query();
  });
  EXPECT_TRUE(committed);
  EXPECT_TRUE(separateQuery);
  db.stop();
  EXPECT_EQ(countRows(db.path(), "shared"), 1);
}

TEST(DataBaseThread, NameLookupTakesOnlyTableNames) {
  TestDatabase db;
  QString name, hostile;
  db.wrap()->sendSqlexec(QVSqlStatement(QStringLiteral("INSERT INTO TGroup(Name, parentID) VALUES(?, 0)"),
                                        {QStringLiteral("lobby")}),
                         sqlCallback());
  db.wrap()->sendSqlexec([&](QSqlQuery*, bool) {
    qvDataBase handle;
    // Row 1 is the shipped top group; the new one comes after it.
    name = handle.getNameByID(QStringLiteral("TGroup"), 2);
    hostile = handle.getNameByID(QStringLiteral("TGroup\" WHERE 1; DROP TABLE TUser; --"), 2);
  });
  EXPECT_EQ(name, QStringLiteral("lobby"));
  EXPECT_TRUE(hostile.isEmpty());
  db.stop();
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'TUser'")),
            QStringLiteral("1"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// Everything the database layer logs, while a test runs.
QStringList g_logLines;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) { g_logLines << text; }

TEST(DataBaseThread, FailureLinesNeverCarryTheValues) {
  TestDatabase db;
  g_logLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureLog);
  const QString secret = QStringLiteral("Secret-Pw-4711");
  bool ok = true;
  db.wrap()->sendSqlexec(
      QVSqlStatement(QStringLiteral("INSERT INTO TDevice(Name, Password, NoSuchColumn) VALUES(?, ?, ?)"),
                     {QStringLiteral("cam"), secret, 1}),
      [&](QSqlQuery*, bool success) { ok = success; });
  db.wrap()->sendSqlexec(QVSqlStatement(QStringLiteral("INSERT INTO TUser(ID, Password) VALUES(?, ?)"), {1, secret}),
                         sqlCallback());
  db.wrap()->sendSqlexec(QVSqlStatement(QStringLiteral("INSERT INTO TUser(ID, Password) VALUES(?, ?)"), {1, secret}),
                         [&](QSqlQuery*, bool success) { ok = ok || success; });  // a duplicate key
  qInstallMessageHandler(previous);
  EXPECT_FALSE(ok);
  ASSERT_GE(g_logLines.size(), 2);
  for (const QString& line : g_logLines) {
    SCOPED_TRACE(line.toStdString());
    EXPECT_FALSE(line.contains(secret));
  }
  EXPECT_TRUE(g_logLines.filter(QStringLiteral("sql errno:")).size() >= 2);
}

// The process-wide instance opens the file beside the settings file.
TEST(DataBaseThread, ProcessWideInstanceUsesTheSettingsFile) {
  const QString dbPath = qvDataBase::databasePathFor(QVAppSettings::instance()->fileName());
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), dbPath));
  QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
  DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(DataBaseWrap::getDbWrap(), wrap);
  wrap->sendSqlexec(logRow(1, QStringLiteral("global")), sqlCallback());
  wrap->stopWaitSql(nullptr);
  ASSERT_TRUE(waitUntil([&] { return !wrap->isDataThreadWork(); }));
  EXPECT_EQ(countRows(dbPath, "global"), 1);
}

}  // namespace
}  // namespace qvtest
