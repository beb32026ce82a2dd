// A process killed (SIGKILL) while its database thread is in the middle of a
// batch leaves a database that passes sqlite3's integrity check and holds
// whole transactions only: the batch before is all there, the interrupted
// one not at all.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/BuildPaths.h"

namespace {

TEST(DatabaseCrash, KillDuringABatchKeepsWholeTransactionsOnly) {
  constexpr int kFirst = 500;
  constexpr int kStorm = 200000;
  qvtest::TempDir dir;
  const QString db = QString::fromStdString(dir.file("client.db"));
  const QString journal = db + QStringLiteral("-journal");
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), db));
  QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);

  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QString::fromUtf8(qvtest::BuildPath("QV_DBSTORM")),
              {db, QString::number(kFirst), QString::number(kStorm)});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  while (!out.contains("committed")) {
    ASSERT_TRUE(child.waitForReadyRead(30000)) << "no first batch";
    out += child.readAllStandardOutput();
  }
  // The storm's transaction has begun writing once its rollback journal
  // exists (the first batch's journal was gone before "committed").
  bool writing = false;
  for (int polls = 0; polls < 30000 && !writing; ++polls) {
    writing = QFileInfo::exists(journal);
    if (!writing) QThread::usleep(1000);
  }
  ASSERT_TRUE(writing) << "the storm batch never started";
  child.kill();  // SIGKILL
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  const bool hotJournal = QFileInfo::exists(journal);

  // sqlite3 rolls a hot journal back when it opens the file.
  EXPECT_EQ(qvtest::sqlite3Value(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  EXPECT_EQ(qvtest::sqlite3Value(db, QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = 'first'")).toInt(),
            kFirst);
  const int stormRows =
      qvtest::sqlite3Value(db, QStringLiteral("SELECT count(*) FROM TSystemLog WHERE Comment = 'storm'")).toInt();
  EXPECT_TRUE(stormRows == 0 || stormRows == kStorm) << stormRows;
  // Killed inside the transaction (the usual case): none of it stayed.
  if (hotJournal) {
    EXPECT_EQ(stormRows, 0);
  }
  // And it takes new rows.
  EXPECT_EQ(qvtest::sqlite3Value(db, QStringLiteral("INSERT INTO TSystemLog(Comment) VALUES('after'); "
                                                    "SELECT count(*) FROM TSystemLog WHERE Comment = 'after'")),
            QStringLiteral("1"));
}

}  // namespace
