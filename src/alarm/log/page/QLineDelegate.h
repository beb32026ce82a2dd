// The item delegate of the log result table: each cell drawn as usual,
// without a focus frame, then one line in the table's grid colour along its
// bottom edge, so that the table shows row separators only.
#pragma once

#include <QPen>
#include <QStyledItemDelegate>

class QTableView;

class QLineDelegate : public QStyledItemDelegate {
 public:
  explicit QLineDelegate(QTableView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QPen m_pen;
};
