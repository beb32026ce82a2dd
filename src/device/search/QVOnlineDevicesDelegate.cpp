/*
 * Paints the buttons and check box of a result row and turns mouse events into signals or a model
 * change. editorEvent sends an event to the handler of its column, which stores the pointer
 * position and a button state; paint later combines the two to draw the hovered or pressed look.
 * Painting and hit testing use the same rectangle functions, so a button reacts exactly where it
 * is drawn. The mouse state is shared by all rows, and the position tells which button it belongs
 * to.
 */
#include "device/search/QVOnlineDevicesDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "core/services/QVResourcePaths.h"
#include "device/search/QVOnlineDevicesModel.h"
#include "widgets/SSPushButton.h"

namespace {

// The first button of a centred group. In a cell at 0,0 of 100 by 30 pixels, a pair 55 wide starts
// at x (100 - 55) / 2 = 22 and y (30 - 25) / 2 = 2.
QRect centredButton(const QRect& cell, int groupWidth) {
  using D = QVOnlineDevicesDelegate;
  return QRect(cell.left() + (cell.width() - groupWidth) / 2, cell.top() + (cell.height() - D::kButtonSize) / 2,
               D::kButtonSize, D::kButtonSize);
}

bool isAdded(const QModelIndex& index) { return index.data(QVOnlineDevicesModel::AddedRole).toBool(); }

}  // namespace

// The buttons are created without a parent, so the destructor has to delete them.
QVOnlineDevicesDelegate::QVOnlineDevicesDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_pP2PBtn(new QPushButton), m_pAddBtn(new SSPushButton), m_pEditBtn(new SSPushButton) {
  m_pP2PBtn->setObjectName(QStringLiteral("TableP2Pbtn"));
  m_pAddBtn->setBorderImage(pngResUrl(QStringLiteral("playback/Zoom+Timeline")), 3, 20, 6, 0);
  m_pEditBtn->setBorderImage(pngResUrl(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
}

QVOnlineDevicesDelegate::~QVOnlineDevicesDelegate() {
  delete m_pP2PBtn;
  delete m_pAddBtn;
  delete m_pEditBtn;
}

QRect QVOnlineDevicesDelegate::p2pButtonRect(const QRect& cell) { return centredButton(cell, kButtonSize); }

QRect QVOnlineDevicesDelegate::addButtonRect(const QRect& cell, bool added) {
  // An empty rectangle contains no point, so an added row cannot trigger the add signal.
  return added ? QRect() : centredButton(cell, 2 * kButtonSize + kSpacing);
}

QRect QVOnlineDevicesDelegate::editButtonRect(const QRect& cell, bool added) {
  if (added) return centredButton(cell, kButtonSize);
  // Takes the place of the add button and moves one button and one gap to the right: with the add
  // button at x 22, edit starts at 22 + 30 = 52.
  return centredButton(cell, 2 * kButtonSize + kSpacing).translated(kButtonSize + kSpacing, 0);
}

void QVOnlineDevicesDelegate::drawButton(QPainter* painter, const QRect& rect, QStyle::State state,
                                         QPushButton* look) const {
  QStyleOptionButton button;
  button.rect = rect;
  button.state = state;
  // Passing the button as the widget lets the style apply that button's own style sheet, though
  // only the rectangle and state given here are drawn.
  look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
}

void QVOnlineDevicesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  if (!index.isValid()) return;
  QStyleOptionViewItem plain(option);
  // Removes the focus flag so that the style draws no focus frame around the current cell.
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);

  if (index.column() == QVOnlineDevicesModel::kColumnP2P) {
    if (!index.data(QVOnlineDevicesModel::HasP2PIdRole).toBool()) return;
    const QRect r = p2pButtonRect(option.rect);
    // The stored state counts only if the last pointer position lies in this cell's button; the
    // other rows draw theirs in the normal state.
    drawButton(painter, r, QStyle::State_Enabled | (r.contains(m_mousePos) ? m_p2pState : QStyle::State_None),
               m_pP2PBtn);
  } else if (index.column() == QVOnlineDevicesModel::kColumnOperation) {
    const bool added = isAdded(index);
    if (!added) {
      const QRect r = addButtonRect(option.rect, false);
      drawButton(painter, r, QStyle::State_Enabled | (r.contains(m_mousePos) ? m_addState : QStyle::State_None),
                 m_pAddBtn);
    }
    const QRect r = editButtonRect(option.rect, added);
    // Protocol 0 gives an enabled look. Any other value leaves State_Enabled out, so the button is
    // drawn as disabled.
    const QStyle::State base = index.data(QVOnlineDevicesModel::ProtocolRole).toLongLong() == 0
                                   ? QStyle::State(QStyle::State_Enabled)
                                   : QStyle::State(QStyle::State_Off);
    drawButton(painter, r, base | (r.contains(m_mousePos) ? m_editState : QStyle::State_None), m_pEditBtn);
  }
}

void QVOnlineDevicesDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  // An added row gets no check box from here. checkEvent calls this function too and ignores cells
  // without the indicator.
  if (index.column() == QVOnlineDevicesModel::kColumnCheck && !isAdded(index)) {
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

bool QVOnlineDevicesDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
  // Override cursors form a stack. Each event first takes off the one an earlier move pushed, and
  // the handlers push at most one again, so hovering does not pile them up; with an empty stack
  // this does nothing.
  QApplication::restoreOverrideCursor();
  if (!(index.flags() & Qt::ItemIsEnabled)) return false;
  switch (index.column()) {
    case QVOnlineDevicesModel::kColumnP2P: return p2pEvent(event, option, index);
    case QVOnlineDevicesModel::kColumnOperation: return buttonEvent(event, option, index);
    case QVOnlineDevicesModel::kColumnCheck: return checkEvent(event, model, option, index);
    default: return false;
  }
}

bool QVOnlineDevicesDelegate::p2pEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!index.data(QVOnlineDevicesModel::HasP2PIdRole).toBool()) return false;
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  // Events other than mouse events on a cell with an ID count as handled, without touching the
  // stored state.
  if (mouse == nullptr) return true;
  const QRect r = p2pButtonRect(option.rect);
  m_mousePos = mouse->pos();
  // Cleared before the hit test, so a move within the cell but off the button ends its hover look.
  m_p2pState = QStyle::State_None;
  if (!r.contains(m_mousePos)) return true;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      m_p2pState |= QStyle::State_Sunken;
      break;
    case QEvent::MouseButtonRelease:
      // The press look appears for any mouse button, but only a left release sends the request.
      // The press itself is not remembered, so the release position alone decides.
      if (mouse->button() == Qt::LeftButton) emit GetP2PIDInfoRequest(index.row());
      break;
    case QEvent::MouseMove:
      m_p2pState |= QStyle::State_MouseOver;
      QApplication::setOverrideCursor(Qt::PointingHandCursor);
      break;
    default:
      break;
  }
  return true;
}

bool QVOnlineDevicesDelegate::buttonEvent(QEvent* event, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (mouse == nullptr) return true;
  m_mousePos = mouse->pos();
  // A state belongs to the button under the pointer; it goes when the
  // pointer leaves it, so no button stays drawn as hovered or pressed.
  m_addState = QStyle::State_None;
  m_editState = QStyle::State_None;
  const bool added = isAdded(index);
  // The two rectangles never overlap, so at most one of these calls runs for an event. The last
  // argument is the row the signal will carry.
  if (addButtonRect(option.rect, added).contains(m_mousePos)) setOperationEventState(event, 0, index.row());
  if (editButtonRect(option.rect, added).contains(m_mousePos)) setOperationEventState(event, 1, index.row());
  return true;
}

// Updates the state of the chosen button and emits its signal on a left release. The cast below
// relies on buttonEvent having let only mouse events through.
void QVOnlineDevicesDelegate::setOperationEventState(QEvent* event, int button, int row) {
  QStyle::State& state = button == 0 ? m_addState : m_editState;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      state |= QStyle::State_Sunken;
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      if (button == 0)
        emit AddDeviceRequest(row);
      else
        emit EidtedDevInfoRequest(row);
      break;
    case QEvent::MouseMove:
      state |= QStyle::State_MouseOver;
      QApplication::setOverrideCursor(Qt::PointingHandCursor);
      break;
    default:
      break;
  }
}

bool QVOnlineDevicesDelegate::checkEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  QStyleOptionViewItem opt(option);
  // Fills in the same features as painting does, so the style returns the box where it was really
  // drawn. The copy is needed because option is const.
  initStyleOption(&opt, index);
  if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return false;
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
  // Clicks beside the box are left unhandled, so the view can treat them as ordinary clicks on the
  // cell.
  if (!box.contains(mouse->localPos().toPoint())) return false;
  const int now = index.data(Qt::CheckStateRole).toInt();
  // Any state other than Checked, a partial one included, becomes Checked. The model has the last
  // word: its setData result tells whether the event was handled.
  return model->setData(index, now == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
