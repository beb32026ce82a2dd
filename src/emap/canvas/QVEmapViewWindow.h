// The view window of the map overview: the part of the map the canvas
// shows, a rectangle in map units inside the picture area (W x H). It is
// resized and moved by the canvas (setInputParam: zoom, size, arrow steps,
// drags of the map) and dragged by the operator on the overview itself.
#pragma once

#include <QPoint>
#include <QRectF>
#include <QSizeF>

class QVEmapViewWindow {
 public:
  explicit QVEmapViewWindow(const QSizeF& area = QSizeF(210, 180)) : m_area(area) {}

  const QRectF& rect() const { return m_rect; }
  void setRect(const QRectF& rect) { m_rect = rect; }
  const QSizeF& area() const { return m_area; }

  // Gives the window a new size (both near 0: the whole area), keeping its
  // top-left corner unless it would leave the area, then moves it by
  // (dx, dy) within the area.
  void setInputParam(double width, double height, double dx, double dy);

  // A drag step of the operator on the overview from last to p: only when p
  // lies in the window (borders included); a step that would carry the
  // window over an edge is dropped on that axis. True when p was in the
  // window (last then becomes p).
  bool dragTo(const QPoint& p, QPoint& last);
  bool contains(const QPoint& p) const;

  // Fuzzy equality, field by field, with the rectangle (0, 0, width, height).
  bool isOriginRect(double width, double height) const;

 private:
  QSizeF m_area;
  QRectF m_rect;
};
