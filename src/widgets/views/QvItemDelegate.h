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

  // The row picture from a role's value, as Qt takes the decoration role:
  // a pixmap or image at its own size, a colour as a swatch of the current
  // decoration size, an icon at its actual size for the row's state; any
  // other value (or none) leaves the option as it is.
  static void setDecorationFrom(QStyleOptionViewItem* option, const QVariant& value);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
