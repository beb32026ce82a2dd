/*
 * Carries settings and database rows from a backup into the current files. For settings, keys the
 * current file lacks are added, and the language is handled apart. For the database,
 * MergerDatabase() has a working copy made, mergeFiles() opens it beside the read-only backup, and
 * mergeTables() runs MergerTwoTable() for the tables both have, in one transaction. The copy
 * replaces the live file only after the commit and after both connections are closed. A failure on
 * the way leaves the merge undone and, if the caller wanted the backup removed, sets it aside
 * instead.
 */
#include "settings/CMergerCfgAndDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <memory>

#include "settings/QVMergeWorkingCopy.h"
#include "settings/QVSqliteFileSet.h"
#include "settings/SettingsLog.h"
#include "settings/SqlIdentifier.h"

namespace {

const char kListTables[] = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid";
const char kForeignKeysOff[] = "PRAGMA foreign_keys = OFF";
const char kLanguageCurrent[] = "function-customize/LanguageCurrent";
const char kLanguageMask[] = "function-customize/LanguageMask";
// Qt keeps connections by name for the whole process, and adding a name again replaces the earlier
// connection, so two merges must not run at the same time.
const char kBackupConnection[] = "sqlite_connection_back";
const char kCurrentConnection[] = "sqlite_connection";

// Unreadable: a database did not open or list its tables, and no row was written. Failed: the
// merge could not start, finish or commit. MergerDatabase() returns true for the first and false
// for the second.
enum class MergeOutcome { Merged, Unreadable, Failed };

// What the merge needs to know of a column: only when notNull and hasDefault are both set is a
// NULL from the backup left out of the insert.
struct Column {
  QString name;
  bool notNull = false;
  bool hasDefault = false;
};

// A count of 3 gives "?, ?, ?"; 0 gives an empty text, a case insertText() handles before calling
// this.
QString placeholders(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += i ? QLatin1String(", ?") : QLatin1String("?");
  return text;
}

// The statements of a table merge, for a table name already quoted (the
// catalogue of statement texts passes "%1").
QString tableInfoText(const QString& table) { return QStringLiteral("PRAGMA table_info(%1)").arg(table); }

QString selectText(const QString& table, const QStringList& columns) {
  return QStringLiteral("SELECT ") + quoteSqlIdentifiers(columns) + QStringLiteral(" FROM ") + table;
}

// A row whose key the table already holds (such as a top group both files
// have) is left out: the current row stays as it is.
QString insertText(const QString& table, const QStringList& columns) {
  // Reached when each value of a row was left to its default; an empty column list would not be
  // valid SQL.
  if (columns.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
  // The table name is filled in before the column names are joined on, so a "%1" within a column
  // name stays as it is.
  return QStringLiteral("INSERT INTO %1(").arg(table) + quoteSqlIdentifiers(columns) + QStringLiteral(") VALUES(") +
         placeholders(columns.size()) + QStringLiteral(") ON CONFLICT DO NOTHING");
}

// The columns of a table as SQLite declares them, in order; false when the
// query fails or the table has none.
bool readColumns(QSqlQuery& query, const QString& table, QVector<Column>& columns) {
  if (!query.exec(tableInfoText(quoteSqlIdentifier(table)))) return false;
  while (query.next()) {
    columns.push_back({query.value(1).toString(), query.value(3).toInt() != 0, !query.value(4).isNull()});
  }
  query.finish();
  return !columns.isEmpty();
}

// Tables in the order they were made.
bool listTables(QSqlQuery& query, QStringList& tables) {
  if (!query.exec(QLatin1String(kListTables))) return false;
  while (query.next()) tables << query.value(0).toString();
  // next() returns false both at the end and on an error; only lastError() tells them apart, and
  // it is read before finish() resets the query.
  const bool ok = !query.lastError().isValid();
  query.finish();
  return ok;
}

// SQLite's own tables, and tables an earlier version kept aside under a name
// with "old" in it, are never merged.
bool isSkippedTable(const QString& name) {
  return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
         name.contains(QLatin1String("old"), Qt::CaseInsensitive);
}

// Returns the connection unopened: connect options take effect only when set before open(). The
// handle is on the heap so that CloseDbAndDelFile() can destroy it before the name is removed.
std::unique_ptr<QSqlDatabase> makeConnection(const char* name, const QString& file, bool readOnly) {
  auto db = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(name)));
  if (readOnly) db->setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
  db->setDatabaseName(file);
  return db;
}

MergeOutcome mergeTables(QSqlDatabase& current, QSqlQuery& backupQuery, QSqlQuery& currentQuery,
                         const QStringList& backupTables, const QStringList& currentTables) {
  // Rows go in as they are: a row that points to a row of another table
  // keeps its id, as it did in the backup.
  if (!currentQuery.exec(QLatin1String(kForeignKeysOff)) || !current.transaction()) {
    qCWarning(lcMerge) << "cannot start the merge transaction:" << current.lastError().text();
    return MergeOutcome::Failed;
  }
  // With Groups, Cameras and sqlite_sequence in the backup and only Groups and Users in the
  // current database, merged ends at 1 and skipped at 2.
  int merged = 0;
  int skipped = 0;
  for (const QString& table : backupTables) {
    if (isSkippedTable(table) || !currentTables.contains(table)) {
      ++skipped;
      continue;
    }
    if (!CMergerCfgAndDatabase::MergerTwoTable(backupQuery, currentQuery, table)) {
      backupQuery.finish();
      currentQuery.finish();
      current.rollback();
      return MergeOutcome::Failed;
    }
    ++merged;
  }
  // Both statements are reset first, so that none is still active when the transaction ends.
  backupQuery.finish();
  currentQuery.finish();
  if (!current.commit()) {
    qCWarning(lcMerge) << "the merge does not commit:" << current.lastError().text();
    current.rollback();
    return MergeOutcome::Failed;
  }
  qCInfo(lcMerge) << merged << "tables merged," << skipped << "backed-up tables skipped";
  return MergeOutcome::Merged;
}

// Merges the backup into the working copy (never into the live file).
MergeOutcome mergeFiles(const QString& workingCopy, const QString& backupDb) {
  std::unique_ptr<QSqlDatabase> backup = makeConnection(kBackupConnection, backupDb, true);
  std::unique_ptr<QSqlDatabase> current = makeConnection(kCurrentConnection, workingCopy, false);
  // Stays Unreadable unless both files open and both table lists are read.
  MergeOutcome outcome = MergeOutcome::Unreadable;
  if (backup->open() && current->open()) {
    // The queries live in this block so that they are gone before the connections are removed
    // below; Qt warns of a connection still in use otherwise.
    QSqlQuery backupQuery(*backup);
    backupQuery.setForwardOnly(true);
    QSqlQuery currentQuery(*current);
    QStringList backupTables;
    QStringList currentTables;
    if (!listTables(backupQuery, backupTables)) {
      qCWarning(lcMerge) << "the backed-up database cannot be read:" << backupQuery.lastError().text();
    } else if (!listTables(currentQuery, currentTables)) {
      qCWarning(lcMerge) << "the current database cannot be read:" << currentQuery.lastError().text();
    } else {
      outcome = mergeTables(*current, backupQuery, currentQuery, backupTables, currentTables);
    }
  } else {
    qCWarning(lcMerge) << "the databases do not open:" << backup->lastError().text() << current->lastError().text();
  }
  // Closes the working copy before MergerDatabase() puts it in place of the live file. The backup
  // is kept here, since its fate depends on that replacement.
  CMergerCfgAndDatabase::CloseDbAndDelFile(backup, current, backupDb, false);
  return outcome;
}

// A backup that was not merged is kept under another name, for the operator
// to look at, and is not tried again at the next start.
void setBackupAside(const QString& backupDb, bool removeBackup) {
  // Without removeBackup the backup stays under its own name.
  if (!removeBackup) return;
  const QString aside = QVSqliteFileSet::setAside(backupDb, QStringLiteral(".failed"));
  if (aside.isEmpty()) {
    qCWarning(lcMerge) << "cannot rename the backed-up database" << backupDb;
  } else {
    qCWarning(lcMerge) << "the backed-up database was not merged; it is kept as" << aside;
  }
}

}  // namespace

// Returns true on every path, a missing backup included. The inner blocks end the QSettings
// objects before the backup file is removed.
bool CMergerCfgAndDatabase::MergerConfig(const QString& currentIni, const QString& backupIni, bool removeBackup) {
  if (!QFileInfo::exists(backupIni)) return true;
  {
    QSettings current(currentIni, QSettings::IniFormat);
    int added = 0;
    {
      const QSettings backup(backupIni, QSettings::IniFormat);
      const QStringList currentKeys = current.allKeys();
      QStringList backupKeys = backup.allKeys();
      // The backed-up language is taken only when this edition offers it.
      if (backupKeys.contains(QLatin1String(kLanguageCurrent))) {
        // Languages are bits of the mask: a mask of 5 lets 4 through (5 & 4 is 4), while 2 gives 0
        // and is not written here. A missing mask counts as 1.
        const uint mask = current.value(QLatin1String(kLanguageMask), 1).toUInt();
        const uint language = backup.value(QLatin1String(kLanguageCurrent), 1).toUInt();
        if ((mask & language) != 0) current.setValue(QLatin1String(kLanguageCurrent), language);
      }
      // Leaves only the keys the current file lacks: with a=1 here and a=2, b=3 in the backup, a
      // stays 1 and b=3 is added.
      for (const QString& key : currentKeys) backupKeys.removeAll(key);
      for (const QString& key : backupKeys) {
        if (key.isEmpty()) continue;  // a line of a damaged file
        current.setValue(key, backup.value(key));
        ++added;
      }
    }
    // Written out before the backup may be deleted below.
    current.sync();
    qCInfo(lcMerge) << added << "settings keys added from" << backupIni;
  }
  if (removeBackup) QFile::remove(backupIni);
  return true;
}

// Returns true when the merge is done or there was nothing to merge with: no backup, no current
// database, or one that cannot be read. False means that the copy, the merge or the replacement
// failed.
bool CMergerCfgAndDatabase::MergerDatabase(const QString& currentDb, const QString& backupDb, bool removeBackup) {
  if (!QFileInfo::exists(backupDb)) return true;
  qCInfo(lcMerge) << "merging the backed-up database" << backupDb << "into" << currentDb;
  // A link is followed, so that the merged copy replaces the file itself.
  const QString live = QFileInfo(currentDb).canonicalFilePath();
  // canonicalFilePath() is empty for a file that does not exist.
  if (live.isEmpty()) {
    qCWarning(lcMerge) << "there is no current database" << currentDb;
    setBackupAside(backupDb, removeBackup);
    return true;
  }
  QVMergeWorkingCopy copy(live);
  switch (copy.create()) {
    case QVMergeWorkingCopy::Result::LiveUnreadable:
      setBackupAside(backupDb, removeBackup);
      return true;
    case QVMergeWorkingCopy::Result::CopyFailed:
      setBackupAside(backupDb, removeBackup);
      return false;
    case QVMergeWorkingCopy::Result::Made:
      break;
  }
  switch (mergeFiles(copy.path(), backupDb)) {
    case MergeOutcome::Unreadable:
      setBackupAside(backupDb, removeBackup);
      return true;
    case MergeOutcome::Failed:
      setBackupAside(backupDb, removeBackup);
      return false;
    case MergeOutcome::Merged:
      break;
  }
  if (!copy.replaceLive()) {
    setBackupAside(backupDb, removeBackup);
    return false;
  }
  // Deleted last: until the live file is replaced, the backup may hold the only lasting copy of
  // its rows.
  if (removeBackup) QVSqliteFileSet::remove(backupDb);
  qCInfo(lcMerge) << "the backed-up database is merged";
  return true;
}

// Expects the caller to hold a transaction on the current database: a false return can leave some
// rows inserted and both queries active, which mergeTables() finishes and rolls back.
bool CMergerCfgAndDatabase::MergerTwoTable(QSqlQuery& backupQuery, QSqlQuery& currentQuery, const QString& table) {
  QVector<Column> backupColumns;
  QVector<Column> currentColumns;
  if (!readColumns(backupQuery, table, backupColumns) || !readColumns(currentQuery, table, currentColumns)) {
    qCWarning(lcMerge) << "table" << table << "- its columns cannot be read";
    return false;
  }
  // Every backed-up column must be one of the current table's; the current
  // table's own further columns take their defaults.
  QStringList names;
  // Runs parallel to names: targets[i] is the current table's declaration of names[i], and it
  // decides what happens to a NULL.
  QVector<Column> targets;
  for (const Column& column : backupColumns) {
    const auto target = std::find_if(currentColumns.cbegin(), currentColumns.cend(),
                                     [&](const Column& c) { return c.name == column.name; });
    // Fails rather than dropping the column's data, and with it the whole merge.
    if (target == currentColumns.cend()) {
      qCWarning(lcMerge) << "table" << table << "- the backup has a column the current table lacks";
      return false;
    }
    names << column.name;
    targets << *target;
  }
  const QString quotedTable = quoteSqlIdentifier(table);
  // Naming the columns ties value(i) to names[i], even where the two tables order their columns
  // differently.
  if (!backupQuery.exec(selectText(quotedTable, names))) {
    qCWarning(lcMerge) << "table" << table << "- the backup cannot be read:" << backupQuery.lastError().text();
    return false;
  }
  QStringList preparedColumns;
  // The column list alone cannot show this: a first row with no columns left would equal the empty
  // preparedColumns, and exec() would run without a prepared insert.
  bool prepared = false;
  qint64 added = 0;
  qint64 present = 0;
  QStringList rowNames;
  QVariantList rowValues;
  while (backupQuery.next()) {
    rowNames.clear();
    rowValues.clear();
    for (int i = 0; i < names.size(); ++i) {
      const QVariant value = backupQuery.value(i);
      // A column that refuses NULL takes its default instead.
      if (value.isNull() && targets[i].notNull && targets[i].hasDefault) continue;
      rowNames << names[i];
      rowValues << value;
    }
    // Rows differ in their columns when NULLs are left out: with Level NOT NULL DEFAULT 3, (7,
    // NULL) inserts only the ID and gets Level 3. The insert is prepared anew only when the list
    // changes from one row to the next.
    if (!prepared || rowNames != preparedColumns) {
      if (!currentQuery.prepare(insertText(quotedTable, rowNames))) {
        qCWarning(lcMerge) << "table" << table << "- cannot prepare the insert:" << currentQuery.lastError().text();
        return false;
      }
      preparedColumns = rowNames;
      prepared = true;
    }
    for (int i = 0; i < rowValues.size(); ++i) currentQuery.bindValue(i, rowValues[i]);
    // ON CONFLICT DO NOTHING covers only uniqueness; a row that breaks another constraint, such as
    // a CHECK, fails here and ends the merge.
    if (!currentQuery.exec()) {
      qCWarning(lcMerge) << "table" << table << "- a row is refused:" << currentQuery.lastError().text();
      return false;
    }
    // An insert skipped over an existing key succeeds with 0 rows affected, so it counts as
    // present.
    ++(currentQuery.numRowsAffected() > 0 ? added : present);
  }
  // The loop also ends when reading fails; without this check a partly read table would pass as
  // merged.
  if (backupQuery.lastError().isValid()) {
    qCWarning(lcMerge) << "table" << table << "- the backup cannot be read:" << backupQuery.lastError().text();
    return false;
  }
  backupQuery.finish();
  currentQuery.finish();
  if (added + present > 0) {
    qCInfo(lcMerge) << "table" << table << ":" << added << "rows added," << present << "already present";
  }
  return true;
}

// Uses the same builders as the merge, so the list follows any change to them. insertText()
// appears twice, for its forms with and without columns.
QStringList CMergerCfgAndDatabase::sqlTexts() {
  const QString table = QStringLiteral("%1");
  const QStringList columns{QStringLiteral("ID"), QStringLiteral("Name")};
  return QStringList{QLatin1String(kListTables), QLatin1String(kForeignKeysOff), tableInfoText(table),
                     selectText(table, columns), insertText(table, columns), insertText(table, {})} +
         QVMergeWorkingCopy::sqlTexts();
}

// Queries on these connections must be destroyed before the call. Null pointers are skipped, and
// both are null afterwards.
void CMergerCfgAndDatabase::CloseDbAndDelFile(std::unique_ptr<QSqlDatabase>& backupDb,
                                              std::unique_ptr<QSqlDatabase>& currentDb, const QString& backupPath,
                                              bool removeBackup) {
  for (std::unique_ptr<QSqlDatabase>* db : {&backupDb, &currentDb}) {
    if (!*db) continue;
    // Read while the handle exists: removeDatabase() needs the name once the handle is gone.
    const QString name = (*db)->connectionName();
    (*db)->close();
    db->reset();
    QSqlDatabase::removeDatabase(name);
  }
  if (removeBackup) QVSqliteFileSet::remove(backupPath);
}
