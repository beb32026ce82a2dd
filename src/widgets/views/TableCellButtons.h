// Buttons painted in table cells (never placed as widgets), for the
// delegates of tables with row buttons: where a group of equal buttons sits,
// centred in a cell with a gap between them; their look from the last mouse
// event (hover, pressed, or off for a button that does not answer), drawn
// with a never-shown button's style so that the style sheet's rules for it
// apply; and what a mouse event does on one of them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMouseEvent;
class QPainter;
class QWidget;

class TableCellButtons {
 public:
  enum State { None = -1, Hover = 0, Pressed = 1 };

  TableCellButtons(QSize button, int spacing) : m_button(button), m_spacing(spacing) {}

  // Button i of a group of count buttons centred in the cell (Qt's inclusive
  // right and bottom edges; the halves of the spare width and height are
  // rounded toward zero, also for a cell narrower than the group).
  static QRect rect(const QRect& cell, QSize button, int spacing, int count, int i);
  QRect rect(const QRect& cell, int count, int i) const { return rect(cell, m_button, m_spacing, count, i); }
  QSize buttonSize() const { return m_button; }

  // Paints a button at rect: enabled, hovered or pressed where the last mouse
  // event was, when active; off otherwise.
  void paint(QPainter* painter, const QRect& rect, bool active, QWidget* styleWidget) const;

  // A new mouse event over the cell: its position, and no button looks
  // hovered or pressed until hit() says so.
  void track(const QMouseEvent* mouse);
  // The event on the button at rect: a left press inside presses it, a move
  // inside hovers it; true for a left release inside (the button acts).
  bool hit(const QMouseEvent* mouse, const QRect& rect);

  State state() const { return m_state; }
  QPoint mousePos() const { return m_mousePos; }

 private:
  QSize m_button;
  int m_spacing;
  QPoint m_mousePos;
  State m_state = None;
};
