/*
 * Draws the check box and the "..." button of the path table and turns mouse events on them into
 * model changes or signals. editorEvent() stores the last mouse position and press state, and
 * paint() reads them to choose the button's look. Both take the button's place from buttonRect(),
 * so the drawn and the clickable area agree. One position and state serve all rows.
 */
#include "localrecord/paths/qvlocaldiskdelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "localrecord/paths/qvLocalRecDiskModel.h"

qvlocaldiskdelegate::qvlocaldiskdelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect qvlocaldiskdelegate::buttonRect(const QRect& cell) {
  // Centred in the cell: one 60 wide and 30 high at (0, 0) puts the 20-pixel button at (20, 5).
  return {cell.left() + (cell.width() - kButtonSize) / 2, cell.top() + (cell.height() - kButtonSize) / 2, kButtonSize,
          kButtonSize};
}

void qvlocaldiskdelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.column() == qvLocalRecDiskModel::ColCheck) {
    // Set here for painting and for editorEvent(), which needs the indicator in the option to find
    // its rectangle.
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
  }
}

void qvlocaldiskdelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid()) return;
  QStyleOptionViewItem cell(option);
  // Keeps the style from drawing a focus frame around the cell.
  cell.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, cell, index);
  if (index.column() != qvLocalRecDiskModel::ColEdit) return;
  QStyleOptionButton button;
  button.rect = buttonRect(option.rect);
  button.text = QStringLiteral("...");
  button.state = QStyle::State_Enabled;
  // The position is in the same coordinates as the cell rectangles, so only the button under the
  // mouse matches, although the state is shared.
  if (button.rect.contains(m_mousePos)) {
    if (m_pressState == 1) button.state |= QStyle::State_Sunken;
    else if (m_pressState == 0) button.state |= QStyle::State_MouseOver;
  }
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool qvlocaldiskdelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled)) return false;
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (index.column() == qvLocalRecDiskModel::ColEdit) {
    // Cleared on every event in this column; only a left press or a move inside the button sets it
    // again, so a release ends the sunken look.
    m_pressState = -1;
    if (!mouse) return true;
    m_mousePos = mouse->pos();
    const bool inside = buttonRect(option.rect).contains(m_mousePos);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (inside && mouse->button() == Qt::LeftButton) m_pressState = 1;
        return false;
      case QEvent::MouseButtonRelease:
        // Sent on release, and only if the mouse is still on the button, so dragging off it
        // cancels the click.
        if (inside && mouse->button() == Qt::LeftButton) emit ModifyPath(index.row());
        return true;
      case QEvent::MouseMove:
        if (inside) m_pressState = 0;
        return true;
      default:
        return true;
    }
  }
  if (index.column() == qvLocalRecDiskModel::ColPath) {
    if (event->type() == QEvent::MouseButtonDblClick) emit ChangePath(index.row());
    return false;
  }
  if (index.column() == qvLocalRecDiskModel::ColCheck && (index.flags() & Qt::ItemIsUserCheckable)) {
    if (!mouse || event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton) return false;
    QStyleOptionViewItem cell(option);
    // Fills in the check indicator first, since the style computes its rectangle from the option.
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
    if (!box.contains(mouse->pos())) return false;
    // Anything but Checked becomes Checked, so a partial state turns on, not off.
    const int state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    model->setData(index, state, Qt::CheckStateRole);
    return true;
  }
  return false;
}
