/*
 * Draws and operates the icon and button cells of the channel table. paintCell picks the drawing
 * by column, takes the icon state from model roles, and paints with two hidden buttons that lend
 * only their style. Mouse events in the edit column run from cellEvent to OperateEvent, where
 * m_buttons follows the button's state and decides when ModifyChnRow is emitted. Painting and hit
 * testing share buttonRect, so the picture and the active area agree.
 */
#include "device/groups/ModelTablePushbuttonDelegate.h"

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
    : QVButtonTableDelegate(checkColumn, QSize(20, 20), 3, parent),
      m_pParent(parent),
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
  // Neither button has a parent widget, so they must be deleted here.
  delete m_pIconButton;
  delete m_pEditButton;
}

QRect ModelTablePushbuttonDelegate::buttonRect(const QRect& cell, int i) const {
  return m_buttons.rect(cell, m_btnCount, i);
}

QRect ModelTablePushbuttonDelegate::iconRect(const QRect& cell) const { return m_buttons.rect(cell, 1, 0); }

void ModelTablePushbuttonDelegate::paintIcon(QPainter* painter, const QRect& cell, bool on, const QIcon& onIcon,
                                             const QIcon& offIcon) const {
  QStyleOptionButton button;
  button.rect = iconRect(cell);
  button.iconSize = m_buttons.buttonSize();
  // Without State_Enabled the style treats the button as disabled, so the off icon may be drawn in
  // its disabled look.
  button.state = on ? QStyle::State_Enabled : QStyle::State_Off;
  button.icon = on ? onIcon : offIcon;
  // Only the picture: the bevel of a button whose colour is transparent
  // would be drawn black behind it.
  button.features |= QStyleOptionButton::Flat;
  // m_pIconButton is passed as the widget so that its transparent style sheet applies to the
  // drawing.
  m_pIconButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pIconButton);
}

void ModelTablePushbuttonDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  switch (index.column()) {
    case kOnlineColumn:
      paintIcon(painter, option.rect, index.data(qvDevTableModel::kOnlineRole).toBool(), m_onlineIcon,
                m_offlineIcon);
      break;
    case kRecordColumn:
      // Any non-zero record value, not only 1, selects the record icon.
      paintIcon(painter, option.rect, index.data(qvDevTableModel::kRecordRole).toInt() != 0, m_recordIcon,
                m_recordEmptyIcon);
      break;
    case kEditColumn:
      m_buttons.paint(painter, buttonRect(option.rect, 0), true, m_pEditButton);
      break;
    default:
      break;
  }
}

// The index may belong to the sort proxy, so the table model is found through index.model() first.
// False means that there is no node, and state is then left untouched.
bool ModelTablePushbuttonDelegate::rowCheckState(const QModelIndex& index, Qt::CheckState& state) const {
  const qvDevTableModel* table = qvDevTableModel::getProxySourceModel(index.model());
  const qvItemData* node = table ? table->objectPointFromIndex(index) : nullptr;
  if (!node) return false;
  state = node->getTableCheckState();
  return true;
}

bool ModelTablePushbuttonDelegate::cellEvent(QEvent* event, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) {
  return index.column() == kEditColumn && OperateEvent(event, option, index);
}

// Returns whether the event is used up. The type test must come before the cast, since only these
// four types are known to be QMouseEvent objects here.
bool ModelTablePushbuttonDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  m_buttons.track(mouse);
  // A press goes on to the view, which selects the row.
  m_bHandled = type != QEvent::MouseButtonPress;
  for (int i = 0; i < m_btnCount; ++i) {
    // index.row() counts in the view's order, and the receiver maps it to the table's row.
    // CheckBoxTableView's slot opens a modal dialog, so the emit returns only after that dialog
    // has closed.
    if (m_buttons.hit(mouse, buttonRect(option.rect, i))) emit ModifyChnRow(index.row());
  }
  return m_bHandled;
}
