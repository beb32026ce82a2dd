/*
 * Works out window placement as plain data and touches no widget. Both planning functions look the
 * layout up, let place() fill the cells, then choose the selected window and the time line's rows.
 * An unknown layout or an empty page gives a default plan with zero rows and no windows.
 */
#include "playback/control/PlaybackLayoutPlan.h"

#include "widgets/splitscreen/QVLayoutWindows.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"

namespace PlaybackLayouts {

namespace {

// The layouts never change after they are built, so the one catalogue of
// the common widgets serves the playback page as it serves the live view.
const QVVideoScreenLayout* layoutAt(int layout) {
  QVVideoScreenLayoutManager* manager = QVVideoScreenLayoutManager::instance();
  // The range is checked here, so callers only have to test for null.
  if (manager == nullptr || layout < 0 || layout >= manager->count()) return nullptr;
  return manager->getLayout(layout);
}

PlaybackLayoutPlan place(const QVVideoScreenLayout& layout, int first, int windowCount) {
  PlaybackLayoutPlan plan;
  unsigned char rows = 0;
  unsigned char columns = 0;
  layout.dimension(rows, columns);
  plan.rows = rows;
  plan.columns = columns;
  int position = first;
  for (const QRect& cells : layoutWindows(layout)) {
    // Cells beyond the last window stay empty while rows and columns keep the full grid: three
    // windows in a four-cell layout fill three cells.
    if (position >= windowCount) break;
    plan.windows.append({position++, cells});
  }
  return plan;
}

}  // namespace

int layoutCount() {
  QVVideoScreenLayoutManager* manager = QVVideoScreenLayoutManager::instance();
  return manager != nullptr ? manager->count() : 0;
}

int windowCount(int layout) {
  const QVVideoScreenLayout* l = layoutAt(layout);
  return l != nullptr ? l->count() : 0;
}

PlaybackLayoutPlan plan(int layout, int current, int windowCount) {
  const QVVideoScreenLayout* l = layoutAt(layout);
  if (l == nullptr || windowCount <= 0) return {};
  const bool currentValid = current >= 0 && current < windowCount;
  if (layout == kSingle) {
    // Placing starts at the current window, so with current 5 of 16 the single cell gets position
    // 5, which is then selected.
    PlaybackLayoutPlan p = place(*l, currentValid ? current : 0, windowCount);
    p.selected = p.windows.isEmpty() ? 0 : p.windows.first().position;
    return p;
  }
  // Starting at 0 makes each position equal its index in the plan, so comparing current with the
  // size tells whether it is shown: with four placed, 2 stays selected and 6 falls back to 0.
  PlaybackLayoutPlan p = place(*l, 0, windowCount);
  // The current window stays selected wherever the layout shows it.
  p.selected = currentValid && current < p.windows.size() ? current : 0;
  p.timeLineRows = layout == kFour ? 4 : 1;
  return p;
}

PlaybackLayoutPlan planAfterSwap(int layout, int select, int windowCount) {
  const QVVideoScreenLayout* l = layoutAt(layout);
  if (l == nullptr || windowCount <= 0) return {};
  // Unlike plan(), this starts from position 0 for the single layout too.
  PlaybackLayoutPlan p = place(*l, 0, windowCount);
  p.selected = select >= 0 && select < windowCount ? select : 0;
  p.timeLineRows = layout == kFour ? 4 : 1;
  return p;
}

}  // namespace PlaybackLayouts
