/*
 * Makes the zoom cursor and swaps the override cursor in place once one is set, so a single
 * restoreOverrideCursor() undoes any number of replacements made here.
 */
#include "widgets/video/OverrideCursor.h"

#include <QGuiApplication>
#include <QPixmap>

#include "core/services/QVResourcePaths.h"

QCursor zoomMouseCursor() {
  const QPixmap picture(pngResUrl(QStringLiteral("preview/zoom_mouse_icon")));
  return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, picture.width() / 2, picture.height() / 2);
}

void replaceOverrideCursor(const QCursor& cursor) {
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
}
