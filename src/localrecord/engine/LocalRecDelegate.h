// The item delegate of the record-state table: no focus frame, a check box
// in column 0 that a left press inside it toggles (checked to unchecked,
// anything else to checked).
#pragma once

#include <QStyledItemDelegate>

class LocalRecDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit LocalRecDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
