// The names and time texts of the local record-file index: one table per
// recording day, "TLocalRecordFileInfo_yyyyMMdd", chosen from the day folder
// that holds a file (never from a time); times as "yyyyMMdd hh:mm:ss".
//
// Table names go into statements as identifiers, so only a name of exactly
// the prefix, "_" and eight digits of a real date is ever accepted; anything
// else (a path whose folder is no day, a name from outside) gives an empty
// name, which every statement refuses.
//
// Index times are wall-clock digits (what the recorder's clock showed), held
// as date-times in UTC so that no zone or daylight-saving change shifts them;
// a span asked for on the local clock is compared by its digits.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class QVRecordIndexNames {
 public:
  QVRecordIndexNames() = delete;

  // "TLocalRecordFileInfo"; the undated table of this name is not a day table.
  static QString prefix();
  // The day table of a date; empty for an invalid date.
  static QString tableOfDay(const QDate& day);
  // The day table of a file: its folder's name read as "yyyyMMdd"; empty
  // when the folder is no day.
  static QString tableOfPath(const QString& path);
  // A day table's name, checked; empty when the name is not one.
  static QString checkedTable(const QString& name);
  // The day of a day table; invalid when the name is not one.
  static QDate dayOfTable(const QString& name);

  // "yyyyMMdd hh:mm:ss" of the time's digits; empty for a null time.
  static QString timeText(const QDateTime& time);
  // A stored text back into a time (UTC digits); null when empty or unreadable.
  static QDateTime readTime(const QString& text);
  // The digits of a time of any zone, as a date-time in UTC.
  static QDateTime wallClock(const QDateTime& time);

  // The EndTime of a row whose file could not be read: never a time, never
  // empty, so the repair passes over the row at the next start.
  static QString unreadableMark();
};
