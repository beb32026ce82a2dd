/*
 * Decodes the bytes when they are set, not while painting; each paint then stretches the kept
 * image to the widget's size without preserving its proportions.
 */
#include "widgets/picture/QVFacePicWidget.h"

#include <QPainter>

QVFacePicWidget::QVFacePicWidget(QWidget* parent) : QWidget(parent) {}

void QVFacePicWidget::setPicture(const QByteArray& bytes) {
  m_picture = bytes;
  // Decoded once here, not on every paint.
  m_image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

void QVFacePicWidget::paintEvent(QPaintEvent*) {
  if (m_image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), m_image);
}
