/*
 * Keeps the view window inside the overview area while it is resized, moved or dragged.
 * setInputParam treats each axis separately, resizing first and then moving with the new extent.
 * dragTo works on the same rectangle but drops a step that crosses an edge, where setInputParam
 * stops at the edge.
 */
#include "emap/canvas/QVEmapViewWindow.h"

namespace {

bool windowNear(double value, double limit) { return value > -limit && value < limit; }

// Qt's fuzzy comparison, which never holds against 0 itself.
bool windowFuzzyEqual(double a, double b) { return qFuzzyCompare(a + 1, b + 1); }

// One axis of setInputParam's resize: the new extent, pushed back inside
// when the far edge would leave the area.
void resizeAxis(double& pos, double& extent, double wanted, double areaExtent, double wholeLimit) {
  // An unchanged extent leaves the position alone, so a pure move is handled by moveAxis only.
  if (wanted == extent) return;
  if (pos + wanted > areaExtent - 1) {
    // With an area of 210 the far edge may reach 209. At position 100 a wanted extent of 120 is
    // pushed back to 89; a wanted 216 cannot fit, so the axis shows the whole area.
    if (areaExtent - 1 - wanted < wholeLimit) {
      pos = 0;
      extent = areaExtent;
    } else {
      pos = areaExtent - 1 - wanted;
      extent = wanted;
    }
  } else {
    extent = wanted;
  }
}

void moveAxis(double& pos, double extent, double step, double areaExtent, double lowLimit) {
  if (windowNear(step, 1e-9)) return;
  if (step > 0) {
    if (pos + extent + step > areaExtent - 1) {
      pos = areaExtent - 1 - extent;
      // A window over the whole axis would land at 209 - 210 = -1, so it is put back to 0.
      if (pos < 1e-7) pos = 0;
    } else {
      pos += step;
    }
  } else {
    pos += step;
    if (pos < lowLimit) pos = 0;
  }
}

}  // namespace

void QVEmapViewWindow::setInputParam(double width, double height, double dx, double dy) {
  if (windowNear(width, 1e-11) && windowNear(height, 1e-11)) {
    m_rect = QRectF(0, 0, m_area.width(), m_area.height());
    return;
  }
  // With just one size near 0, or a negative or NaN size, the call is ignored, the move included.
  if (!(width > 1e-11 && height > 1e-11)) return;
  double x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
  resizeAxis(x, w, width, m_area.width(), 1e-11);
  resizeAxis(y, h, height, m_area.height(), 1e-9);
  moveAxis(x, w, dx, m_area.width(), 1e-8);
  moveAxis(y, h, dy, m_area.height(), 0);
  m_rect = QRectF(x, y, w, h);
}

bool QVEmapViewWindow::contains(const QPoint& p) const {
  return p.x() >= m_rect.left() && p.x() <= m_rect.x() + m_rect.width() && p.y() >= m_rect.top() &&
         p.y() <= m_rect.y() + m_rect.height();
}

bool QVEmapViewWindow::dragTo(const QPoint& p, QPoint& last) {
  if (!contains(p)) return false;
  int dx = p.x() - last.x();
  int dy = p.y() - last.y();
  const double x = m_rect.x(), y = m_rect.y();
  // A window at x 5 dragged by -8 stays at 5 rather than going to 0; the other axis still moves.
  if ((dx > 0 && x + dx + m_rect.width() > m_area.width()) || (dx < 0 && x + dx < 0)) dx = 0;
  if ((dy > 0 && y + dy + m_rect.height() > m_area.height()) || (dy < 0 && y + dy < 0)) dy = 0;
  m_rect.translate(dx, dy);
  last = p;
  return true;
}

bool QVEmapViewWindow::isOriginRect(double width, double height) const {
  return windowFuzzyEqual(m_rect.x(), 0) && windowFuzzyEqual(m_rect.y(), 0) && windowFuzzyEqual(m_rect.width(), width) &&
         windowFuzzyEqual(m_rect.height(), height);
}
