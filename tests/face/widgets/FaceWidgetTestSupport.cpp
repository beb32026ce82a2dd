/*
 * Makes solid-colour pictures in memory and hands Qt events straight to a widget, so that face
 * widget tests can feed in a known colour, read it back from rendered pixels and act on widgets
 * without a real mouse or keyboard.
 */
#include "face/widgets/FaceWidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QBuffer>
#include <QMouseEvent>
#include <QWidget>

#include "face/widgets/FacePicGrid.h"
#include "face/widgets/QVFaceImageWidget.h"

namespace facewidgettest {

QByteArray pictureBytes(const QColor& colour, const QSize& size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QString pictureText(const QColor& colour, const QSize& size, const char* format) {
  return QString::fromLatin1(pictureBytes(colour, size, format).toBase64());
}

// Sends the press alone, with no release after it, so a widget that acts on a full click does not
// react.
void press(QWidget* widget, Qt::MouseButton button) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at.toPoint()), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

QImage render(QWidget& widget, const QColor& ground) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(ground);
  // DrawChildren without DrawWindowBackground leaves the ground colour visible wherever the widget
  // itself paints nothing.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QList<QCheckBox*> tileBoxes(const FacePicGrid& grid) {
  QList<QCheckBox*> boxes;
  for (QVFaceImageWidget* tile : grid.tiles()) boxes << tile->checkBox();
  return boxes;
}

void pressReturn(QWidget* widget) {
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &key);
}

}  // namespace facewidgettest
