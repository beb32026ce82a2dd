/*
 * Paints a two-step progress strip: a dotted line, an icon for each step and two captions below.
 * Nothing is cached; each paint derives colours, positions and dot counts from the settings, the
 * widget's size and m_step.
 */
#include "user/admin/Widget_Register_Wizard.h"

#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <algorithm>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"

namespace {

// Narrow widths give negative counts, which become 0; the upper limit keeps drawDots inside its
// fixed array.
int capped(int n) { return std::min(std::max(n, 0), Widget_Register_Wizard::kMaxPoints); }

void drawDots(QPainter& painter, int count, int x0, qreal y) {
  QPointF points[Widget_Register_Wizard::kMaxPoints];
  count = capped(count);
  for (int i = 0; i < count; ++i) points[i] = QPointF(x0 + 6 * i, y);
  if (count > 0) painter.drawPoints(points, count);
}

void drawIcon(QPainter& painter, const char* name, int x, int y) {
  painter.drawPixmap(QRect(x, y, 44, 32), QPixmap(pngResUrl(QString::fromLatin1(name))));
}

}  // namespace

Widget_Register_Wizard::Widget_Register_Wizard(QWidget* parent) : QWidget(parent) {}

// Green wins when both editions are set. Gold changes only the line and the background and shares
// its captions with the default colours, which also apply without settings.
Widget_Register_Wizard::Colours Widget_Register_Wizard::currentColours() {
  const QVAppSettings* settings = QVAppSettings::instance();
  const bool green = settings && settings->edition(QVEditionFlag::greenThemeEdition);
  const bool gold = settings && settings->edition(QVEditionFlag::goldThemeEdition);
  Colours c;
  c.lineToCome = QColor(243, 246, 247);
  if (green) {
    c.line = QColor(0, 180, 80);
    c.background = QColor(211, 229, 218);
    c.caption = QColor(0, 180, 80);
    c.dimCaption = QColor(122, 153, 135);
  } else {
    c.line = gold ? QColor(0, 180, 80) : QColor(94, 165, 210);
    c.background = gold ? QColor(204, 191, 137) : QColor(213, 230, 239);
    c.caption = QColor(59, 146, 201);
    c.dimCaption = QColor(159, 195, 214);
  }
  return c;
}

// Width 640 gives 77280 / 3312 = 23 before the cap; from x = 4 in steps of 6 the last dot is at
// 136, just short of the first icon at 140. From width 88 down the count is 0.
int Widget_Register_Wizard::outerPoints(int width) { return capped((140 * width - 12320) / 3312); }

// Width 640 gives 150144 / 3312 = 45 before the cap: dots from 188 to 452, short of the second
// icon at 460.
int Widget_Register_Wizard::innerPoints(int width) { return capped((272 * width - 23936) / 3312); }

void Widget_Register_Wizard::paintEvent(QPaintEvent*) {
  const Colours colours = currentColours();
  const int w = width();
  const int h = height();
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.background);
  painter.drawRect(rect());

  // At height 100 the 32-pixel icon spans 28 to 60, so the line at 44 runs through its middle.
  const qreal lineY = h * 44 / 100.0;
  const int iconY = 28 * h / 100;
  const int x1 = 140 * w / 640;
  const int x2 = 460 * w / 640;
  const int outer = outerPoints(w);
  const int inner = innerPoints(w);

  painter.setPen(QPen(colours.line, 2));
  drawDots(painter, outer, 4, lineY);
  if (m_step == 0) {
    drawIcon(painter, "login/ongoing", x1, iconY);
    painter.setPen(QPen(colours.lineToCome, 2));
    // Icons are 44 wide, so + 48 starts the dots 4 pixels after one.
    drawDots(painter, inner, x1 + 48, lineY);
    drawIcon(painter, "login/unfinished", x2, iconY);
  } else if (m_step == 1) {
    drawIcon(painter, "login/finished", x1, iconY);
    drawDots(painter, inner, x1 + 48, lineY);
    drawIcon(painter, "login/ongoing", x2, iconY);
    painter.setPen(QPen(colours.lineToCome, 2));
  }
  // Uses the pen the branch above left behind: in steps 0 and 1 this stretch is still to come and
  // has the pale colour.
  drawDots(painter, outer, x2 + 48, lineY);

  QFont bold = font();
  bold.setWeight(75);
  painter.setFont(bold);
  const int top = 60 * h / 100;
  const int boxHeight = 40 * h / 100;
  painter.setPen(QPen(colours.caption, 2));
  painter.drawText(QRect(QPoint(0, top), QPoint(w / 2 - 1, top + boxHeight - 1)), Qt::AlignCenter, coreText(944));
  painter.setPen(QPen(m_step == 0 ? colours.dimCaption : colours.caption, 2));
  // QRect includes both corner points. Widths 640 and 641 both give 0 to 319 and 321 to 640, so
  // the caption boxes stay equally wide.
  painter.drawText(QRect(QPoint(w / 2 + 1, top), QPoint(w - w % 2, top + boxHeight - 1)), Qt::AlignCenter,
                   coreText(945));
}
