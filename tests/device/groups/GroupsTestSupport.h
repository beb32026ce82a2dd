// What the groups tab's tests share: the seeded database with both models
// loaded (SeededModelsTest) and mouse events sent straight to a widget.
#pragma once

#include <QMouseEvent>
#include <QPoint>

class QWidget;

namespace qvtest {

// Sends one mouse event of the type to the widget at pos (widget
// coordinates); a move holds the button (none: Qt::NoButton). Returns
// whether the widget accepted it.
bool sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton);

}  // namespace qvtest
