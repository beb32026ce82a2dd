/*
 * Moves focus first, then maps the field's corner to the screen coordinates QToolTip expects.
 */
#include "device/search/FieldTip.h"

#include <QPoint>
#include <QToolTip>
#include <QWidget>

void showFieldTip(QWidget* field, const QString& text) {
  field->setFocus(Qt::OtherFocusReason);
  QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}
