/*
 * Pure size arithmetic; a 20 x 15 picture on a 50 x 25 control lands at (14, 5).
 */
#include "widgets/controls/ControlSizes.h"

QPoint switchPicturePosition(QSize control, QSize picture) {
  return QPoint((control.width() - 1) / 2 - picture.width() / 2, (control.height() - 1) / 2 - picture.height() / 2);
}

ActionRowSizes actionRowSizes(QSize action) {
  const int h = action.height();
  return {QSize(h, h), QSize(action.width() - h, h)};
}
