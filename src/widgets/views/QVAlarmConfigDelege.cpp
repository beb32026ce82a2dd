#include "widgets/views/QVAlarmConfigDelege.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

bool showsBox(const QVariant& value) {
  return value.isValid() && !value.isNull() && value.toString() != QLatin1String("UnShowCheckBox");
}

}  // namespace

QVAlarmConfigDelege::QVAlarmConfigDelege(int roleChoice, QObject* parent)
    : QStyledItemDelegate(parent), m_roleChoice(roleChoice) {}

void QVAlarmConfigDelege::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void QVAlarmConfigDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  if (index.isValid() && option->version >= 4 && option->type == QStyleOption::SO_ViewItem) {
    option->index = index;
    const QVariant value = index.data(checkRole());
    if (showsBox(value)) {
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = Qt::CheckState(value.toInt());
    }
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

bool QVAlarmConfigDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (!index.isValid() || !model) return false;
  const Qt::ItemFlags flags = model->flags(index);
  if (!flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled) ||
      !option.state.testFlag(QStyle::State_Enabled))
    return false;
  const QVariant value = index.data(checkRole());
  if (!showsBox(value)) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return true;
  QStyleOptionViewItem prepared(option);
  initStyleOption(&prepared, index);
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, option.widget);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton || !box.contains(mouse->localPos().toPoint())) return false;
  if (type == QEvent::MouseButtonRelease) return true;
  const int state = value.toInt();
  if (state < Qt::Unchecked || state > Qt::Checked) return true;
  model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, checkRole());
  if (checkRole() == kAlarmConfigRole)
    emit UpDateConfigView();
  else
    emit UpDatascheduleView();
  return true;
}
