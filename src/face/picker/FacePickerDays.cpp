/*
 * Plain date arithmetic: one day before 10 May 00:00:00 gives 9 May 00:00:00 to 9 May 23:59:59.
 */
#include "face/picker/FacePickerDays.h"

namespace FacePickerDays {

QList<int> steps() { return {1, 2, 3, 4, 5, 6, 7, 30}; }

Window previous(const QDateTime& start, int days) {
  const QDateTime from = start.addDays(-days);
  return {from, from.addDays(days).addSecs(-1)};
}

Window next(const QDateTime& end, int days) {
  const QDateTime to = end.addDays(days);
  return {to.addDays(-days).addSecs(1), to};
}

}  // namespace FacePickerDays
