/*
 * Plays a press, a move and a release on a view's viewport and returns the drag they started. The
 * events are sent directly, so each is handled before the next follows. The new drag is found by
 * comparing the view's QDrag children before and after.
 */
#include "ViewDrag.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QMouseEvent>

namespace previewtest {

QDrag* dragOnView(QAbstractItemView& view, const QPoint& start, const QPoint& delta) {
  // Drags of earlier gestures may still be children of the view, so they are noted here and
  // skipped below.
  const QList<QDrag*> before = view.findChildren<QDrag*>();
  QWidget* port = view.viewport();
  QMouseEvent press(QEvent::MouseButtonPress, start, port->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(port, &press);
  const QPoint end = start + delta;
  QMouseEvent move(QEvent::MouseMove, end, port->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, end, port->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(port, &release);
  for (QDrag* drag : view.findChildren<QDrag*>())
    if (!before.contains(drag)) return drag;
  return nullptr;
}

}  // namespace previewtest
