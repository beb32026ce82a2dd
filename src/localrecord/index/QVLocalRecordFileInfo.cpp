/*
 * Compares a row's times with a span, with both brought to wall-clock form first so that their
 * digits are compared. Both ends are inclusive. The visible parts build on overlaps: a file from
 * 10:00 to 10:20 in a span from 10:10 to 11:00 shows 10:10 to 10:20.
 */
#include "localrecord/index/QVLocalRecordFileInfo.h"

#include "localrecord/index/QVRecordIndexNames.h"

bool QVLocalRecordFileInfo::overlaps(const QDateTime& from, const QDateTime& to) const {
  if (!timesKnown || !StartTime.isValid() || !EndTime.isValid()) return false;
  const QDateTime start = QVRecordIndexNames::wallClock(StartTime);
  const QDateTime end = QVRecordIndexNames::wallClock(EndTime);
  // A file of one frame (start equal to end) inside the span still counts.
  return end >= QVRecordIndexNames::wallClock(from) && start <= QVRecordIndexNames::wallClock(to);
}

QDateTime QVLocalRecordFileInfo::visibleStart(const QDateTime& from, const QDateTime& to) const {
  if (!overlaps(from, to)) return {};
  return qMax(QVRecordIndexNames::wallClock(StartTime), QVRecordIndexNames::wallClock(from));
}

QDateTime QVLocalRecordFileInfo::visibleEnd(const QDateTime& from, const QDateTime& to) const {
  if (!overlaps(from, to)) return {};
  return qMin(QVRecordIndexNames::wallClock(EndTime), QVRecordIndexNames::wallClock(to));
}
