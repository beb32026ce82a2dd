// The channel table's header: sections sort on a click, and the check
// section has a 13 x 13 area whose press flips the header's check state
// (which the table then applies to every row). No box is drawn: the group
// page's check section lies beyond the table's columns.
#pragma once

#include <QHeaderView>

class CheckBoxHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  CheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent = nullptr);

  // A new state is stored, repainted and announced by checkState.
  void setCheckState(Qt::CheckState state);
  Qt::CheckState checkStateValue() const { return m_checkState; }
  // The press area of the check section, in viewport coordinates.
  QRect boxRect() const;

 signals:
  void checkStateChange(Qt::CheckState state);
  void checkState(Qt::CheckState state);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  int m_checkSection;
  Qt::CheckState m_checkState = Qt::Unchecked;
};
