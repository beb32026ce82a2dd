// An item delegate for face tables: a check box drawn from the item's data
// of role 361 (unless that data is the text "UnShowCheckBox") and toggled
// by a left press or double click on it (0 or 1 become 2, 2 becomes 0).
// Items never show a focus frame.
#pragma once

#include <QStyledItemDelegate>

class QVFaceIDModelDelege : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kCheckRole = 361;

  explicit QVFaceIDModelDelege(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
