// Mouse input of the e-map widget tests, sent through the application so
// that an event a widget ignores goes on to its parents, as the operator's
// would: button events with the left button held, wheel turns; and a
// parent that counts the presses reaching it.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace qvtest {

inline void emapMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

inline void emapWheel(QWidget* widget, int delta, const QPoint& at = QPoint(300, 200)) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// A canvas stand-in: it counts the presses that reach it and tells the
// objects on it whether it is in edit mode.
class EmapPressCounter : public QWidget {
 public:
  explicit EmapPressCounter(bool editMode = true) { setProperty("editMode", editMode); }
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

// A press and a release on a button.
inline void emapClick(QWidget* button) {
  emapMouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
  emapMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
}

}  // namespace qvtest
