// One recorded span of a local playback window on the time line: a record
// file's first and last frame, its record type and its bar colour.
#pragma once

#include <QColor>
#include <QDateTime>

struct QVLocalTimeSpan {
  QDateTime begin;
  QDateTime end;
  int recordType = 1;  // one bit value; decides which span wins an overlap
  QColor colour;
};
