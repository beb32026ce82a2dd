/*
 * Picks a tour layout by scanning a table of window counts, sorted ascending, from its front.
 */
#include "previewextras/tasks/TaskLayoutFit.h"

namespace qvTaskLayout {

namespace {
constexpr int kLargestLayout = 17;
}  // namespace

const QList<int>& windowCounts() {
  static const QList<int> counts{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 64};
  return counts;
}

int fittingLayout(int count) {
  const QList<int>& counts = windowCounts();
  // A count of 11 passes both tens and stops at 13, index 7.
  for (int i = 0; i < counts.size(); ++i) {
    if (counts.at(i) >= count) return i;
  }
  return kLargestLayout;
}

}  // namespace qvTaskLayout
