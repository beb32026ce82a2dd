/*
 * Rates a saved channel, tells when repeated restore attempts may end, and bounds the saved window
 * indexes. The results are -1, 0 and 1, so that their sum shows whether they agree.
 */
#include "preview/grid/GridRestorePlan.h"

#include <QtGlobal>

#include "preview/grid/GridOpenPlan.h"

RestoreResult restoreRecordResult(bool channelFound, bool hasDevice, int previewStatus, bool permitted) {
  if (!channelFound || !hasDevice) return RestoreImpossible;
  if (previewStatus == 0 || previewStatus == 6) return RestorePending;
  return permitted ? Restored : RestoreImpossible;
}

bool restoreFinished(const QList<int>& results) {
  int sum = 0;
  for (int r : results) sum += r;
  // Results 1, 0, 1 add up to 2, not 3, so the step repeats; an empty list counts as finished.
  return sum == results.size() || sum == -results.size();
}

int clampRestoreIndex(int index) { return qBound(0, index, kMaxGridCells - 1); }

int clampRestorePageStart(int start, int shownCount) {
  const int count = qMax(1, shownCount);
  const int index = clampRestoreIndex(start);
  // With 9 windows, start 60 would run to 69, so it becomes 55 / 9 * 9 = 54.
  return index + count > kMaxGridCells ? qMax(0, kMaxGridCells - count) / count * count : index;
}
