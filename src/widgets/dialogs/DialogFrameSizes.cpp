/*
 * Pure size arithmetic for dialogs, with the title bar height added or subtracted between frame
 * and body.
 */
#include "widgets/dialogs/DialogFrameSizes.h"

QSize dialogFrameSize(QSize body) { return QSize(body.width(), body.height() + kDialogTitleBarHeight); }

QSize dialogCifBodySize(int mode) {
  switch (mode) {
    case 0: return QSize(352, 288);
    case 1: return QSize(704, 576);
    default: return QSize();
  }
}

QSize dialogFileBodySize() { return QSize(590, 365); }

QSize dialogMaximisedBodySize(const QRect& available) {
  return QSize(available.width(), available.height() - kDialogTitleBarHeight);
}

QPoint dialogTitlePosition(QSize bar, QSize label) {
  // A 100 x 16 label on a 400 x 30 bar lands at (150, 7).
  return QPoint((bar.width() - label.width()) / 2, (bar.height() - label.height()) / 2);
}
