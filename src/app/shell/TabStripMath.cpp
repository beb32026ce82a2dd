/*
 * Stateless integer arithmetic on tab edges. The count from visibleCount is meant to be passed
 * back as `visible`, which keeps tabs behind the drop-down button out of hit tests, drops and
 * reorders.
 */
#include "app/shell/TabStripMath.h"

#include <algorithm>

TabStripMath::Visible TabStripMath::visibleCount(int available, int tabWidth, int spacing, int tabs,
                                                 int dropDownWidth) {
  Visible v;
  const int step = tabWidth + spacing;
  // Width 56 and spacing 3 make a step of 59: ten tabs need 590 of 600 pixels and fit; eleven need
  // 649, so a 24-pixel button leaves 576 / 59 = 9.
  if (step > 0 && step * tabs > available) {
    v.dropDown = true;
    // Division truncates toward zero; a strip narrower than the button shows
    // no tab rather than a negative count.
    v.count = std::max(0, (available - dropDownWidth) / step);
  } else {
    v.count = tabs;
  }
  return v;
}

int TabStripMath::tabAt(const QVector<Edges>& tabs, int visible, int spacing, int x) {
  const int n = std::min(visible, static_cast<int>(tabs.size()));
  for (int i = 0; i < n; ++i)
    if (tabs[i].left <= x && x <= tabs[i].right + spacing) return i;
  return -1;
}

int TabStripMath::dropIndex(const QVector<Edges>& tabs, int visible, int spacing, bool firstFixed, int x) {
  const int n = tabs.size();
  if (n == 0) return 0;
  if (x < tabs[0].left) return firstFixed ? 1 : 0;
  const int v = std::min(visible, n);
  if (v <= 0) return 0;
  // Past the last visible tab the drop goes right behind it, not behind the hidden ones.
  if (x > tabs[v - 1].right) return v;
  const int i = tabAt(tabs, v, spacing, x);
  if (i < 0) return 0;
  if (i == 0 && firstFixed) return 1;
  return middle(tabs[i]) < x ? i + 1 : i;
}

int TabStripMath::reorderTarget(const QVector<Edges>& tabs, int visible, int spacing, int current, int x, int lastX,
                                int draggedLeft, int draggedRight) {
  const int i = tabAt(tabs, visible, spacing, x);
  if (i < 0 || i == current) return -1;
  // Swapping waits until the dragged edge passes the neighbour's middle, and only in the cursor's
  // direction, which stops tabs flickering back and forth.
  if (x > lastX) return (i > current && draggedRight > middle(tabs[i])) ? i : -1;
  return (i < current && x < lastX && draggedLeft < middle(tabs[i])) ? i : -1;
}
