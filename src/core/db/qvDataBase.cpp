/*
 * Keeps one open SQLite connection per thread that uses it and runs statements there. The default
 * constructor looks up the thread's registered handle, opens one through openRegistered() if there
 * is none, and copies it, so transactions are shared between the handles of a thread. The path is
 * read only while opening: setThreadDatabasePath() has no effect on a thread that already has its
 * connection.
 */
#include "core/db/qvDataBase.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QThreadStorage>

#include "core/CoreLog.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"

namespace {

QThreadStorage<qvDataBase*>& connectionRegistry() {
  static QThreadStorage<qvDataBase*> handles;
  return handles;
}

thread_local QString t_databasePath;
// The last opening failure reported on this thread: a thread that retries
// (every statement, every tick) says it once.
thread_local QString t_reportedFailure;

void reportOpenFailure(const QString& what) {
  if (what == t_reportedFailure) return;
  t_reportedFailure = what;
  qCWarning(lcDatabase).noquote() << what;
}

const char kBegin[] = "BEGIN IMMEDIATE";
const char kEnd[] = "END";
const char kRollback[] = "ROLLBACK";
const char kForeignKeys[] = "PRAGMA foreign_keys = ON";
const char kNameById[] = "SELECT Name FROM \"%1\" WHERE ID = ?";

// A text is a text even when it was never set: a null QString is stored as
// an empty text, never as NULL (only an invalid QVariant means NULL).
QVariant boundValue(const QVariant& value) {
  if (value.userType() == QMetaType::QString && value.toString().isNull()) return QVariant(QStringLiteral(""));
  return value;
}

QString databasePathForThread() {
  if (!t_databasePath.isEmpty()) return t_databasePath;
  // Without a configured settings path the settings object is not asked for; an empty result
  // leaves the handle closed.
  const QString* configured = GlobalArg::settingConfigPath();
  if (!configured || configured->isEmpty()) return QString();
  QVAppSettings* settings = QVAppSettings::instance();
  const QString ini = settings ? settings->fileName() : QString();
  return ini.isEmpty() ? QString() : qvDataBase::databasePathFor(ini);
}

}  // namespace

QString qvDataBase::databasePathFor(const QString& settingsPath) {
  static const QString ini = QStringLiteral(".ini");
  // "a/view.ini" gives "a/view.db"; the match is case-sensitive, so "a/view.INI" gives
  // "a/view.INI.db".
  if (!settingsPath.endsWith(ini)) return settingsPath + QStringLiteral(".db");
  return settingsPath.left(settingsPath.size() - ini.size()) + QStringLiteral(".db");
}

void qvDataBase::setThreadDatabasePath(const QString& path) { t_databasePath = path; }

qvDataBase* qvDataBase::registered() {
  return connectionRegistry().hasLocalData() ? connectionRegistry().localData() : nullptr;
}

// Made from the driver name instead of through addDatabase(), so the connection is not among Qt's
// named ones and lasts as long as a copy refers to it. Each early return leaves it closed, which
// openRegistered() checks.
qvDataBase::qvDataBase(OpenTag) : QSqlDatabase(QStringLiteral("QSQLITE")) {
  const QString path = databasePathForThread();
  if (path.isEmpty()) return;
  // The database file is put in place at start-up (the shipped default.db
  // or a backup); a missing file is not silently replaced by an empty one.
  if (!QFileInfo::exists(path)) {
    reportOpenFailure(QStringLiteral("database file missing: ") + path);
    return;
  }
  setDatabaseName(path);
  if (!open()) {
    reportOpenFailure(QStringLiteral("database open failed: ") + path + QStringLiteral(": ") + lastError().text());
    return;
  }
  // A success forgets the last reported failure, so the same one would be logged again if it came
  // back.
  t_reportedFailure.clear();
  qCDebug(lcDatabase) << "qvDataBase" << 28 << "open data suc:" << path;
  m_query = QSqlQuery(*this);
  // SQLite keeps this setting per connection and not in the file, so each opening sets it.
  m_query.exec(QString::fromLatin1(kForeignKeys));
}

qvDataBase* qvDataBase::openRegistered() {
  auto* handle = new qvDataBase(OpenTag{});
  if (!handle->isOpen()) {
    delete handle;
    return nullptr;
  }
  // Only an open handle is registered, so after a failure the next handle made on the thread tries
  // again.
  connectionRegistry().setLocalData(handle);
  return handle;
}

qvDataBase::qvDataBase() {
  qvDataBase* shared = registered();
  if (!shared) shared = openRegistered();
  if (shared) *this = *shared;
}

qvDataBase::~qvDataBase() = default;

// The rows stay readable through query() until the next statement on this handle.
bool qvDataBase::execSql(const QVSqlStatement& statement) {
  bool ok = false;
  try {
    ok = m_query.prepare(statement.sql);
    if (ok) {
      for (int i = 0; i < statement.values.size(); ++i) m_query.bindValue(i, boundValue(statement.values.at(i)));
      ok = m_query.exec();
    }
  } catch (...) {
    qCWarning(lcDatabase) << "sql crash errno" << "sql :" << statement.sql;
    return false;
  }
  // The statement text holds "?" for every value: no value reaches the log.
  if (!ok) qCWarning(lcDatabase) << "sql errno:" << m_query.lastError().text() << "sql :" << statement.sql;
  return ok;
}

void qvDataBase::execSqls() {
  // Taken out before the run, so a failing statement is not kept for a second try.
  const QVector<QVSqlStatement> batch = std::move(m_batch);
  m_batch.clear();
  for (const QVSqlStatement& statement : batch) execSql(statement);
}

int qvDataBase::execBatch(const QVector<QVSqlStatement>& statements) {
  if (!isOpen()) return 0;
  QSqlQuery query(*this);
  QString prepared;
  bool ready = false;
  int succeeded = 0;
  for (const QVSqlStatement& statement : statements) {
    // The texts A, A, B, A are prepared three times; after a failed prepare the same text is tried
    // again.
    if (!ready || statement.sql != prepared) {
      prepared = statement.sql;
      ready = query.prepare(statement.sql);
    }
    bool ok = ready;
    if (ok) {
      for (int i = 0; i < statement.values.size(); ++i) query.bindValue(i, boundValue(statement.values.at(i)));
      ok = query.exec();
    }
    if (ok) {
      ++succeeded;
    } else {
      qCWarning(lcDatabase) << "sql errno:" << query.lastError().text() << "sql :" << statement.sql;
    }
  }
  return succeeded;
}

QString qvDataBase::getNameByID(const QString& table, qint64 id) {
  // A table name cannot be bound like a value and goes into the text itself, so it is checked
  // first; "2x" or an empty name is refused.
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(table).hasMatch()) {
    qCWarning(lcDatabase) << "getNameByID: not a table name";
    return QString();
  }
  if (!isOpen()) return QString();
  QSqlQuery query(*this);
  if (!query.prepare(QString::fromLatin1(kNameById).arg(table))) {
    qCDebug(lcDatabase) << query.lastError().text();
    return QString();
  }
  query.addBindValue(id);
  if (!query.exec()) {
    qCDebug(lcDatabase) << query.lastError().text();
    return QString();
  }
  return query.next() ? query.value(0).toString() : QString();
}

bool qvDataBase::execControl(const char* sql) {
  if (!isOpen()) return false;
  // Replaces the result in m_query, so rows still being read there are lost.
  const bool ok = m_query.exec(QString::fromLatin1(sql));
  if (!ok) qCDebug(lcDatabase) << m_query.lastError().text();
  return ok;
}

// Takes the write lock at once and not at the first write. SQLite does not nest BEGIN, so this
// fails while another handle of the thread has a transaction open.
bool qvDataBase::beginTransaction() { return execControl(kBegin); }

bool qvDataBase::endTransaction() { return execControl(kEnd); }

bool qvDataBase::rollbackTransaction() { return execControl(kRollback); }

QStringList qvDataBase::sqlTexts() { return sqlTextList({kBegin, kEnd, kRollback, kForeignKeys, kNameById}); }
