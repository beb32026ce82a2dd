// A table header whose check section carries a check-all box: a 13 x 13
// area 3 px right of the sections before it, 9 px from the top, whose press
// flips the header between checked and unchecked (the table then applies
// that state to every row); the rows' marks set it back, partly checked
// included. The other sections sort on a click. The box is drawn as a
// tristate check box, or not at all where the check section lies beyond the
// table's columns.
#pragma once

#include <QHeaderView>

class QCheckBox;

class QVCheckHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  // drawBox: paint the box with the style of a never-shown check box named
  // "HeadercheckBox".
  QVCheckHeaderView(int checkSection, bool drawBox, Qt::Orientation orientation, QWidget* parent = nullptr);

  // A new state is stored, repainted and announced by checkState.
  void setCheckState(Qt::CheckState state);
  Qt::CheckState checkStateValue() const { return m_checkState; }
  // The box of the check section, in viewport coordinates.
  QRect boxRect() const;

 signals:
  // A press on the check section: the header's state (flipped when the
  // press was on the box).
  void checkStateChange(Qt::CheckState state);
  void checkState(Qt::CheckState state);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  int m_checkSection;
  QCheckBox* m_pCheckBox = nullptr;  // the style's widget argument, when drawn
  Qt::CheckState m_checkState = Qt::Unchecked;
};
