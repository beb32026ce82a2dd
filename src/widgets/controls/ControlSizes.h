// The arithmetic of the small controls: where the switch draws its picture
// and how the menu action shares its row between icon and text.
#pragma once

#include <QPoint>
#include <QSize>

// The switch's picture, unscaled and centred (integer divisions; a picture
// larger than the switch is clipped): ((w - 1) / 2 - pw / 2, (h - 1) / 2 - ph / 2).
QPoint switchPicturePosition(QSize control, QSize picture);

struct ActionRowSizes {
  QSize button;  // the icon button, fixed; its icon has the same size
  QSize label;   // the text, fixed
};
// A menu action of w x h: an h x h icon button and a (w - h) x h text.
ActionRowSizes actionRowSizes(QSize action);
