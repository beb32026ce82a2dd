// The row painter of the e-map channel tree: each row's picture comes from
// the group tree model's e-map role (368: a channel on a map shows the
// on-map picture of its online state, other channels their live status),
// and no row shows a focus frame.
#pragma once

#include "widgets/views/QvItemDelegate.h"

class QVEmapModelDelege : public QvItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kEmapPictureRole = 368;

  using QvItemDelegate::QvItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
