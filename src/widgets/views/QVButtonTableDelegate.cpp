#include "widgets/views/QVButtonTableDelegate.h"

#include <QApplication>
#include <QMouseEvent>

QVButtonTableDelegate::QVButtonTableDelegate(int checkColumn, QSize button, int spacing, QObject* parent)
    : QStyledItemDelegate(parent), m_buttons(button, spacing), m_checkColumn(checkColumn) {}

void QVButtonTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  if (!index.isValid()) return;
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
  paintCell(painter, option, index);
}

void QVButtonTableDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  Qt::CheckState state = Qt::Unchecked;
  if (index.column() == m_checkColumn && rowCheckState(index, state)) {
    option->index = index;
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = state;
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

bool QVButtonTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  const Qt::ItemFlags flags = model->flags(index);
  if (!flags.testFlag(Qt::ItemIsEnabled) || !option.state.testFlag(QStyle::State_Enabled)) return false;
  if (index.column() != m_checkColumn) return cellEvent(event, option, index);
  if (!flags.testFlag(Qt::ItemIsUserCheckable) || event->type() != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  Qt::CheckState state = Qt::Unchecked;
  if (mouse->button() != Qt::LeftButton || !rowCheckState(index, state)) return false;
  QStyleOptionViewItem copy(option);
  initStyleOption(&copy, index);
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &copy, option.widget);
  if (!box.contains(mouse->localPos().toPoint())) return false;
  model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  return true;
}
