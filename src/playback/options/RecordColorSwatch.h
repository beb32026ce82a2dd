// A colour swatch: a frame that fills itself with its colour (nothing until
// one is set).
//
// It has the interface of the common widgets' swatch (Widget_Record_color)
// and stands in for it until that swatch is part of src/widgets; the forms
// then name that class instead.
#pragma once

#include <QColor>
#include <QFrame>

class RecordColorSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit RecordColorSwatch(QWidget* parent = nullptr);

  // The colour of the next repaint.
  void setBackground(const QColor& colour);
  QColor background() const { return m_colour; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_colour;
};
