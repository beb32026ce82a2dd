#include "face/picker/FacePickerDays.h"

#include "face/picker/FacePickerTexts.h"

namespace FacePickerDays {

QList<Item> items() {
  QList<Item> out{{1, FacePickerTexts::kDay, 1}};
  for (int n = 2; n <= 6; ++n) out.append({n, FacePickerTexts::kDays, n});
  out.append({0, FacePickerTexts::kWeek, 7});
  out.append({0, FacePickerTexts::kMonth, 30});
  return out;
}

Window previous(const QDateTime& start, int days) {
  const QDateTime from = start.addDays(-days);
  return {from, from.addDays(days).addSecs(-1)};
}

Window next(const QDateTime& end, int days) {
  const QDateTime to = end.addDays(days);
  return {to.addDays(-days).addSecs(1), to};
}

}  // namespace FacePickerDays
