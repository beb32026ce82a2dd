// One row of the local record-file index, and the times written to a row
// when its file is closed or repaired. Plain values: rows go between the
// database thread and their readers as copies, never as shared pointers.
// Times are wall-clock digits in UTC (QVRecordIndexNames).
#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

struct QVLocalRecordFileInfo {
  quint64 ID = 0;          // row ID in its day table, set by the insert
  quint64 GroupDevId = 0;  // TDevice ID of the channel's device
  quint64 ChannelId = 0;   // TGroupChannel ID of the channel
  QString filePath;
  QDateTime SaveTime;   // when the row was made (the file opened)
  QDateTime StartTime;  // first frame; null until known
  QDateTime EndTime;    // last frame; null until known
  bool timesKnown = false;
  int Factory = 0;    // the device's vendor type when recorded
  QString tableName;  // the day table the row was read from (empty before the insert)

  // Both times known and the file overlaps the span (its end after the
  // span's start, its start before the span's end).
  bool overlaps(const QDateTime& from, const QDateTime& to) const;
  // The part of the file inside the span, as the time line draws it: its
  // times cut at the span's ends; null times when it does not overlap.
  QDateTime visibleStart(const QDateTime& from, const QDateTime& to) const;
  QDateTime visibleEnd(const QDateTime& from, const QDateTime& to) const;
};

struct RecFileInfo {
  QString tableName;
  quint64 ID = 0;
  QDateTime StartTime;
  QDateTime EndTime;
};

Q_DECLARE_METATYPE(QVLocalRecordFileInfo)
