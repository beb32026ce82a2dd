/*
 * Lets the base class fill the style option, then replaces the decoration if the model returns a
 * valid value for the picture role.
 */
#include "emap/tree/QVEmapModelDelege.h"

void QVEmapModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->version < 4 || option->type != QStyleOption::SO_ViewItem || !index.model()) return;
  option->index = index;
  const QVariant picture = index.model()->data(index, kEmapPictureRole);
  if (picture.isValid()) setDecorationFrom(option, picture);
}
