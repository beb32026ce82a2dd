// Shows one text as a QR code stretched over the whole widget (no quiet
// zone; independent horizontal and vertical scale), white where there is no
// symbol. A text longer than the largest symbol holds is refused with a log
// line, and the widget then shows no symbol rather than an old one.
#pragma once

#include <QString>
#include <QWidget>

#include "widgets/barcode/QVQrSymbol.h"

class QBarcode : public QWidget {
  Q_OBJECT

 public:
  explicit QBarcode(QWidget* parent = nullptr);

  // Encodes `text` and repaints; false when no symbol could be made.
  bool setString(QString text);
  QString text() const { return m_text; }
  const QVQrSymbol& symbol() const { return m_symbol; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_text;
  QVQrSymbol m_symbol;
};
