/*
 * Paints the base class's picture and lays a play mark over it, taking the mark from the
 * process-wide pixmap cache.
 */
#include "face/widgets/FacePlayMarkPicWidget.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include "core/services/QVResourcePaths.h"

namespace {

const QColor kEmptyFill(18, 27, 35);

QPixmap playMarkPixmap() {
  const QString path = pngResUrl(QStringLiteral("file/video_playBtn"));
  QPixmap mark;
  if (!QPixmapCache::find(path, &mark)) {
    mark.load(path);
    QPixmapCache::insert(path, mark);
  }
  return mark;
}

}  // namespace

FacePlayMarkPicWidget::FacePlayMarkPicWidget(QWidget* parent) : QVFacePicWidget(parent) {}

// For 200 x 101 the corner is (100 - 19, 50 - 19) = (81, 31).
QRect FacePlayMarkPicWidget::markRect(const QSize& size) {
  return QRect(size.width() / 2 - kMarkSize / 2, size.height() / 2 - kMarkSize / 2, kMarkSize, kMarkSize);
}

void FacePlayMarkPicWidget::paintEvent(QPaintEvent* event) {
  if (!playMark()) {
    // With the mark off, the base class also decides how an empty picture looks.
    QVFacePicWidget::paintEvent(event);
    return;
  }
  if (picture().isEmpty()) {
    QPainter(this).fillRect(rect(), kEmptyFill);
    return;
  }
  QVFacePicWidget::paintEvent(event);
  const QPixmap mark = playMarkPixmap();
  if (mark.isNull()) return;
  // Opened after the base has painted, since two painters cannot be active on one widget.
  QPainter painter(this);
  painter.drawPixmap(markRect(size()), mark);
}
