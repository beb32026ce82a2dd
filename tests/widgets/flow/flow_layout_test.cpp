// The flow layout with widgets: their places, the height for a width, the
// spacings from the parent's style or the item widgets' style, the empty
// layout, and the item operations.
#include <gtest/gtest.h>

#include <QProxyStyle>
#include <QWidget>
#include <memory>

#include "widgets/flow/QVFlowlayout.h"

namespace {

// A style whose layout spacings tell where a gap came from.
class SpacingStyle : public QProxyStyle {
 public:
  SpacingStyle(int pixelH, int pixelV, int buttonsH, int buttonsV)
      : m_pixelH(pixelH), m_pixelV(pixelV), m_buttonsH(buttonsH), m_buttonsV(buttonsV) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    // The two pixel metrics are what a layout reads for its default spacing; the other pair comes
    // out only through layoutSpacing. With different numbers in each pair, a tile's position shows
    // which way was taken.
    if (metric == PM_LayoutHorizontalSpacing) return m_pixelH;
    if (metric == PM_LayoutVerticalSpacing) return m_pixelV;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  // Ignores the control types, so any two neighbours get the same gap.
  int layoutSpacing(QSizePolicy::ControlType, QSizePolicy::ControlType, Qt::Orientation orientation,
                    const QStyleOption*, const QWidget*) const override {
    return orientation == Qt::Horizontal ? m_buttonsH : m_buttonsV;
  }

 private:
  int m_pixelH, m_pixelV, m_buttonsH, m_buttonsV;
};

// A plain QWidget has no size hint of its own; the fixed size is what gives its layout item a
// definite size.
QWidget* tile(QWidget* parent, QSize size = QSize(100, 40)) {
  auto* w = new QWidget(parent);
  w->setFixedSize(size);
  return w;
}

TEST(FlowLayout, ThreeTilesInThreeHundredPixels) {
  QWidget page;
  auto* layout = new QVFlowlayout(&page, 10, 18, 18);
  EXPECT_EQ(page.layout(), layout);
  QWidget* tiles[] = {tile(&page), tile(&page), tile(&page)};
  for (QWidget* t : tiles) layout->addWidget(t);
  EXPECT_TRUE(layout->hasHeightForWidth());
  EXPECT_EQ(layout->heightForWidth(300), 118);
  EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
  // Places the tiles at once, so the page need not be shown.
  layout->setGeometry(QRect(0, 0, 300, 118));
  EXPECT_EQ(tiles[0]->geometry(), QRect(10, 10, 100, 40));
  EXPECT_EQ(tiles[1]->geometry(), QRect(128, 10, 100, 40));
  EXPECT_EQ(tiles[2]->geometry(), QRect(10, 68, 100, 40));
  // Wide enough for all three on one line.
  EXPECT_EQ(layout->heightForWidth(400), 60);
  // The largest tile plus the margin of 10 on each side, whatever the number of tiles.
  EXPECT_EQ(layout->minimumSize(), QSize(120, 60));
  EXPECT_EQ(layout->sizeHint(), layout->minimumSize());
}

TEST(FlowLayout, DefaultSpacingsFollowTheParentsStyle) {
  QWidget page;
  SpacingStyle style(7, 9, 50, 50);
  page.setStyle(&style);
  // Spacings of -1 mean none was given, so the style is asked.
  auto* layout = new QVFlowlayout(&page, 0, -1, -1);
  EXPECT_EQ(layout->horizontalSpacing(), 7);
  EXPECT_EQ(layout->verticalSpacing(), 9);
  QWidget* a = tile(&page);
  QWidget* b = tile(&page);
  QWidget* c = tile(&page);
  for (QWidget* t : {a, b, c}) layout->addWidget(t);
  layout->setGeometry(QRect(0, 0, 210, 100));
  // 100 + 7 puts the second tile at 107. The third would end at 314, past 210, so it wraps to 40 +
  // 9 = 49.
  EXPECT_EQ(b->geometry().topLeft(), QPoint(107, 0));
  EXPECT_EQ(c->geometry().topLeft(), QPoint(0, 49));
}

// With no parent to ask, the layout reports -1 for both spacings and takes the gaps from the
// items' own style through layoutSpacing. The second tile lands at 100 + 11; the third would end
// at 322, past 220, and wraps to 40 + 13 = 53, for a height of 93.
TEST(FlowLayout, WithoutAParentTheItemWidgetsStyleGivesTheGaps) {
  SpacingStyle style(-1, -1, 11, 13);
  QWidget holder;
  QWidget* a = tile(&holder);
  QWidget* b = tile(&holder);
  QWidget* c = tile(&holder);
  for (QWidget* t : {a, b, c}) t->setStyle(&style);
  QVFlowlayout layout(nullptr, 0, -1, -1);
  EXPECT_EQ(layout.horizontalSpacing(), -1);
  EXPECT_EQ(layout.verticalSpacing(), -1);
  for (QWidget* t : {a, b, c}) layout.addWidget(t);
  layout.setGeometry(QRect(0, 0, 220, 100));
  EXPECT_EQ(b->geometry().topLeft(), QPoint(111, 0));
  EXPECT_EQ(c->geometry().topLeft(), QPoint(0, 53));
  EXPECT_EQ(layout.heightForWidth(220), 93);
}

TEST(FlowLayout, EmptyLayoutAndItemOperations) {
  QWidget page;
  auto* layout = new QVFlowlayout(&page, 6, 4, 4);
  EXPECT_EQ(layout->heightForWidth(300), 12);
  // 11 and not 12: a default QSize is -1 by -1, and the two margins of 6 are added to that.
  EXPECT_EQ(layout->minimumSize(), QSize(11, 11));
  EXPECT_EQ(layout->count(), 0);
  EXPECT_EQ(layout->itemAt(-1), nullptr);
  EXPECT_EQ(layout->itemAt(0), nullptr);
  QWidget* a = tile(&page, QSize(30, 20));
  layout->addWidget(a);
  EXPECT_EQ(layout->count(), 1);
  EXPECT_EQ(layout->itemAt(0)->widget(), a);
  // An index one past the end or below zero gives null and removes nothing.
  EXPECT_EQ(layout->takeAt(layout->count()), nullptr);
  EXPECT_EQ(layout->takeAt(-1), nullptr);
  EXPECT_EQ(layout->minimumSize(), QSize(42, 32));
  // takeAt hands the item to the caller, so the unique_ptr deletes it. The widget is not deleted
  // with it and stays a child of the page.
  std::unique_ptr<QLayoutItem> taken(layout->takeAt(0));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->widget(), a);
  EXPECT_EQ(layout->count(), 0);
}

TEST(FlowLayout, ANegativeMarginKeepsTheStylesMargins) {
  QWidget page;
  auto* layout = new QVFlowlayout(&page, -1, 0, 0);
  // The expected margin is read from the style in use, since it differs between platforms.
  const int styleMargin = page.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &page);
  int left = 0, top = 0, right = 0, bottom = 0;
  layout->getContentsMargins(&left, &top, &right, &bottom);
  EXPECT_EQ(left, styleMargin);
}

}  // namespace
