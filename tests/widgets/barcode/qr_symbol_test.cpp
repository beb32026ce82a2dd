// QR symbols at level H from version 2 up: the version each text length
// needs (byte capacities of ISO/IEC 18004 at level H), the module count of
// each version, and the texts no symbol holds.
#include <gtest/gtest.h>

#include <QPoint>

#include "widgets/barcode/QVQrSymbol.h"

namespace {

// Lower-case letters keep libqrencode in 8-bit mode throughout.
QByteArray text(int bytes) { return QByteArray(bytes, 'q'); }

TEST(QrSymbol, VersionAndModulesByLength) {
  struct Case {
    int bytes;
    int version;
    int modules;
  };
  const Case cases[] = {
      {1, 2, 25},                                 // never below version 2
      {14, 2, 25},                                // the byte capacity of version 2 at level H
      {15, 3, 29}, {20, 3, 29},     {24, 3, 29},  // version 3 holds 24
      {25, 4, 33}, {1273, 40, 177},               // the largest symbol at level H
  };
  for (const Case& c : cases) {
    const QVQrSymbol symbol = QVQrSymbol::encode(text(c.bytes));
    ASSERT_EQ(symbol.result(), QVQrSymbol::Result::Encoded) << c.bytes;
    EXPECT_EQ(symbol.version(), c.version) << c.bytes;
    EXPECT_EQ(symbol.width(), c.modules) << c.bytes;
    EXPECT_EQ(symbol.width(), 17 + 4 * symbol.version()) << c.bytes;
  }
}

TEST(QrSymbol, FinderPatternsInTheCorners) {
  const QVQrSymbol symbol = QVQrSymbol::encode("qvp2p-0123456789");
  ASSERT_FALSE(symbol.isNull());
  const int n = symbol.width();
  // Each finder: a dark 7x7 ring, a light ring inside, a dark 3x3 core.
  for (const QPoint corner : {QPoint(0, 0), QPoint(n - 7, 0), QPoint(0, n - 7)}) {
    for (int i = 0; i < 7; ++i) {
      EXPECT_TRUE(symbol.dark(corner.y(), corner.x() + i));
      EXPECT_TRUE(symbol.dark(corner.y() + 6, corner.x() + i));
    }
    EXPECT_FALSE(symbol.dark(corner.y() + 1, corner.x() + 1));
    EXPECT_TRUE(symbol.dark(corner.y() + 3, corner.x() + 3));
  }
  // Outside the symbol nothing is dark.
  EXPECT_FALSE(symbol.dark(n, n));
  EXPECT_FALSE(symbol.dark(-1, 0));
}

TEST(QrSymbol, TextsNoSymbolHolds) {
  EXPECT_EQ(QVQrSymbol::encode(text(1274)).result(), QVQrSymbol::Result::TooLong);
  EXPECT_EQ(QVQrSymbol::encode(text(5000)).result(), QVQrSymbol::Result::TooLong);
  const QVQrSymbol empty = QVQrSymbol::encode(QByteArray());
  EXPECT_TRUE(empty.isNull());
  EXPECT_EQ(empty.result(), QVQrSymbol::Result::Failed);
  EXPECT_EQ(empty.width(), 0);
}

}  // namespace
