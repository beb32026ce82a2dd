// The resource generator's GIF writer, read back by Qt's own GIF reader (an
// independent decoder): every frame comes back pixel for pixel, through the
// LZW table's growth to 12 bits and its reset when full.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>

#include "GifWriter.h"

namespace {

// Decodes the GIF back into frames. All are converted to ARGB32, the format the test frames are
// made in, so that pixel values can be compared directly.
QList<QImage> readAll(const QByteArray& gif) {
  QBuffer buffer;
  buffer.setData(gif);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  QList<QImage> frames;
  while (reader.canRead()) {
    const QImage frame = reader.read();
    // A frame that can't be decoded ends the list early, and the caller's check of the frame count
    // then fails.
    if (frame.isNull()) break;
    frames.append(frame.convertToFormat(QImage::Format_ARGB32));
  }
  return frames;
}

TEST(GifWriter, FramesComeBackPixelForPixel) {
  struct Case {
    const char* label;
    QSize size;
    int colours;  // opaque colours besides the transparent one
    int frames;
  };
  // The last case has 19200 pixels of noise per frame. Sequences seldom repeat in it, so almost
  // every code written adds an entry, and a GIF code table ends at 4096.
  const Case cases[] = {
      {"two colours", QSize(8, 4), 1, 1},
      {"a spin's size", QSize(32, 32), 40, 12},
      // Noise of many colours: the code table fills up and starts again.
      {"full code table", QSize(160, 120), 255, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    QList<QImage> frames;
    for (int f = 0; f < c.frames; ++f) {
      QImage frame(c.size, QImage::Format_ARGB32);
      for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x) {
          const int n = int(random.bounded(c.colours + 1));
          // Value 0 is the transparent pixel. The others differ in their red part at least, so no
          // two values share a colour: 40 gives (40, 215, 24). With 255 colours and transparency,
          // all 256 places of a GIF palette are in use.
          frame.setPixel(x, y, n == 0 ? qRgba(0, 0, 0, 0) : qRgb(n, 255 - n, (n * 7) % 256));
        }
      frames.append(frame);
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    GifWriter writer;
    ASSERT_TRUE(writer.write(frames, 8, QColor(85, 85, 85), &out)) << writer.error().toStdString();
    const QList<QImage> back = readAll(out.data());
    ASSERT_EQ(back.size(), frames.size());
    for (int f = 0; f < frames.size(); ++f) {
      // Counted per frame, so that a broken frame gives one message and not thousands.
      int wrong = 0;
      for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x) {
          const QRgb want = frames.at(f).pixel(x, y);
          const QRgb got = back.at(f).pixel(x, y);
          // A transparent pixel has no colour worth comparing, so its alpha alone counts; an
          // opaque one must match in full.
          if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "frame " << f;
    }
  }
}

TEST(GifWriter, SoftEdgesLieOnTheMatteAndTooManyColoursAreRefused) {
  QImage soft(2, 1, QImage::Format_ARGB32);
  soft.setPixel(0, 0, qRgba(255, 255, 255, 128));
  soft.setPixel(1, 0, qRgba(0, 0, 0, 0));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  GifWriter writer;
  ASSERT_TRUE(writer.write({soft}, 8, QColor(0, 0, 0), &out));
  const QList<QImage> back = readAll(out.data());
  ASSERT_EQ(back.size(), 1);
  // White at alpha 128 over the black matte gives 255 * 128 / 255 = 128 in each part, and the
  // pixel becomes opaque.
  EXPECT_EQ(back.first().pixel(0, 0), qRgb(128, 128, 128));
  EXPECT_EQ(qAlpha(back.first().pixel(1, 0)), 0);

  QImage many(300, 1, QImage::Format_ARGB32);
  // Gives 300 different colours: red runs from 0 to 255, then starts again with green at 1, so x =
  // 256 is (0, 1, 0) and not black again.
  for (int x = 0; x < 300; ++x) many.setPixel(x, 0, qRgb(x % 256, x / 256, 0));
  QBuffer refused;
  refused.open(QIODevice::WriteOnly);
  EXPECT_FALSE(writer.write({many}, 8, QColor(0, 0, 0), &refused));
  EXPECT_TRUE(writer.error().contains(QLatin1String("255 colours")));
}

}  // namespace
