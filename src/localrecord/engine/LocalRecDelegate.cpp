/*
 * Draws the cells of a table whose column 0 carries check boxes and turns a press on a box into a
 * model change. The base class's paint calls initStyleOption, which puts the box into the option;
 * editorEvent builds the same option again, so that a press is tested against the rectangle that
 * was drawn. The new state goes to the model's setData and nothing is kept here.
 */
#include "localrecord/engine/LocalRecDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

LocalRecDelegate::LocalRecDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void LocalRecDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid()) return;
  QStyleOptionViewItem plain(option);
  // The caller's option is const, so the flag is cleared on a copy.
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void LocalRecDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.column() != 0) return;
  option->features |= QStyleOptionViewItem::HasCheckIndicator;
  // A missing state reads as 0, which is unchecked, and a partial one (1) is drawn unchecked too.
  option->checkState = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
}

bool LocalRecDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (!model || !index.isValid() || index.column() != 0 || event->type() != QEvent::MouseButtonPress) return false;
  const Qt::ItemFlags flags = model->flags(index);
  if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  QStyleOptionViewItem item(option);
  initStyleOption(&item, index);
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
  // Returning false leaves a press beside the box to the view's own handling.
  if (!box.contains(mouse->pos())) return false;
  const int state = model->data(index, Qt::CheckStateRole).toInt();
  return model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
