// The account table's header: the check column shows only a check box that
// checks or unchecks every row; the other sections sort as usual.
#pragma once

#include <QHeaderView>

class QCheckBox;

class AccountCheckBoxHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  AccountCheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent = nullptr);

  void setCheckState(Qt::CheckState state);
  int checkStateValue() const { return m_checkState; }
  // The 13 x 13 box of the check section, in header coordinates.
  QRect boxRect() const;

 signals:
  void checkStateChange(Qt::CheckState state);
  void checkState(Qt::CheckState state);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int m_checkColumn;
  QCheckBox* m_pCheckBox;
  int m_checkState = Qt::Unchecked;
};
