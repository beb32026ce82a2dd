// The delegate of the group trees that shows where a dragged row will land:
// with the model's role 357 true a 2-pixel black line along the cell's top
// edge, false along its bottom edge; rows never show a focus frame.
#pragma once

#include <QStyledItemDelegate>

class TreeViewLineDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kDropLineRole = 357;

  TreeViewLineDelegate() = default;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
