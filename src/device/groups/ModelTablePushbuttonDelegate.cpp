#include "device/groups/ModelTablePushbuttonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "core/services/QVResourcePaths.h"
#include "core/tree/qvTreeNodes.h"
#include "device/groups/qvDevTableModel.h"
#include "widgets/SSPushButton.h"

namespace {
QIcon skinIcon(const char* name) { return QIcon(pngResUrl(QString::fromLatin1(name))); }
}  // namespace

ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate(int checkColumn, QObject* parent)
    : QStyledItemDelegate(parent),
      m_pParent(parent),
      m_checkColumn(checkColumn),
      m_offlineIcon(skinIcon("Equipmentmanagement/Offline")),
      m_onlineIcon(skinIcon("Equipmentmanagement/Online")),
      m_recordEmptyIcon(skinIcon("Equipmentmanagement/RecordEmpty")),
      m_recordIcon(skinIcon("Equipmentmanagement/Record")),
      m_pIconButton(new QPushButton()),
      m_pEditButton(new SSPushButton()) {
  m_pIconButton->setStyleSheet(QStringLiteral("background: transparent;"));
  m_pEditButton->setBorderImage(pngResUrl(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
}

ModelTablePushbuttonDelegate::~ModelTablePushbuttonDelegate() {
  delete m_pIconButton;
  delete m_pEditButton;
}

QRect ModelTablePushbuttonDelegate::buttonRect(const QRect& cell, int i) const {
  const int left = cell.left() + (cell.width() - (m_btnCount * m_btnWidth + (m_btnCount - 1) * m_btnSpacing)) / 2;
  const int top = cell.top() + (cell.height() - m_btnHeight) / 2;
  return QRect(left + i * (m_btnWidth + m_btnSpacing), top, m_btnWidth, m_btnHeight);
}

QRect ModelTablePushbuttonDelegate::iconRect(const QRect& cell) const {
  return QRect(cell.left() + (cell.width() - m_btnWidth) / 2, cell.top() + (cell.height() - m_btnHeight) / 2,
               m_btnWidth, m_btnHeight);
}

void ModelTablePushbuttonDelegate::paintIcon(QPainter* painter, const QRect& cell, bool on, const QIcon& onIcon,
                                             const QIcon& offIcon) const {
  QStyleOptionButton button;
  button.rect = iconRect(cell);
  button.iconSize = QSize(m_btnWidth, m_btnHeight);
  button.state = on ? QStyle::State_Enabled : QStyle::State_Off;
  button.icon = on ? onIcon : offIcon;
  // Only the picture: the bevel of a button whose colour is transparent
  // would be drawn black behind it.
  button.features |= QStyleOptionButton::Flat;
  m_pIconButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pIconButton);
}

void ModelTablePushbuttonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
  switch (index.column()) {
    case kOnlineColumn:
      paintIcon(painter, option.rect, index.data(qvDevTableModel::kOnlineRole).toBool(), m_onlineIcon,
                m_offlineIcon);
      break;
    case kRecordColumn:
      paintIcon(painter, option.rect, index.data(qvDevTableModel::kRecordRole).toInt() != 0, m_recordIcon,
                m_recordEmptyIcon);
      break;
    case kEditColumn: {
      QStyleOptionButton button;
      button.rect = buttonRect(option.rect, 0);
      button.state = QStyle::State_Enabled;
      if (button.rect.contains(m_mousePos)) {
        if (m_buttonState == 1) button.state |= QStyle::State_Sunken;
        if (m_buttonState == 0) button.state |= QStyle::State_MouseOver;
      }
      m_pEditButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pEditButton);
      break;
    }
    default:
      break;
  }
}

void ModelTablePushbuttonDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  if (index.column() == m_checkColumn) {
    const qvDevTableModel* table = qvDevTableModel::getProxySourceModel(index.model());
    if (const qvItemData* node = table ? table->objectPointFromIndex(index) : nullptr) {
      option->index = index;
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = node->getTableCheckState();
    }
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

bool ModelTablePushbuttonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index) {
  const Qt::ItemFlags flags = model->flags(index);
  if (!flags.testFlag(Qt::ItemIsEnabled) || !option.state.testFlag(QStyle::State_Enabled)) return false;
  if (index.column() == m_checkColumn) {
    if (!flags.testFlag(Qt::ItemIsUserCheckable) || event->type() != QEvent::MouseButtonPress) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const qvDevTableModel* table = qvDevTableModel::getProxySourceModel(index.model());
    const qvItemData* node = table ? table->objectPointFromIndex(index) : nullptr;
    if (!node) return false;
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &copy, option.widget);
    if (!box.contains(mouse->localPos().toPoint())) return false;
    model->setData(index, node->getTableCheckState() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                   Qt::CheckStateRole);
    return true;
  }
  if (index.column() == kEditColumn) return OperateEvent(event, option, index);
  return false;
}

bool ModelTablePushbuttonDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  m_buttonState = -1;
  m_mousePos = mouse->localPos().toPoint();
  m_bHandled = true;
  for (int i = 0; i < m_btnCount; ++i) {
    const bool inside = buttonRect(option.rect, i).contains(m_mousePos);
    if (type == QEvent::MouseButtonPress) {
      // A press goes on to the view, which selects the row.
      m_bHandled = false;
      if (inside && mouse->button() == Qt::LeftButton) m_buttonState = 1;
    } else if (type == QEvent::MouseButtonRelease) {
      if (inside && mouse->button() == Qt::LeftButton) emit ModifyChnRow(index.row());
    } else if (type == QEvent::MouseMove) {
      if (inside) m_buttonState = 0;
    }
  }
  return m_bHandled;
}
