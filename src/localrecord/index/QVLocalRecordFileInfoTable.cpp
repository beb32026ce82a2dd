/*
 * Keeps the record-file index in one SQLite table per day and writes, reads, searches and prunes
 * it through m_db. Callbacks given to sendSqlexec fill the caller's locals by reference, so they
 * have to finish before that call returns. Callbacks given to postSqlexec capture copies instead
 * and answer with an event posted to the receiver. Table names cannot be bound as SQL parameters
 * and are put into the text, which is why names are checked first; IDs, paths and times are bound.
 */
#include "localrecord/index/QVLocalRecordFileInfoTable.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "core/services/Model_ServiceLocator.h"
#include "events/EventTypes.h"
#include "localrecord/index/QVLocalRecordSearchEvent.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "localrecord/plans/LocalRecordLog.h"

namespace {

// "%1" is a checked day table's name.
const char kCreateDayTable[] =
    "CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, "
    "filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER)";
const char kInsertRow[] =
    "INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";
const char kUpdateTimes[] = "UPDATE %1 SET StartTime = ?, EndTime = ? WHERE ID = ?";
// The mark is written only while EndTime is empty, so a real end time stored earlier survives.
// kRowsWithoutTimes then leaves the marked row out of later searches.
const char kMarkUnreadable[] = "UPDATE %1 SET EndTime = ? WHERE ID = ? AND (EndTime IS NULL OR EndTime = '')";
const char kTableExists[] = "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?";
const char kDeleteRows[] = "DELETE FROM %1 WHERE ID IN (%2)";
const char kDeleteUndated[] = "DELETE FROM TLocalRecordFileInfo";
const char kSelectRows[] =
    "SELECT ID, GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory FROM %1 ORDER BY SaveTime ASC";
const char kSelectRow[] =
    "SELECT ID, GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory FROM %1 WHERE ID = ?";
// An underscore is a wildcard in LIKE, so it is escaped to match itself. The undated
// TLocalRecordFileInfo table has no underscore suffix and therefore stays out of the list.
const char kListDayTables[] =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'TLocalRecordFileInfo!_%' ESCAPE '!' "
    "ORDER BY name ASC";
const char kDropTable[] = "DROP TABLE %1";
const char kChannelHasFiles[] = "SELECT 1 FROM %1 WHERE ChannelId = ? LIMIT 1";
const char kChannelRows[] =
    "SELECT ID, GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory FROM %1 WHERE ChannelId = ? "
    "ORDER BY SaveTime ASC";
// IFNULL is needed because NULL <> ? yields NULL, which would drop the very rows that have no end
// time. SaveTime is text and compares character by character, so the test relies on timeText
// writing times that sort in time order.
const char kRowsWithoutTimes[] =
    "SELECT ID, GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory FROM %1 "
    "WHERE (StartTime IS NULL OR StartTime = '' OR EndTime IS NULL OR EndTime = '') "
    "AND IFNULL(EndTime, '') <> ? AND SaveTime < ? ORDER BY ID ASC";

QString recIndexSql(const char* text, const QString& table) { return QString::fromLatin1(text).arg(table); }

// Columns are read by position, so the SELECT texts that feed this function must keep the same
// column order.
QVLocalRecordFileInfo readIndexRow(const QSqlQuery& query, const QString& table) {
  QVLocalRecordFileInfo row;
  row.ID = query.value(0).toULongLong();
  row.GroupDevId = query.value(1).toULongLong();
  row.ChannelId = query.value(2).toULongLong();
  row.filePath = query.value(3).toString();
  row.SaveTime = QVRecordIndexNames::readTime(query.value(4).toString());
  row.StartTime = QVRecordIndexNames::readTime(query.value(5).toString());
  row.EndTime = QVRecordIndexNames::readTime(query.value(6).toString());
  row.Factory = query.value(7).toInt();
  row.timesKnown = row.StartTime.isValid() && row.EndTime.isValid();
  row.tableName = table;
  return row;
}

// Every day table on the calling database thread, oldest first; names that
// are no day tables are passed over.
QStringList listDayTables(qvDataBase& db) {
  // The names are collected in full before returning, because callers go on to run further
  // statements through the same db.query().
  QStringList tables;
  if (!db.execSql(QString::fromLatin1(kListDayTables))) return tables;
  QSqlQuery& query = db.query();
  while (query.next()) {
    const QString name = QVRecordIndexNames::checkedTable(query.value(0).toString());
    if (!name.isEmpty()) tables << name;
  }
  return tables;
}

bool tableExistsOn(qvDataBase& db, const QString& table) {
  return db.execSql(QVSqlStatement(QString::fromLatin1(kTableExists), {table})) && db.query().next();
}

QList<QVLocalRecordFileInfo> readTable(qvDataBase& db, const QString& table) {
  QList<QVLocalRecordFileInfo> rows;
  // A day without a table gives an empty list, the same as a read that fails.
  if (!tableExistsOn(db, table) || !db.execSql(recIndexSql(kSelectRows, table))) return rows;
  QSqlQuery& query = db.query();
  while (query.next()) rows << readIndexRow(query, table);
  return rows;
}

// Runs the statement for each entry; how many changed a row.
int writeEach(qvDataBase& db, const QList<RecFileInfo>& entries,
              const std::function<QVSqlStatement(const RecFileInfo&)>& statementOf) {
  int written = 0;
  for (const RecFileInfo& entry : entries) {
    const QString table = QVRecordIndexNames::checkedTable(entry.tableName);
    if (table.isEmpty()) {
      qCWarning(lcLocalRecord).noquote() << "record index: no day table" << entry.tableName << "for row" << entry.ID;
      continue;
    }
    const QVSqlStatement statement = statementOf(entry);
    qCDebug(lcLocalRecord).noquote() << "save file:" << statement.sql << entry.ID;
    // An UPDATE whose row is gone still succeeds but affects no row, so the affected count decides
    // whether the entry is counted.
    if (db.execSql(statement) && db.query().numRowsAffected() > 0) ++written;
  }
  return written;
}

// The same inside one transaction.
int writeEachInTransaction(qvDataBase& db, const QList<RecFileInfo>& entries,
                           const std::function<QVSqlStatement(const RecFileInfo&)>& statementOf) {
  // When no transaction can be opened the writes still run, one by one. An entry that fails does
  // not undo the others: the transaction is ended whatever the count.
  const bool open = db.beginTransaction();
  const int written = writeEach(db, entries, statementOf);
  if (open) db.endTransaction();
  return written;
}

QVSqlStatement timesUpdate(const RecFileInfo& entry) {
  return QVSqlStatement(recIndexSql(kUpdateTimes, entry.tableName),
                        {QVRecordIndexNames::timeText(entry.StartTime), QVRecordIndexNames::timeText(entry.EndTime),
                         sqlId(entry.ID)});
}

}  // namespace

// Without a given database the shared wrapper is used. That can be null too, so the methods test
// m_db before they use it.
QVLocalRecordFileInfoTable::QVLocalRecordFileInfoTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QString QVLocalRecordFileInfoTable::getTableName(const QString& path) { return QVRecordIndexNames::tableOfPath(path); }

namespace {

// Inserts the row into its checked day table on the calling database
// thread; the new row's ID, 0 when it failed.
quint64 insertRowOn(qvDataBase& db, const QVLocalRecordFileInfo& values, const QString& table) {
  // Made every time: the table may have been dropped since the last insert.
  if (!db.execSql(recIndexSql(kCreateDayTable, table))) return 0;
  // The values follow the column list of kInsertRow; a change to one needs the same change in the
  // other.
  const QVSqlStatement insert(
      recIndexSql(kInsertRow, table),
      {sqlId(values.GroupDevId), sqlId(values.ChannelId), values.filePath, QVRecordIndexNames::timeText(values.SaveTime),
       QVRecordIndexNames::timeText(values.StartTime), QVRecordIndexNames::timeText(values.EndTime), values.Factory});
  // AUTOINCREMENT IDs start at 1, which leaves 0 free to mean failure.
  return db.execSql(insert) ? db.query().lastInsertId().toULongLong() : 0;
}

QString tableForInsert(const QVLocalRecordFileInfo& row) {
  const QString table = QVRecordIndexNames::tableOfPath(row.filePath);
  if (table.isEmpty())
    qCWarning(lcLocalRecord).noquote() << "record index: the folder of" << row.filePath << "is no day; not indexed";
  return table;
}

}  // namespace

// The caller's row is changed only on success, when it gets the ID and table name that later
// updates need to find it. A refused callback leaves id at 0 and so counts as a failed insert.
bool QVLocalRecordFileInfoTable::addRecordFile(QVLocalRecordFileInfo& row) {
  const QString table = tableForInsert(row);
  if (table.isEmpty() || !m_db) return false;
  quint64 id = 0;
  const QVLocalRecordFileInfo values = row;
  m_db->sendSqlexec([&id, &values, &table](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    id = insertRowOn(db, values, table);
  });
  if (id == 0) return false;
  row.ID = id;
  row.tableName = table;
  return true;
}

// Saves the closed file's times and inserts the next file in one trip to the database and one
// transaction. The two may belong to different day tables, as when recording passes midnight. The
// result speaks for the insert alone: if the next file's folder is no day, the closed file's times
// are still written and false comes back.
bool QVLocalRecordFileInfoTable::switchRecordFile(const RecFileInfo& closed, QVLocalRecordFileInfo& next) {
  const QString table = tableForInsert(next);
  if (!m_db) return false;
  quint64 id = 0;
  const QVLocalRecordFileInfo values = next;
  m_db->sendSqlexec([&id, &values, &table, &closed](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    // An ID of 0 means that the closed file never got a row, so there are no times to write.
    const QList<RecFileInfo> times = closed.ID != 0 ? QList<RecFileInfo>{closed} : QList<RecFileInfo>();
    const bool open = db.beginTransaction();
    writeEach(db, times, timesUpdate);
    if (!table.isEmpty()) id = insertRowOn(db, values, table);
    if (open) db.endTransaction();
  });
  if (id == 0) return false;
  next.ID = id;
  next.tableName = table;
  return true;
}

bool QVLocalRecordFileInfoTable::updateRecordFile(const RecFileInfo& times) {
  // True only when a row really changed; an unknown table or a missing row gives a count of 0.
  return updateRecordFile(QList<RecFileInfo>{times}) == 1;
}

int QVLocalRecordFileInfoTable::updateRecordFile(const QList<RecFileInfo>& times) {
  if (!m_db) return 0;
  int written = 0;
  m_db->sendSqlexec([&written, &times](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    written = writeEachInTransaction(db, times, timesUpdate);
  });
  return written;
}

// Returns the rows newly marked. Rows that already have an end time, or the mark, are not touched
// by the statement and not counted.
int QVLocalRecordFileInfoTable::markUnreadable(const QList<RecFileInfo>& rows) {
  if (!m_db || rows.isEmpty()) return 0;
  int marked = 0;
  m_db->sendSqlexec([&marked, &rows](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    marked = writeEachInTransaction(db, rows, [](const RecFileInfo& entry) {
      return QVSqlStatement(recIndexSql(kMarkUnreadable, entry.tableName),
                            {QVRecordIndexNames::unreadableMark(), sqlId(entry.ID)});
    });
  });
  return marked;
}

bool QVLocalRecordFileInfoTable::delRecordFile(const QVLocalRecordFileInfo& row) {
  // The table is worked out from the file's path, not taken from row.tableName, so a row whose
  // folder is no day cannot be deleted this way.
  return delRecordFileByID(getTableName(row.filePath), {row.ID});
}

bool QVLocalRecordFileInfoTable::isExistingForTableName(const QString& table) {
  if (!m_db || table.isEmpty()) return false;
  bool exists = false;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kTableExists), {table}),
                    [&exists](QSqlQuery* query, bool ok) { exists = ok && query && query->next(); });
  return exists;
}

// Builds one placeholder per ID, so {4, 9} becomes "ID IN (?,?)". An empty list is turned away
// before any SQL runs. True means that the statement ran, not that each ID had a row.
bool QVLocalRecordFileInfoTable::delRecordFileByID(const QString& table, const QList<quint64>& ids) {
  const QString checked = QVRecordIndexNames::checkedTable(table);
  if (checked.isEmpty() || ids.isEmpty() || !isExistingForTableName(checked)) return false;
  QStringList marks;
  QVariantList values;
  for (quint64 id : ids) {
    marks << QStringLiteral("?");
    values << sqlId(id);
  }
  bool deleted = false;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteRows).arg(checked, marks.join(QLatin1Char(','))), values),
                    [&deleted](QSqlQuery*, bool ok) { deleted = ok; });
  return deleted;
}

// Empties only the undated table; the day tables and their rows stay as they are.
bool QVLocalRecordFileInfoTable::delAllRecordFiles() {
  if (!m_db) return false;
  bool deleted = false;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteUndated)), [&deleted](QSqlQuery*, bool ok) { deleted = ok; });
  return deleted;
}

QList<QVLocalRecordFileInfo> QVLocalRecordFileInfoTable::getAllRecordFiles(const QDate& day) {
  return getAllRecordFilesEx(QVRecordIndexNames::tableOfDay(day));
}

QList<QVLocalRecordFileInfo> QVLocalRecordFileInfoTable::getAllRecordFilesEx(const QString& table) {
  QList<QVLocalRecordFileInfo> rows;
  const QString checked = QVRecordIndexNames::checkedTable(table);
  if (!m_db || checked.isEmpty()) return rows;
  m_db->sendSqlexec([&rows, &checked](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    rows = readTable(db, checked);
  });
  return rows;
}

// out is written only when the row is found, so the caller's value survives a miss.
bool QVLocalRecordFileInfoTable::getRecordFileByID(const QString& table, quint64 id, QVLocalRecordFileInfo& out) {
  const QString checked = QVRecordIndexNames::checkedTable(table);
  if (!m_db || checked.isEmpty()) return false;
  bool found = false;
  m_db->sendSqlexec(QVSqlStatement(recIndexSql(kSelectRow, checked), {sqlId(id)}),
                    [&found, &out, &checked](QSqlQuery* query, bool ok) {
                      if (!ok || !query || !query->next()) return;
                      out = readIndexRow(*query, checked);
                      found = true;
                    });
  return found;
}

QStringList QVLocalRecordFileInfoTable::dayTables() {
  QStringList tables;
  if (!m_db) return tables;
  m_db->sendSqlexec([&tables](QSqlQuery*, bool accepted) {
    if (!accepted) return;
    qvDataBase db;
    tables = listDayTables(db);
  });
  return tables;
}

// Gives a single name, not a list: the oldest day table for ascending order, the newest otherwise,
// and an empty string when there is none. It depends on listDayTables returning the names in
// ascending order.
QString QVLocalRecordFileInfoTable::getTableNameList(Qt::SortOrder order) {
  const QStringList tables = dayTables();
  if (tables.isEmpty()) return {};
  return order == Qt::AscendingOrder ? tables.first() : tables.last();
}

// A table is outdated once its day plus the days to keep has been reached: with 7 days, the table
// of 1 March is outdated from 8 March on, not yet on 7 March. Zero or fewer days means that
// nothing gets outdated. With a positive number, a name that holds no valid day counts as
// outdated. day is filled in even when the answer is false, except for an empty name.
bool QVLocalRecordFileInfoTable::bOutdateTable(QDate& day, const QString& table, int days, const QDate& today) {
  if (table.isEmpty()) return false;
  day = QVRecordIndexNames::dayOfTable(table);
  if (days <= 0) return false;
  if (!day.isValid()) return true;
  return day.addDays(days) <= today;
}

// The oldest table's name is returned whether it is outdated or not; its rows are added to out
// only when it is. Nothing is deleted here.
QString QVLocalRecordFileInfoTable::getOldestRecordFile(QList<QVLocalRecordFileInfo>& out, int days) {
  const QString oldest = getTableNameList(Qt::AscendingOrder);
  QDate day;
  if (!oldest.isEmpty() && bOutdateTable(day, oldest, days)) out << getAllRecordFilesEx(oldest);
  return oldest;
}

bool QVLocalRecordFileInfoTable::delTableByName(const QString& table) {
  const QString checked = QVRecordIndexNames::checkedTable(table);
  if (!m_db || checked.isEmpty()) return false;
  bool dropped = false;
  m_db->sendSqlexec(QVSqlStatement(recIndexSql(kDropTable, checked)), [&dropped](QSqlQuery*, bool ok) { dropped = ok; });
  return dropped;
}

// Sets bit (day of month - 1) for each day in the inclusive range on which the channel has a row:
// files on the 3rd and the 5th give 4 + 16 = 20. The mask knows no month, so the same day of two
// months shares a bit, while the optional list keeps the full dates.
quint64 QVLocalRecordFileInfoTable::getMonRec(qvDataBase& db, quint64 channel, const QStringList& tables,
                                              const QDate& from, const QDate& to, QList<QDate>* days) {
  quint64 mask = 0;
  for (const QString& table : tables) {
    const QDate day = QVRecordIndexNames::dayOfTable(table);
    if (!day.isValid() || day < from || day > to) continue;
    if (!db.execSql(QVSqlStatement(recIndexSql(kChannelHasFiles, table), {sqlId(channel)})) || !db.query().next())
      continue;
    mask |= quint64(1) << (day.day() - 1);
    if (days) *days << day;
  }
  return mask;
}

// The receiver gets one event on each path. A missing database or a refused callback sets ok to
// false, which tells a failed search from a span without recordings.
void QVLocalRecordFileInfoTable::searchRecByMon(quint64 channel, const QDate& from, const QDate& to,
                                                QObject* receiver) {
  if (!m_db) {
    auto* event = new QVLocalRecordSearchEvent(EVT_LOCAL_SPAN_DAYS, channel, 0, receiver);
    event->ok = false;
    qvPostEvent(receiver, event);
    return;
  }
  m_db->postSqlexec([channel, from, to, receiver](QSqlQuery*, bool accepted) {
    QList<QDate> days;
    quint64 mask = 0;
    if (accepted) {
      qvDataBase db;
      mask = getMonRec(db, channel, listDayTables(db), from, to, &days);
    }
    auto* event = new QVLocalRecordSearchEvent(EVT_LOCAL_SPAN_DAYS, channel, mask, receiver);
    event->days = days;
    event->ok = accepted;
    qvPostEvent(receiver, event);
  });
}

void QVLocalRecordFileInfoTable::searchRecByDay(quint64 channel, const QDateTime& from, const QDateTime& to,
                                                QObject* receiver) {
  // Converted and checked before anything is posted, so an invalid span is answered at once and
  // the callback works on its own copies.
  const QDateTime first = QVRecordIndexNames::wallClock(from);
  const QDateTime last = QVRecordIndexNames::wallClock(to);
  if (!m_db || !first.isValid() || !last.isValid()) {
    auto* event = new QVLocalRecordSearchEvent(EVT_LOCAL_DAY_FILES, channel, 0, receiver);
    event->ok = false;
    qvPostEvent(receiver, event);
    return;
  }
  m_db->postSqlexec([channel, first, last, receiver](QSqlQuery*, bool accepted) {
    auto* event = new QVLocalRecordSearchEvent(EVT_LOCAL_DAY_FILES, channel, 0, receiver);
    event->ok = accepted;
    if (accepted) {
      qvDataBase db;
      // The tables of the span's days and one day around them.
      const QDate before = first.date().addDays(-1);
      const QDate after = last.date().addDays(1);
      for (const QString& table : listDayTables(db)) {
        const QDate day = QVRecordIndexNames::dayOfTable(table);
        // Neighbouring days are read because a file from 23:50 to 00:10 has its row in one day's
        // table but belongs to both days; overlaps then decides by the real times.
        if (day < before || day > after) continue;
        const bool spanDay = day >= first.date() && day <= last.date();
        if (!db.execSql(QVSqlStatement(recIndexSql(kChannelRows, table), {sqlId(channel)}))) {
          // One failing table clears ok but does not end the search, so the event can carry the
          // files of the other tables along with ok false.
          event->ok = false;
          continue;
        }
        QSqlQuery& query = db.query();
        while (query.next()) {
          const QVLocalRecordFileInfo row = readIndexRow(query, table);
          // A row without both times cannot be compared with the span, so the day of its table
          // decides; such rows from the neighbouring days are left out.
          const bool shown = row.timesKnown ? row.overlaps(first, last) : spanDay;
          if (shown && QFileInfo::exists(row.filePath)) event->files << row;
        }
      }
    }
    qvPostEvent(receiver, event);
  });
}

void QVLocalRecordFileInfoTable::searchAllNullRecFile(QObject* receiver, const QDateTime& savedBefore, int limit) {
  if (!m_db) {
    auto* event = new QVLocalRecordSearchEvent(EVT_LOCAL_DAY_FILES, 0, 0, receiver);
    event->ok = false;
    qvPostEvent(receiver, event);
    return;
  }
  // Rows saved at or after this time are not asked for, which keeps files opened since then out of
  // the result.
  const QString before = QVRecordIndexNames::timeText(savedBefore);
  m_db->postSqlexec([receiver, before, limit](QSqlQuery*, bool accepted) {
    auto* event = new QVLocalRecordSearchEvent(EVT_LOCAL_DAY_FILES, 0, 0, receiver);
    event->ok = accepted;
    if (accepted) {
      qvDataBase db;
      QStringList tables = listDayTables(db);
      // Newest days come first, so the limit is spent on the latest recordings; within a table the
      // rows still go by rising ID.
      std::reverse(tables.begin(), tables.end());
      for (const QString& table : tables) {
        if (event->files.size() >= limit) break;
        if (!db.execSql(QVSqlStatement(recIndexSql(kRowsWithoutTimes, table),
                                       {QVRecordIndexNames::unreadableMark(), before}))) {
          event->ok = false;
          continue;
        }
        QSqlQuery& query = db.query();
        // The limit holds for each of the two lists on its own, and reading stops as soon as
        // either is full. A limit of 0 gives no rows.
        while (event->files.size() < limit && event->tooShort.size() < limit && query.next()) {
          QVLocalRecordFileInfo row = readIndexRow(query, table);
          const QFileInfo file(row.filePath);
          // A file that is gone may be on a record disk not mounted now: its row is kept as it is.
          if (!file.isFile()) continue;
          if (Model_ServiceLocator::getFileFactoryType(row.filePath) != 0) continue;
          // Files of exactly the minimum size count as too short as well. They travel in their own
          // list, so the receiver can treat them apart from the files in the main one.
          if (file.size() <= kMinimumRepairBytes) {
            event->tooShort << row;
            continue;
          }
          event->files << row;
        }
      }
    }
    qvPostEvent(receiver, event);
  });
}

// Lists the statements with their %1 and %2 places still unfilled. A statement added above has to
// be added here too, or it will be absent from the list.
QStringList QVLocalRecordFileInfoTable::sqlTexts() {
  return sqlTextList({kCreateDayTable, kInsertRow, kUpdateTimes, kMarkUnreadable, kTableExists, kDeleteRows,
                      kDeleteUndated, kSelectRows, kSelectRow, kListDayTables, kDropTable, kChannelHasFiles,
                      kChannelRows, kRowsWithoutTimes});
}
