#include "GroupsTestSupport.h"

#include <QApplication>
#include <QWidget>

namespace qvtest {

bool sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button) {
  // A move carries the held button only (Qt::NoButton: hovering).
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

}  // namespace qvtest
