/*
 * Draws the rights mark as a check box and turns mouse presses on it into model changes. Painting
 * and hit testing both go through initStyleOption, so the clickable area matches the drawn box.
 * After a toggle a signal tells the owner to repaint.
 */
#include "user/admin/QVChannelRightDelega.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// What the tree's top node answers instead of a check mark.
const QString kNoCheckBox = QStringLiteral("UnShowCheckBox");

bool hasCheckBox(const QVariant& value) {
  return value.isValid() && !value.isNull() && value.toString() != kNoCheckBox;
}

}  // namespace

QVChannelRightDelega::QVChannelRightDelega(QObject* parent) : QStyledItemDelegate(parent) {}

void QVChannelRightDelega::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  // Without this the focused cell would get a focus frame.
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void QVChannelRightDelega::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  if (!index.isValid()) return;
  option->index = index;
  const QVariant value = index.data(kRightsRole);
  // The mark comes from the rights role, so it is put into the option here; the base call then
  // fills in text, icon and the rest.
  if (hasCheckBox(value)) {
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = static_cast<Qt::CheckState>(value.toInt());
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

bool QVChannelRightDelega::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  const Qt::ItemFlags flags = index.flags();
  if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
    return false;
  const QVariant value = index.data(kRightsRole);
  if (!hasCheckBox(value)) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return true;
  // The style can only place the indicator once the option says that there is one.
  QStyleOptionViewItem prepared(option);
  initStyleOption(&prepared, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  if (!box.contains(mouse->pos())) return false;
  // The press has already toggled the mark, so the release is just consumed. The second press of a
  // double click arrives as its own event type and toggles again.
  if (type == QEvent::MouseButtonRelease) return true;
  const int state = value.toInt();
  // Only the three Qt check states, 0 to 2, are toggled; a partial mark becomes checked.
  if (state < 3) {
    model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, kRightsRole);
    emit UpdataRightTree();
  }
  return true;
}
