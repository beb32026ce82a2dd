// The face picture widget the tiles show: the picture stretched over the
// whole widget, nothing painted without a picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "widgets/picture/QVFacePicWidget.h"

namespace {

QByteArray pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // PNG loses nothing, so the colours can be compared exactly after decoding.
  image.save(&buffer, "PNG");
  return bytes;
}

QImage renderOver(QWidget& widget, QColor ground) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(ground);
  // DrawChildren alone leaves out the widget's window background, so the ground colour remains
  // wherever nothing is painted.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(FacePicWidget, PaintsThePictureStretched) {
  // Left half red, right half blue, 20 x 10, stretched over 154 x 150.
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  QVFacePicWidget widget;
  widget.resize(154, 150);
  EXPECT_FALSE(widget.playMark());
  widget.setPicture(pngBytes(picture));
  ASSERT_TRUE(widget.hasImage());
  const QImage shown = renderOver(widget, Qt::green);
  // The colours meet at x = 10 * 154 / 20 = 77, so 70 and 84 lie clear of any blending. The points
  // at y = 147 prove the stretch: with its proportions kept, the picture would be only 77 high.
  for (const QPoint& p : {QPoint(2, 2), QPoint(70, 147), QPoint(2, 147)}) EXPECT_EQ(shown.pixel(p), qRgb(255, 0, 0));
  for (const QPoint& p : {QPoint(151, 2), QPoint(84, 75), QPoint(151, 147)})
    EXPECT_EQ(shown.pixel(p), qRgb(0, 0, 255));
}

TEST(FacePicWidget, PaintsNothingWithoutAPicture) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("no picture")}) {
    QVFacePicWidget widget;
    widget.resize(40, 30);
    widget.setPicture(bytes);
    EXPECT_FALSE(widget.hasImage());
    // Bytes that cannot be decoded are still handed back as they were given.
    EXPECT_EQ(widget.picture(), bytes);
    const QImage shown = renderOver(widget, Qt::green);
    EXPECT_EQ(shown.pixel(20, 15), qRgb(0, 255, 0));
  }
}

}  // namespace
