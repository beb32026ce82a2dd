// The record file list: the front of the local record-file index for the
// recording engine and the disk manager. It keeps, for every channel that
// records, the index row of the file being written, so that the file's first
// and last frame times go into that row when the file is closed; files
// closed together (a stop of many channels) are written in one transaction.
// All index rows are made through it. One instance, a service of the
// registry (reached by its class).
//
// Safe on any thread but the database thread: the open and stopped files
// are kept under a lock of their own, and every index operation waits for
// the database thread.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include "localrecord/index/QVLocalRecordFileInfo.h"

class DataBaseWrap;
class qvChannelData;

class QVLocalRecordFileInfosMng : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVLocalRecordFileInfosMng(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Indexes a file the engine has just opened for the channel (its device's
  // ID and vendor type, now as SaveTime); the row comes back with its ID, 0
  // when it was not indexed (no channel, a folder that is no day, an insert
  // that failed). Main thread (the channel node is read).
  QVLocalRecordFileInfo addRecordFile(qvChannelData* channel, const QString& path);
  // Inserts the row and makes it its channel's open file (replacing one
  // never closed, whose row keeps empty times).
  bool addRecordFile(QVLocalRecordFileInfo& row);

  // Closes the channel's open file now, writing its times (microseconds
  // since 1970 of the recorder's clock, to the nearest second). Nothing
  // without an open file.
  void updateVideoTimes(quint64 channelId, quint64 startUs, quint64 endUs);
  void updateVideoTimes(quint64 channelId, const QDateTime& start, const QDateTime& end);
  void updateVideoTimes(qvChannelData* channel, quint64 startUs, quint64 endUs);
  // A file switch: the channel's open file closes with its times and next
  // (the file that follows it, of the same channel) becomes its open file,
  // both written in one transaction. False when next was not indexed (the
  // closed file's times are written all the same).
  bool switchRecordFile(quint64 channelId, quint64 startUs, quint64 endUs, QVLocalRecordFileInfo& next);
  // Closes the channel's open file; its times wait for saveStopFile.
  void addStopFiles(quint64 channelId, quint64 startUs, quint64 endUs);
  void addStopFiles(quint64 channelId, const QDateTime& start, const QDateTime& end);
  void addStopFiles(qvChannelData* channel, quint64 startUs, quint64 endUs);
  // Writes the times of the files closed by addStopFiles in one transaction
  // and forgets them; returns how many rows were written.
  int saveStopFile();

  // Whether the channel has an open file, and its row.
  bool hasOpenFile(quint64 channelId) const;
  RecFileInfo openFile(quint64 channelId) const;
  int stoppedFiles() const;

  // For the disk manager.
  QString getOldestRecordFile(QList<QVLocalRecordFileInfo>& out, int days);
  bool delTableByName(const QString& table);
  bool delRecordFileByID(const QString& table, const QList<quint64>& ids);
  // Deletes the row; its channel's open file is forgotten when it was this one.
  bool delRecordFile(const QVLocalRecordFileInfo& row);
  // Drops the day table of the path when it holds no row.
  bool delTableByPath(const QString& path);
  // Every day table, oldest first, and the rows of one, oldest SaveTime first.
  QStringList dayTables();
  QList<QVLocalRecordFileInfo> rowsOfTable(const QString& table);
  // Whether the row is the file a channel is writing now.
  bool isOpenFile(const QVLocalRecordFileInfo& row) const;

 private:
  // Takes the channel's open file out, with the times set; false without one.
  bool takeOpenFile(quint64 channelId, const QDateTime& start, const QDateTime& end, RecFileInfo& closed);

  DataBaseWrap* m_db;
  mutable QMutex m_lock;
  QHash<quint64, RecFileInfo> m_openFiles;
  QList<RecFileInfo> m_stopFiles;
};
