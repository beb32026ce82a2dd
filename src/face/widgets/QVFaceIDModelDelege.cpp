/*
 * Draws and toggles a check box whose state lives in the model under a role of its own. Painting
 * reaches initStyleOption through the base class's paint, and editorEvent calls the same method to
 * find where the box lies, so the clickable area follows what is drawn. A toggle goes back to the
 * model through setData.
 */
#include "face/widgets/QVFaceIDModelDelege.h"

#include <QApplication>
#include <QMouseEvent>

namespace {
const QLatin1String kNoCheckBox("UnShowCheckBox");
}  // namespace

// The parent owns the delegate, so that a delegate made for a view goes
// with it.
QVFaceIDModelDelege::QVFaceIDModelDelege(QObject* parent) : QStyledItemDelegate(parent) {}

void QVFaceIDModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void QVFaceIDModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  if (!index.isValid() || !index.model()) return;
  option->index = index;
  const QVariant value = index.data(kCheckRole);
  if (value.isValid() && !value.isNull() && value.toString() != kNoCheckBox) {
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = Qt::CheckState(value.toInt());
  }
  // Called last: the base adds text, font and icon, and a model that also answers
  // Qt::CheckStateRole overrides the state set above.
  QStyledItemDelegate::initStyleOption(option, index);
}

bool QVFaceIDModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  const Qt::ItemFlags flags = index.flags();
  const QVariant value = index.data(kCheckRole);
  if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled) ||
      !value.isValid())
    return false;
  // Key and move events count as handled without a toggle, so the space bar does not change the
  // box.
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return true;

  QStyleOptionViewItem styled(option);
  initStyleOption(&styled, index);
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &styled, option.widget);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton || !indicator.contains(mouse->localPos().toPoint())) return false;
  // The press has already toggled, so the release only has to be consumed. A double click arrives
  // as press, release, double click: 0 becomes 2, then 0 again.
  if (type == QEvent::MouseButtonRelease) return true;

  const int state = value.toInt();
  if (state == 0 || state == 1)
    model->setData(index, 2, kCheckRole);
  else if (state == 2)
    model->setData(index, 0, kCheckRole);
  return true;
}
