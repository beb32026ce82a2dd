// The found files of a day search as the page keeps them: the reply's time
// text read into two date-times, and each file clipped to the searched day
// and span with whole date-times, so a file running past midnight shows on
// both of its days.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "core/RecordDetailRecord.h"

// The searched day and its span of times of day.
struct SearchSpan {
  QDate day;
  QTime start;
  QTime end;
};

// A span whose start is not later than its end; a null time is invalid.
bool isValidSearchSpan(const SearchSpan& span);

// Reads "yyyy-MM-dd hh:mm:ss - yyyy-MM-dd hh:mm:ss" (begin, " - ", end);
// false for any other text.
bool parseRecordTimes(const QString& text, DateTime& begin, DateTime& end);

// begin = max(file begin, day + start), end = min(file end, day + end); the
// file is kept (and rec changed in place) when begin < end.
bool clipRecordToSpan(RecordDetailRsp& rec, const SearchSpan& span);

DateTime toDateTime(const QDateTime& t);
QDateTime toQDateTime(const DateTime& t);
