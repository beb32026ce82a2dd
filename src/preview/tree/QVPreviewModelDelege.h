// The row painter of the live-view tree: each node shows its live status
// picture (role 360 of the group tree model: offline, online, playing,
// alarm ...) in place of its plain decoration, and no row shows a focus
// frame.
#pragma once

#include <QStyledItemDelegate>

class QVPreviewModelDelege : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kStatusPictureRole = 360;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
