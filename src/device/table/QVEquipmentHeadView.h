// A horizontal header that paints a tri-state check box in one section and
// keeps it in step with the rows: a click on the box checks or unchecks
// every row (checkStateChange), the model reports the rows' state back
// (onCheckStateChangeToTable). Shared by the device table, the LAN search
// and local recording's tables.
#pragma once

#include <QHeaderView>

class QCheckBox;

class QVEquipmentHeadView : public QHeaderView {
  Q_OBJECT

 public:
  QVEquipmentHeadView(int section, Qt::Orientation orientation, QWidget* parent = nullptr);
  ~QVEquipmentHeadView() override;

  int checkState() const { return m_checkState; }
  // The 13 x 13 box of the check-box section at a visual index, in the
  // header's viewport coordinates.
  QRect checkBoxRect(int visualIndex) const;

 signals:
  void checkStateChange(int state);

 public slots:
  void onCheckStateChangeToTable(int state);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  int m_section = 0;
  int m_checkState = 0;  // 0 unchecked, 1 partly, 2 checked
  QCheckBox* m_checkBox = nullptr;  // never shown: the style's widget argument
};
