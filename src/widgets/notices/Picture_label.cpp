/*
 * Emits the request first, then ignores the press so that it propagates to the parent.
 */
#include "widgets/notices/Picture_label.h"

#include <QMouseEvent>

void Picture_label::mousePressEvent(QMouseEvent* event) {
  emit openFileReq();
  event->ignore();
}
