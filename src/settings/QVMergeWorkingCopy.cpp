/*
 * Builds a copy of the live database, lets the caller merge into it and then swaps it in with a
 * rename. create() comes first, replaceLive() last, once the caller has committed and closed the
 * copy. Until that swap succeeds, the destructor deletes the copy together with its journal files.
 */
#include "settings/QVMergeWorkingCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "settings/QVSqliteFileSet.h"
#include "settings/SettingsLog.h"

namespace {

// A connection name of its own keeps this short use apart from the application's default
// connection.
const char kSettleConnection[] = "qv_merge_live";
// The first read plays back a hot journal; a file that is no database fails
// on it. Then a write-ahead log, if any, goes into the file itself.
const char kFirstRead[] = "SELECT count(*) FROM sqlite_master";
const char kCheckpoint[] = "PRAGMA wal_checkpoint(TRUNCATE)";

bool fsyncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

QVMergeWorkingCopy::QVMergeWorkingCopy(const QString& liveDb)
    : m_live(liveDb), m_copy(liveDb + QStringLiteral(".merging")) {}

QVMergeWorkingCopy::~QVMergeWorkingCopy() {
  if (!m_replaced) QVSqliteFileSet::remove(m_copy);
}

QVMergeWorkingCopy::Result QVMergeWorkingCopy::create() {
  // The companions go too: an old journal beside a new copy could be played into it.
  if (!QVSqliteFileSet::remove(m_copy)) {
    qCWarning(lcMerge) << "cannot remove the earlier working copy" << m_copy;
    return Result::CopyFailed;
  }
  // Must precede the copy, which takes the main file's bytes only and would miss changes still
  // held in a journal or log.
  if (!settleLive()) return Result::LiveUnreadable;
  if (!copyBytes()) {
    QVSqliteFileSet::remove(m_copy);
    return Result::CopyFailed;
  }
  return Result::Made;
}

bool QVMergeWorkingCopy::settleLive() {
  bool ok = false;
  {
    // The inner block destroys the query and the handle before removeDatabase(), which needs the
    // connection to be out of use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kSettleConnection));
    db.setDatabaseName(m_live);
    if (db.open()) {
      QSqlQuery query(db);
      ok = query.exec(QLatin1String(kFirstRead)) && query.exec(QLatin1String(kCheckpoint));
      if (!ok) qCWarning(lcMerge) << "the current database cannot be read:" << query.lastError().text();
    } else {
      qCWarning(lcMerge) << "the current database does not open:" << db.lastError().text();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QLatin1String(kSettleConnection));
  return ok;
}

bool QVMergeWorkingCopy::copyBytes() {
  QFile from(m_live);
  QFile to(m_copy);
  if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    qCWarning(lcMerge) << "cannot copy the current database to" << m_copy;
    return false;
  }
  QByteArray chunk;
  // read() gives an empty chunk at the end of the file and on an error alike, so the error is
  // checked after the loop.
  while (!(chunk = from.read(1 << 20)).isEmpty()) {
    if (to.write(chunk) != chunk.size()) {
      qCWarning(lcMerge) << "cannot write the working copy:" << to.errorString();
      return false;
    }
  }
  // flush() hands Qt's buffer to the system first; fsync alone would miss bytes still held in it.
  if (from.error() != QFileDevice::NoError || !to.flush() || ::fsync(to.handle()) != 0) {
    qCWarning(lcMerge) << "cannot copy the current database:" << from.errorString() << to.errorString();
    return false;
  }
  to.setPermissions(from.permissions());
  return true;
}

QStringList QVMergeWorkingCopy::sqlTexts() { return {QLatin1String(kFirstRead), QLatin1String(kCheckpoint)}; }

bool QVMergeWorkingCopy::replaceLive() {
  // The contents reach the disk before the rename, or a power cut could leave the live name on an
  // incomplete file.
  if (!fsyncPath(m_copy, O_RDONLY) || ::rename(QFile::encodeName(m_copy).constData(),
                                               QFile::encodeName(m_live).constData()) != 0) {
    qCWarning(lcMerge) << "cannot put the merged database in place of" << m_live;
    return false;
  }
  // Tells the destructor that there is no copy left to remove.
  m_replaced = true;
  // The rename itself is only durable once the folder is.
  fsyncPath(QFileInfo(m_live).absolutePath(), O_RDONLY | O_DIRECTORY);
  return true;
}
