// Counts the paints a widget receives (installed as its event filter), so
// that a test or benchmark knows when what it changed has been drawn.
#pragma once

#include <QEvent>
#include <QObject>

namespace qvtest {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace qvtest
