// The device ID code dialog: the ID as read-only text and as a QR symbol
// (version 2 at level H for a 14-character ID, read from the symbol's own
// format bits; no case folding), a plain white square without an ID, and the
// dialog's picture of the code read back to the ID by zbarimg. The grab is
// kept under artifacts/device.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>

#include "device/dialogs/Widget_QBarcode.h"
#include "widgets/barcode/QBarcode.h"
#include "support/BuildPaths.h"

namespace {

QBarcode* codeOf(Widget_QBarcode& dialog) { return dialog.findChild<QBarcode*>(QStringLiteral("m_pQBarcode")); }

// The 15 format bits of the copy beside the top-left finder pattern, first
// bit first, with the fixed mask removed.
int formatBits(const QVQrSymbol& symbol) {
  int bits = 0;
  auto take = [&](int row, int column) { bits = (bits << 1) | (symbol.dark(row, column) ? 1 : 0); };
  for (int column = 0; column < 6; ++column) take(8, column);
  take(8, 7);
  take(8, 8);
  take(7, 8);
  for (int row = 5; row >= 0; --row) take(row, 8);
  return bits ^ 0x5412;
}

// The BCH(15,5) code word of five format data bits.
int formatCodeWord(int data) {
  int rest = data << 10;
  for (int bit = 14; bit >= 10; --bit)
    if (rest & (1 << bit)) rest ^= 0x537 << (bit - 10);
  return (data << 10) | rest;
}

// The error correction level of a symbol: "L", "M", "Q" or "H"; "?" when its
// format bits are not a code word.
QString correctionLevel(const QVQrSymbol& symbol) {
  const int word = formatBits(symbol);
  const int data = word >> 10;
  if (formatCodeWord(data) != word) return QStringLiteral("?");
  static const char* const kLevels[] = {"M", "L", "H", "Q"};
  return QString::fromLatin1(kLevels[data >> 3]);
}

QStringList modules(const QVQrSymbol& symbol) {
  QStringList rows;
  for (int r = 0; r < symbol.width(); ++r) {
    QString row;
    for (int c = 0; c < symbol.width(); ++c) row += symbol.dark(r, c) ? QLatin1Char('#') : QLatin1Char('.');
    rows << row;
  }
  return rows;
}

bool allWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != Qt::white) return false;
  return true;
}

TEST(DeviceIdCode, AFourteenCharacterIdIsVersionTwoAtLevelH) {
  Widget_QBarcode dialog;
  EXPECT_EQ(dialog.objectName(), QStringLiteral("Mydialogwidget"));
  EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
  dialog.InitWindows(QStringLiteral("QVV1234567890A"));
  auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("m_pP2PShowEdit"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("QVV1234567890A"));
  EXPECT_TRUE(text->isReadOnly());
  const QVQrSymbol& symbol = codeOf(dialog)->symbol();
  EXPECT_EQ(symbol.version(), 2);
  EXPECT_EQ(symbol.width(), 25);
  EXPECT_EQ(correctionLevel(symbol), QStringLiteral("H"));
  // Level H holds 14 bytes in version 2, one more needs version 3 (lower
  // case letters: no denser mode takes any of them).
  dialog.InitWindows(QStringLiteral("abcdefghijklmn"));
  EXPECT_EQ(codeOf(dialog)->symbol().version(), 2);
  dialog.InitWindows(QStringLiteral("abcdefghijklmno"));
  EXPECT_EQ(codeOf(dialog)->symbol().version(), 3);
  EXPECT_EQ(correctionLevel(codeOf(dialog)->symbol()), QStringLiteral("H"));
}

TEST(DeviceIdCode, UpperAndLowerCaseIdsDiffer) {
  Widget_QBarcode upper;
  Widget_QBarcode lower;
  upper.InitWindows(QStringLiteral("ABCDEFGHIJKLMN"));
  lower.InitWindows(QStringLiteral("abcdefghijklmn"));
  EXPECT_EQ(codeOf(upper)->symbol().width(), codeOf(lower)->symbol().width());
  EXPECT_NE(modules(codeOf(upper)->symbol()), modules(codeOf(lower)->symbol()));
}

TEST(DeviceIdCode, WithoutAnIdTheSquareStaysWhite) {
  Widget_QBarcode dialog;
  dialog.InitWindows(QString());
  dialog.show();
  EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("m_pP2PShowEdit"))->text().isEmpty());
  EXPECT_TRUE(codeOf(dialog)->symbol().isNull());
  EXPECT_TRUE(allWhite(codeOf(dialog)->grab().toImage()));
}

TEST(DeviceIdCode, ZbarimgReadsTheIdFromTheDialogsCode) {
  const QString id = QStringLiteral("HGV00A1b2C3d4E");
  Widget_QBarcode dialog;
  dialog.InitWindows(id);
  dialog.show();
  const QImage code = codeOf(dialog)->grab().toImage();
  ASSERT_FALSE(code.isNull());
  EXPECT_EQ(code.width(), code.height()) << "the code keeps its square";
  // Four times larger, on a white margin of four modules.
  const QImage scaled = code.scaled(code.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation);
  const int margin = scaled.width() * 4 / 25;
  QImage page(scaled.width() + 2 * margin, scaled.height() + 2 * margin, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter(&page).drawImage(margin, margin, scaled);
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(qvtest::BuildPath("QV_DEVICE_ARTIFACTS"))));
  const QString path = QString::fromStdString(qvtest::BuildFile("QV_DEVICE_ARTIFACTS", "/device_id_code.png"));
  ASSERT_TRUE(page.save(path));
  dialog.grab().save(QString::fromStdString(qvtest::BuildFile("QV_DEVICE_ARTIFACTS", "/device_id_dialog.png")));

  QProcess zbar;
  zbar.start(QString::fromUtf8(qvtest::BuildPath("QV_ZBARIMG")), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
  ASSERT_TRUE(zbar.waitForFinished(30000));
  EXPECT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), id);
}

}  // namespace
