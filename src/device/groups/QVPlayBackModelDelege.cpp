/*
 * Binds a tree row's check box to one model role chosen by m_mode. Painting reaches
 * initStyleOption through the Qt base class, and there the role's value becomes a check indicator.
 * editorEvent builds the same option to find the box, then writes the new state back with setData.
 * Reading and writing both go through checkRole, so they stay on the same role.
 */
#include "device/groups/QVPlayBackModelDelege.h"

#include <QApplication>
#include <QMouseEvent>

#include "device/models/qvTreeModel.h"

QVPlayBackModelDelege::QVPlayBackModelDelege(int mode, QObject* parent) : QStyledItemDelegate(parent), m_mode(mode) {}

int QVPlayBackModelDelege::checkRole() const {
  if (m_mode == kLocalPlaybackMode) return qvTreeModel::LocalPlaybackRole;
  return m_mode == 1 ? qvTreeModel::RemotePlaybackRole : qvTreeModel::PicturePlaybackRole;
}

void QVPlayBackModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void QVPlayBackModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  if (!index.isValid()) return;
  if (option->version >= 4 && option->type == QStyleOption::SO_ViewItem) {
    option->index = index;
    const QVariant value = index.data(checkRole());
    // kNoCheckBox is the model's answer for a row without a box. Other values are read as
    // Qt::CheckState numbers: 0 unchecked, 1 partly checked, 2 checked.
    if (value.isValid() && !value.isNull() && value.toString() != QLatin1String(qvTreeModel::kNoCheckBox)) {
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = Qt::CheckState(value.toInt());
    }
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

bool QVPlayBackModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  if (!index.isValid()) return false;
  const Qt::ItemFlags flags = model->flags(index);
  // False leaves the event unused, while the true results further down consume it even when
  // nothing changes.
  if (!flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled)) return false;
  const QVariant value = index.data(checkRole());
  if (!value.isValid()) return false;
  const QEvent::Type type = event->type();
  // Consumed without a change: no key toggles the box.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return true;
  // The option passed in need not carry the check indicator yet. The copy is filled the same way
  // as for painting, so the style places the box where it was drawn and the feature test below can
  // work.
  QStyleOptionViewItem copy(option);
  initStyleOption(&copy, index);
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &copy, option.widget);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return true;
  // A row without a box (a group) has nothing to toggle.
  if (!copy.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) return true;
  if (!box.contains(mouse->localPos().toPoint())) return true;
  if (type == QEvent::MouseButtonRelease) return true;
  // Partly checked counts as set: 0 becomes 2, while 1 and 2 both become 0.
  const int next = value.toInt() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
  model->setData(index, next, checkRole());
  return true;
}
