// The item delegate of the file dialogs and of several lists: rows without a
// focus frame, and a row icon from the model's role 258 (a pixmap, a colour
// swatch, an icon or an image).
#pragma once

#include <QStyledItemDelegate>

class QvItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kIconRole = Qt::UserRole + 2;  // 258

  QvItemDelegate() = default;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
