// The QR code widget offscreen: its size hints by symbol, the modules it
// paints (stretched over the widget), its picture read back to the text by
// an independent decoder (zbarimg), and the refusal of a text that no symbol
// holds.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "support/qt/QtLogCapture.h"
#include "widgets/barcode/QBarcode.h"
#include "support/BuildPaths.h"

namespace {

bool allWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != Qt::white) return false;
  return true;
}

// What zbarimg reads from the widget's picture, on a white page with a quiet
// zone around it as the dialog that shows it gives.
QString decode(const QImage& picture) {
  QImage page(picture.width() + 80, picture.height() + 80, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).drawImage(40, 40, picture);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qr.png"));
  if (!page.save(path)) return QStringLiteral("<not saved>");
  QProcess zbar;
  zbar.start(QString::fromUtf8(qvtest::BuildPath("QV_ZBARIMG")), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
  if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0) return QStringLiteral("<not decoded>");
  QString text = QString::fromUtf8(zbar.readAllStandardOutput());
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

TEST(Barcode, WithoutASymbolItPaintsWhite) {
  QBarcode barcode;
  EXPECT_EQ(barcode.sizeHint(), QSize(50, 50));
  EXPECT_EQ(barcode.minimumSizeHint(), QSize(50, 50));
  barcode.resize(60, 40);
  EXPECT_TRUE(allWhite(barcode.grab().toImage()));
}

TEST(Barcode, SizeHintsGrowWithTheVersion) {
  QBarcode barcode;
  ASSERT_TRUE(barcode.setString(QStringLiteral("qvp2p-abcdefgh")));  // 14 bytes
  EXPECT_EQ(barcode.symbol().width(), 25);
  EXPECT_EQ(barcode.sizeHint(), QSize(100, 100));
  EXPECT_EQ(barcode.minimumSizeHint(), QSize(25, 25));
  ASSERT_TRUE(barcode.setString(QStringLiteral("qvp2p-abcdefghijklmn")));  // 20 bytes
  EXPECT_EQ(barcode.symbol().width(), 29);
  EXPECT_EQ(barcode.sizeHint(), QSize(116, 116));
  EXPECT_EQ(barcode.text(), QStringLiteral("qvp2p-abcdefghijklmn"));
}

TEST(Barcode, ModulesStretchOverTheWholeWidget) {
  // In a form (a window would keep the room its placeholder reserves).
  QWidget form;
  QBarcode barcode(&form);
  ASSERT_TRUE(barcode.setString(QStringLiteral("qvp2p-abcdefgh")));
  barcode.resize(100, 50);
  const QImage picture = barcode.grab().toImage();
  ASSERT_EQ(picture.size(), QSize(100, 50));
  // 25 modules: each 4 pixels wide and 2 high, every pixel of it alike.
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 25; ++c) {
      const QColor expected = barcode.symbol().dark(r, c) ? Qt::black : Qt::white;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          ASSERT_EQ(picture.pixelColor(c * 4 + dx, r * 2 + dy), expected) << "module " << r << "," << c;
    }
}

TEST(Barcode, ThePaintedSymbolDecodesToItsText) {
  const QString texts[] = {
      QStringLiteral("QVP2P0123456789ABCDEF"),
      QStringLiteral("qvp2p-abcdefgh"),
      QStringLiteral("https://p2p.example/device?id=QV-7731-ZZ&type=nvr"),
      QString(300, QLatin1Char('x')),
  };
  QBarcode barcode;
  for (const QString& text : texts) {
    ASSERT_TRUE(barcode.setString(text));
    const int side = 4 * barcode.symbol().width();
    barcode.resize(side, side);
    EXPECT_EQ(decode(barcode.grab().toImage()), text) << text.toStdString();
  }
}

TEST(Barcode, ATextNoSymbolHoldsIsRefusedWithALogLine) {
  QBarcode barcode;
  ASSERT_TRUE(barcode.setString(QStringLiteral("qvp2p-abcdefgh")));
  qvtest::QtLogCapture log;
  EXPECT_FALSE(barcode.setString(QString(2000, QLatin1Char('q'))));
  EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("QR code refused: a text of 2000 bytes")), 1);
  // No old symbol stays on screen for the new text.
  EXPECT_TRUE(barcode.symbol().isNull());
  EXPECT_EQ(barcode.sizeHint(), QSize(50, 50));
  barcode.resize(80, 80);
  EXPECT_TRUE(allWhite(barcode.grab().toImage()));
}

}  // namespace
