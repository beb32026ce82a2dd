// The CPU indicator's thin load bar (always 70 x 8): the edition's colour,
// the filled part in yellow, and a tick line every tenth of the width.
#pragma once

#include <QFrame>

class myProgressBar1 : public QFrame {
  Q_OBJECT

 public:
  explicit myProgressBar1(QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(70, 8); }

  // The indicator writes the value and repaints the bar.
  double m_min = 0.0;
  double m_max = 100.0;
  double m_value = 0.0;

  // The bar's background under the current edition.
  static QColor editionColour();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void drawBar(QPainter& painter);
};
