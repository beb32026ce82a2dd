/*
 * Paints a flat load bar from three public numbers, which the owner sets before calling update().
 * Each paint draws the background, then the filled part over it, then the tick lines, so the ticks
 * stay visible on both.
 */
#include "widgets/cpu/myProgressBar1.h"

#include <QLinearGradient>
#include <QPainter>

#include "settings/QVAppSettings.h"

myProgressBar1::myProgressBar1(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("myProgressBar1"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor myProgressBar1::editionColour() {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (settings) {
    // The order decides when several editions are set: the first match wins.
    if (settings->edition(QVEditionFlag::greenRecordMarkEdition)) return QColor(190, 42, 66);
    if (settings->edition(QVEditionFlag::mintCpuBarEdition)) return QColor(141, 217, 175);
    if (settings->edition(QVEditionFlag::goldThemeEdition)) return QColor(210, 175, 31);
  }
  return QColor(80, 183, 250);
}

void myProgressBar1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Qt 5.15 draws high-quality antialiasing with the ordinary hint.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.save();
  drawBar(painter);
  painter.restore();
}

void myProgressBar1::drawBar(QPainter& painter) {
  const int w = width();
  const int h = height();
  painter.setPen(Qt::NoPen);
  painter.fillRect(QRectF(0, 0, w, h), editionColour());
  const QColor fill(255, 210, 55);
  QLinearGradient gradient(0, 0, w, 0);
  gradient.setColorAt(0, fill);
  gradient.setColorAt(0.5, fill);
  gradient.setColorAt(1, fill);
  const double span = m_max - m_min;
  // With the default range, a width of 70 and a value of 50 fill 35 pixels; an empty range draws
  // no fill.
  if (span > 0) painter.fillRect(QRectF(0, 0, w / span * m_value, h), gradient);
  QPen tick(Qt::black);
  // Width 0 is a cosmetic pen, one pixel wide at any scale.
  tick.setWidth(0);
  painter.setPen(tick);
  const int step = w / 10;
  // Below 10 pixels the step is 0, and the loop would not advance.
  if (step <= 0) return;
  for (int x = step;; x += step) {
    painter.drawLine(QPointF(x, 0), QPointF(x, h));
    if (x >= w) break;
  }
}
