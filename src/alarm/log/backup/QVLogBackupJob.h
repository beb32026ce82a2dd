// The backup of a whole log result to a spreadsheet, off the interface
// thread: a header row ("Group Name", "Channel Name", "Type", "Time",
// "Details", the same words in every language) and one row per record, in
// the result's order. The rows come from the records of a whole result
// (copied when the job is made), or, for a local search, straight from the
// log tables in chunks (QVLog::readLogChunk), so that a result of millions
// of rows is never held at once. Progress and the outcome arrive as signals
// on the main thread; cancel() or destroying the job stops it and removes
// what it began writing.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <memory>
#include <thread>

#include "alarm/log/QVLogQuery.h"
#include "alarm/log/QVLogRow.h"

class DataBaseWrap;

class QVLogBackupJob : public QObject {
  Q_OBJECT

 public:
  // Column 1 holds the group names, or the device names (a device's log).
  enum class FirstColumn { Group, Device };
  static constexpr int kChunkRows = 5000;

  // The file a chosen name gives: "logs" and "logs.xlsx" both give
  // "logs.xlsx" in the chosen folder (the file name is cut at its first
  // dot, the folders keep theirs).
  static QString backupPath(const QString& chosen);
  static QStringList headerRow();
  // The cells of one row.
  static QStringList cellsOf(const QVLogRow& row, FirstColumn first);

  // A whole result.
  QVLogBackupJob(QString path, FirstColumn first, QVector<QVLogRow> rows, QObject* parent = nullptr);
  // A local search of about `total` rows (for the progress), read from the
  // database.
  QVLogBackupJob(QString path, FirstColumn first, DataBaseWrap* db, QVLogQuery query, qint64 total,
                 QObject* parent = nullptr);
  ~QVLogBackupJob() override;

  // rowsPerSheet: where the sheets are split (a sheet's limit by default).
  void start(qint64 rowsPerSheet = 1048576);
  void cancel();
  bool isRunning() const { return m_thread.joinable() && !m_ended; }

 signals:
  void progress(qint64 written, qint64 total);
  // ok: the file is in place (the path); else what failed (empty when
  // cancelled).
  void finished(bool ok, const QString& pathOrError);

 private:
  void run(qint64 rowsPerSheet);
  bool writeQuery(class QVXlsxWriter& writer);
  void report(qint64 written);

  const QString m_path;
  const FirstColumn m_first;
  QVector<QVLogRow> m_rows;
  DataBaseWrap* m_db = nullptr;
  QVLogQuery m_query;
  const bool m_fromQuery;
  const qint64 m_total;
  std::atomic<bool> m_cancel{false};
  bool m_ended = false;
  std::thread m_thread;
};
