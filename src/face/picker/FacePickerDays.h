// The day window of the device picture picker: the steps of its day list
// (1 to 6 days, a week, a month) and the window one step before or after
// the shown one. A step keeps the window whole days long and seamless: the
// previous window ends one second before the shown one starts, the next
// one starts one second after it ends.
#pragma once

#include <QDateTime>
#include <QList>

namespace FacePickerDays {

// The day list's steps in order, in days.
QList<int> steps();

struct Window {
  QDateTime start;
  QDateTime end;
};

// The window of `days` days before the one starting at start.
Window previous(const QDateTime& start, int days);
// The window of `days` days after the one ending at end.
Window next(const QDateTime& end, int days);

}  // namespace FacePickerDays
