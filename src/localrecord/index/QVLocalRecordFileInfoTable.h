// Access to the day tables of the local record-file index
// ("TLocalRecordFileInfo_yyyyMMdd", one per recording day, one row per file;
// the only tables the client makes itself). Inserts make the day's table
// when it is missing, every time (no cached name, so a day table dropped by
// the recycling and needed again is made again). Every value is bound;
// table names are checked to be day tables before they go into a statement.
//
// The waiting operations block the calling thread until the database thread
// has run them (never call them on that thread); the three searches are
// queued and answer with a QVLocalRecordSearchEvent to their receiver,
// always, also when they fail.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include "localrecord/index/QVLocalRecordFileInfo.h"

class DataBaseWrap;
class qvDataBase;

class QVLocalRecordFileInfoTable : public QObject {
  Q_OBJECT

 public:
  // Files no longer than this hold no frame worth reading.
  static constexpr qint64 kMinimumRepairBytes = 102400;

  // db null: the process-wide database.
  explicit QVLocalRecordFileInfoTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // The day table of a file (its folder's day); empty when its folder is no day.
  static QString getTableName(const QString& path);

  // Inserts the row into the day table of its file, making the table when
  // needed; sets ID and tableName. False (ID left 0) when the file's folder
  // is no day or the insert failed.
  bool addRecordFile(QVLocalRecordFileInfo& row);
  // A file switch in one transaction: the closed file's times into its row
  // (skipped for an ID of 0) and the next file's row inserted into the day
  // table of its folder, made when needed. Sets next's ID and tableName;
  // false (ID left 0) when the next row could not be inserted.
  bool switchRecordFile(const RecFileInfo& closed, QVLocalRecordFileInfo& next);
  // Writes a row's start and end time (a null time as empty text); true
  // when the row was written.
  bool updateRecordFile(const RecFileInfo& times);
  // The same for each entry, in one transaction; a failing entry does not
  // stop the rest. Returns how many rows were written.
  int updateRecordFile(const QList<RecFileInfo>& times);
  // Marks rows whose file cannot be read (EndTime = the unreadable mark,
  // only where no end time is stored), in one transaction; how many were marked.
  int markUnreadable(const QList<RecFileInfo>& rows);
  // Deletes the row of the ID from the day table of its file.
  bool delRecordFile(const QVLocalRecordFileInfo& row);
  bool isExistingForTableName(const QString& table);
  // Deletes the rows of these IDs; false for an empty list or a missing table.
  bool delRecordFileByID(const QString& table, const QList<quint64>& ids);
  // Empties the undated table TLocalRecordFileInfo of the shipped database.
  bool delAllRecordFiles();
  // Every row of a day table, oldest SaveTime first; empty when it is missing.
  QList<QVLocalRecordFileInfo> getAllRecordFiles(const QDate& day);
  QList<QVLocalRecordFileInfo> getAllRecordFilesEx(const QString& table);
  // The row of the ID; false when there is none.
  bool getRecordFileByID(const QString& table, quint64 id, QVLocalRecordFileInfo& out);
  // Every day table, oldest first.
  QStringList dayTables();
  // The oldest (ascending) or newest (descending) day table; empty without one.
  QString getTableNameList(Qt::SortOrder order);
  // Whether the table's day lies days or more before today (day receives the
  // table's day, invalid for a name that is no day table, which counts as
  // outdated); false for an empty name or days of 0 or less.
  static bool bOutdateTable(QDate& day, const QString& table, int days, const QDate& today = QDate::currentDate());
  // The oldest day table; its rows are appended to out when it is outdated by days.
  QString getOldestRecordFile(QList<QVLocalRecordFileInfo>& out, int days);
  bool delTableByName(const QString& table);

  // Queued; answers 1047: the days from..to (whole days) that hold files of
  // the channel.
  void searchRecByMon(quint64 channel, const QDate& from, const QDate& to, QObject* receiver);
  // Queued; answers 1046 with the channel's files of the span (local clock):
  // every file whose times overlap it, also one in the table of the day
  // before or after (a file closed after midnight, a device clock that is a
  // little off), and the files of the span's days whose times are not known
  // yet. Rows whose file is gone are left out (they stay in the table).
  void searchRecByDay(quint64 channel, const QDateTime& from, const QDateTime& to, QObject* receiver);
  // Queued; answers 1046 with the rows of every day table, newest first,
  // that lack a time and were made before savedBefore, whose file of the
  // maker's own format is there and longer than kMinimumRepairBytes; at
  // most limit of them. Rows already marked unreadable are passed over.
  void searchAllNullRecFile(QObject* receiver, const QDateTime& savedBefore, int limit);

  // On the database thread: the day mask and the days of the span that hold files.
  static quint64 getMonRec(qvDataBase& db, quint64 channel, const QStringList& tables, const QDate& from,
                           const QDate& to, QList<QDate>* days = nullptr);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
