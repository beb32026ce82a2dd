// The video surface and the colour swatch offscreen: the dark fill while no
// picture is drawn, no paint engine and no painting while the player draws,
// and the swatch's fill.
#include <gtest/gtest.h>

#include <QImage>

#include "support/qt/QtLogCapture.h"
#include "widgets/video/Widget_Record_color.h"
#include "widgets/video/Widget_Video.h"

namespace {

const QColor kDark(18, 27, 35);

TEST(VideoFrame, DarkFillUnlessThePlayerDraws) {
  Widget_Video video;
  video.resize(64, 36);
  EXPECT_EQ(video.grab().toImage().pixelColor(32, 18), kDark);

  qvtest::QtLogCapture log;
  video.setRender(true);
  EXPECT_TRUE(video.isRendering());
  EXPECT_EQ(video.paintEngine(), nullptr);
  EXPECT_TRUE(video.testAttribute(Qt::WA_PaintOnScreen));
  EXPECT_TRUE(video.testAttribute(Qt::WA_NoSystemBackground));
  // Painted into a picture, it leaves the picture as it was.
  QImage picture(64, 36, QImage::Format_ARGB32);
  picture.fill(Qt::magenta);
  video.render(&picture);
  EXPECT_EQ(picture.pixelColor(32, 18), QColor(Qt::magenta));

  // The player stopped: the dark fill again at the next repaint.
  video.setRender(false);
  EXPECT_FALSE(video.testAttribute(Qt::WA_PaintOnScreen));
  EXPECT_FALSE(video.testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_EQ(video.grab().toImage().pixelColor(32, 18), kDark);
  EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("set render: true")), 1);
  EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("set render: false")), 1);
}

TEST(VideoFrame, SwatchFillsWithItsColour) {
  Widget_Record_color swatch;
  EXPECT_EQ(swatch.size(), QSize(400, 250));
  // The legend's form limits it.
  swatch.setMaximumSize(30, 16);
  EXPECT_EQ(swatch.size(), QSize(30, 16));
  swatch.setBackground(QColor(0, 170, 0));
  const QImage picture = swatch.grab().toImage();
  EXPECT_EQ(picture.pixelColor(15, 8), QColor(0, 170, 0));
  // The outline comes from the default pen.
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
}

}  // namespace
