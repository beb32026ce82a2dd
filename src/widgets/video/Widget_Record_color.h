// The colour swatch beside a record-type check box of the playback legend.
#pragma once

#include <QColor>
#include <QFrame>

class Widget_Record_color : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_Record_color(QWidget* parent = nullptr);

  // Takes effect at the next repaint (the legend sets it before showing).
  void setBackground(QColor color);
  QColor background() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
};
