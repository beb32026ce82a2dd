/*
 * Turns a text into a QR symbol and paints it module by module. setString() replaces the stored
 * text and symbol and schedules a repaint; paintEvent() and the two size hints then read only that
 * symbol. A failed encoding leaves a null symbol, for which the widget paints plain white and
 * falls back to fixed hints.
 */
#include "widgets/barcode/QBarcode.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>

namespace {

Q_LOGGING_CATEGORY(lcBarcode, "qv.widgets.barcode")

}  // namespace

QBarcode::QBarcode(QWidget* parent) : QWidget(parent) {
  // Only reserves room; the symbol is painted on this widget.
  auto* placeholder = new QWidget(this);
  placeholder->setFixedSize(90, 90);
  auto* layout = new QHBoxLayout(this);
  layout->addStretch();
  layout->addWidget(placeholder);
  layout->addStretch();
}

bool QBarcode::setString(QString text) {
  m_text = std::move(text);
  m_symbol = QVQrSymbol();  // the old symbol goes first
  const QByteArray bytes = m_text.toUtf8();
  m_symbol = QVQrSymbol::encode(bytes);
  if (m_symbol.result() == QVQrSymbol::Result::TooLong)
    qCWarning(lcBarcode) << "QR code refused: a text of" << bytes.size()
                         << "bytes is longer than the largest symbol holds at level H";
  else if (m_symbol.isNull())
    qCDebug(lcBarcode) << "QR code: no symbol for a text of" << bytes.size() << "bytes";
  // Repaints after a failure too, so that the former symbol gives way to white.
  update();
  return !m_symbol.isNull();
}

QSize QBarcode::sizeHint() const {
  // A version 2 symbol is 25 modules wide, so it asks for 100 by 100 pixels here and for at least
  // 25 by 25 in minimumSizeHint().
  if (m_symbol.isNull()) return QSize(50, 50);
  const int n = m_symbol.width();
  return n > 0 ? QSize(4 * n, 4 * n) : QSize(4, 4);
}

QSize QBarcode::minimumSizeHint() const {
  if (m_symbol.isNull()) return QSize(50, 50);
  const int n = m_symbol.width();
  return n > 0 ? QSize(n, n) : QSize(1, 1);
}

void QBarcode::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  const QRectF area = rect();
  painter.fillRect(area, Qt::white);
  if (m_symbol.isNull()) return;
  const int n = std::max(m_symbol.width(), 1);
  // Fractional module sizes let the symbol fill the widget exactly: 25 modules on 90 pixels are
  // 3.6 pixels each.
  const double w = area.width() / n;
  const double h = area.height() / n;
  painter.setBrush(Qt::black);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (m_symbol.dark(r, c)) painter.drawRect(QRectF(area.x() + c * w, area.y() + r * h, w, h));
}
