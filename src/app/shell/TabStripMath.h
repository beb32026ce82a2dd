// The arithmetic of the title bar's tab strip, apart from the widgets: how
// many tabs fit beside the drop-down button, where a dropped tab goes and
// when a dragged tab swaps with its neighbour. Tabs are given by their
// resting left and right edges (right = left + width - 1).
#pragma once

#include <QVector>

class TabStripMath {
 public:
  struct Edges {
    int left = 0;
    int right = 0;
  };
  struct Visible {
    int count = 0;
    bool dropDown = false;  // the drop-down button shows
  };

  // Tabs of a fixed width with spacing after each, in `available` pixels;
  // when they do not all fit, the drop-down button takes its width first.
  static Visible visibleCount(int available, int tabWidth, int spacing, int tabs, int dropDownWidth);

  // The middle of a tab, as the strip measures it.
  static int middle(const Edges& tab) { return tab.left + (tab.right - tab.left + 1) / 2; }

  // The first of the leading `visible` tabs whose range from its left edge
  // to its right edge plus the spacing holds x; -1 when none.
  static int tabAt(const QVector<Edges>& tabs, int visible, int spacing, int x);

  // The insert position of a tab dropped at x.
  static int dropIndex(const QVector<Edges>& tabs, int visible, int spacing, bool firstFixed, int x);

  // Where the dragged current tab moves to, or -1 for no reorder: x is the
  // cursor now, lastX at the previous step; draggedLeft/draggedRight the
  // dragged tab's current edges (left + width).
  static int reorderTarget(const QVector<Edges>& tabs, int visible, int spacing, int current, int x, int lastX,
                           int draggedLeft, int draggedRight);
};
