// The skinned radio button's indicator rules, and the home tile: its size
// from its picture, the hover picture under the pointer, and the signals
// that a disabled tile holds back.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "widgets/HomeToolButton.h"
#include "widgets/SSRadioButton.h"

namespace {

// Builds the rule text expected for one indicator state. Both placeholders are filled in one arg
// call, so text put in for the first is not searched again for the second.
QString indicator(const char* state, const QString& frame) {
  return QStringLiteral("QRadioButton::indicator:%1{image:url(p.png) %2;}").arg(QString::fromLatin1(state), frame);
}

TEST(SSRadioButtonRules, KindsAndTheSizeRule) {
  // The names take the place of real insets, so a sheet shows directly which frame each state was
  // given.
  const QString frames = QStringLiteral("f0:f1:f2:f3:f4:f5");
  struct Case {
    int kind;
    int first;
    QString sheet;
  };
  // Whole sheets are compared, so the order of the rules counts too. A state that a kind leaves
  // out takes no frame: disabled is frame 3 in kind 6 but frame 1 in kind 8.
  const Case cases[] = {
      {0, 0, indicator("unchecked", "f0")},
      {3, 0, indicator("unchecked", "f0") + indicator("hover", "f1")},
      {6, 0,
       indicator("unchecked", "f0") + indicator("hover", "f1") + indicator("pressed", "f2") +
           indicator("disabled", "f3")},
      // Kind 7 from frame 1: frames 1, 2, 3, 3 and 4.
      {7, 1,
       indicator("unchecked", "f1") + indicator("hover", "f2") + indicator("pressed", "f3") +
           indicator("checked", "f3") + indicator("disabled", "f4")},
      {8, 0, indicator("unchecked", "f0") + indicator("disabled", "f1")},
  };
  for (const Case& c : cases) {
    SSRadioButton radio;
    // setSSText has no path parameter, so this call has to come first to supply p.png. Its
    // indicator size of 0 keeps the size rule out of the sheet.
    radio.setBorderImage(QStringLiteral("p.png"), 3, 20, 0, 0, 0);
    radio.setSSText(frames, c.kind, c.first);
    EXPECT_EQ(radio.styleSheet(), c.sheet) << "kind " << c.kind;
  }
}

TEST(SSRadioButtonRules, StripWithSizeAndUnknownKinds) {
  QTemporaryDir dir;
  // 64 wide cut at 16 gives four frames, of which kind 3 uses two. Insets run top, right, bottom,
  // left: frame 0 leaves 64 - 16 = 48 on the right, frame 1 leaves 32 on the right and 16 on the
  // left.
  QImage strip(64, 16, QImage::Format_ARGB32);
  strip.fill(Qt::gray);
  const QString path = dir.filePath(QStringLiteral("radio.png"));
  ASSERT_TRUE(strip.save(path));
  SSRadioButton radio;
  radio.setBorderImage(path, 3, 16, 3, 16, 0);
  EXPECT_EQ(radio.styleSheet(), QStringLiteral("QRadioButton::indicator { width: 16px;height: 16px; }"
                                               "QRadioButton::indicator:unchecked{image:url(%1) 0 48 0 0;}"
                                               "QRadioButton::indicator:hover{image:url(%1) 0 32 0 16;}")
                                    .arg(path));
  // An unknown kind with a size still rewrites the sheet: the state rules of the call before are
  // gone and the size rule stands alone.
  radio.setBorderImage(path, 3, 16, 9, 24, 0);
  EXPECT_EQ(radio.styleSheet(), QStringLiteral("QRadioButton::indicator { width: 24px;height: 24px; }"));
  radio.setBorderImage(path, 3, 16, 9, 0, 0);  // no kind, no size: unchanged
  EXPECT_EQ(radio.styleSheet(), QStringLiteral("QRadioButton::indicator { width: 24px;height: 24px; }"));
}

TEST(SSRadioButtonRules, SeparatePictures) {
  SSRadioButton radio;
  // The third picture serves both pressed and checked, and the empty names write no rule.
  radio.setImage(QStringLiteral("a.png"), {}, QStringLiteral("b.png"), {}, 32);
  EXPECT_EQ(radio.styleSheet(), QStringLiteral("QRadioButton::indicator { width: 32px;height: 32px; }"
                                               "QRadioButton::indicator:unchecked{image: url(a.png);}"
                                               "QRadioButton::indicator:pressed{image: url(b.png);padding: 1px; "
                                               "margin: 1px;}"
                                               "QRadioButton::indicator:checked{image: url(b.png);}"));
  // With nothing given the old sheet is still replaced, and the shift of the pressed state is the
  // one rule left.
  radio.setImage({}, {}, {}, {}, 0);
  EXPECT_EQ(radio.styleSheet(), QStringLiteral("QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}"));
}

TEST(SSRadioButtonDrawing, IndicatorFollowsTheCheck) {
  QTemporaryDir dir;
  const QColor off(230, 230, 230), on(30, 120, 200);
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(off);
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("off.png"))));
  picture.fill(on);
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("on.png"))));
  SSRadioButton radio;
  radio.setImage(dir.filePath(QStringLiteral("off.png")), {}, dir.filePath(QStringLiteral("on.png")), {}, 32);
  radio.resize(40, 40);
  // grab() draws the widget without showing it. At x 10 and half the height the sample falls
  // inside the 32 pixel indicator at the left edge.
  auto indicatorColour = [&radio] {
    const QImage image = radio.grab().toImage();
    return image.pixelColor(10, image.height() / 2);
  };
  EXPECT_EQ(indicatorColour(), off);
  radio.setChecked(true);
  EXPECT_EQ(indicatorColour(), on);
}

// The two pictures are solid and differ in colour, so one pixel tells which is drawn. Members are
// destroyed in reverse order, so the tile goes before the folder holding its pictures.
class HomeTile : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage picture(120, 100, QImage::Format_RGB32);
    picture.fill(m_normal);
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("tile.png"))));
    picture.fill(m_hover);
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("tile_hover.png"))));
    m_tile.setTextAndID(QStringLiteral("A caption long enough to need two lines in a tile"), 7);
    m_tile.setStatusIcon(m_dir.filePath(QStringLiteral("tile.png")), m_dir.filePath(QStringLiteral("tile_hover.png")),
                         QString(), QString());
  }
  // Delivered at once, with no real pointer and no event loop.
  void send(QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&m_tile, &event);
  }
  // Close to the corner, to keep clear of the centred caption.
  QColor corner() { return m_tile.grab().toImage().pixelColor(2, 2); }

  QTemporaryDir m_dir;
  const QColor m_normal{250, 250, 250};
  const QColor m_hover{200, 230, 250};
  HomeToolButton m_tile;
};

TEST_F(HomeTile, SizeOfItsPictureWhateverTheCaption) {
  EXPECT_EQ(m_tile.size(), QSize(120, 100));
  EXPECT_EQ(m_tile.minimumSize(), m_tile.maximumSize());
  EXPECT_TRUE(m_tile.caption()->wordWrap());
  EXPECT_EQ(m_tile.caption()->alignment(), Qt::AlignCenter);
  // The size comes from the picture, so one that cannot be read gives 0 x 0.
  HomeToolButton unreadable;
  unreadable.setStatusIcon(QStringLiteral("/no/such.png"), QString(), QString(), QString());
  EXPECT_EQ(unreadable.size(), QSize(0, 0));
}

TEST_F(HomeTile, HoverPictureAndSignals) {
  QSignalSpy entered(&m_tile, &HomeToolButton::mouseEnter);
  QSignalSpy left(&m_tile, &HomeToolButton::mouseLeave);
  QSignalSpy clicked(&m_tile, &HomeToolButton::mouseClicked);
  EXPECT_EQ(corner(), m_normal);
  send(QEvent::Enter);
  EXPECT_EQ(corner(), m_hover);
  ASSERT_EQ(entered.count(), 1);
  EXPECT_EQ(entered.at(0).at(0).toInt(), 7);
  QTest::mousePress(&m_tile, Qt::RightButton);  // any button, on the press
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 7);
  send(QEvent::Leave);
  EXPECT_EQ(corner(), m_normal);
  EXPECT_EQ(left.count(), 1);
}

TEST_F(HomeTile, DisabledTileKeepsItsPictureAndSaysNothing) {
  QSignalSpy entered(&m_tile, &HomeToolButton::mouseEnter);
  QSignalSpy left(&m_tile, &HomeToolButton::mouseLeave);
  QSignalSpy clicked(&m_tile, &HomeToolButton::mouseClicked);
  send(QEvent::Enter);
  // The tile is disabled while the hover picture is up, so the Leave that follows would have
  // something to change if it were obeyed.
  m_tile.setDisable(true);
  QTest::mousePress(&m_tile, Qt::LeftButton);
  send(QEvent::Leave);
  EXPECT_EQ(corner(), m_hover) << "the hover picture stays while disabled";
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(left.count(), 0);
  m_tile.setDisable(false);
  // The Leave ignored while disabled is not made up for later, so a fresh pair resets the picture:
  // two enters in all, but one leave.
  send(QEvent::Enter);
  send(QEvent::Leave);
  EXPECT_EQ(corner(), m_normal);
  EXPECT_EQ(entered.count(), 2);
  EXPECT_EQ(left.count(), 1);
}

}  // namespace
