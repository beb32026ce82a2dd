/*
 * Paints the status, device ID and operation buttons of the device table without child widgets in
 * the cells, and turns mouse events on them into signals that carry the row. The button objects
 * held here only lend their style. paint and editorEvent both branch on the column and take
 * rectangles from the same geometry functions, so a button is hit where it is drawn. The mouse
 * handlers pass events to m_buttons, which also does the painting, and then ask for a repaint of
 * the cell.
 */
#include "device/table/QVEquipmentDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolTip>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "device/models/QVEquipmentModel.h"
#include "device/table/EquipmentStatusText.h"
#include "widgets/SSPushButton.h"

namespace {

// Given to showText as the display time, so a status tip goes after five seconds at the latest.
constexpr int kTooltipMs = 5000;
// Strip arguments of the operation buttons: left to right, 20-px frames,
// kind 6 (normal, hover, pressed, disabled), counted from the first frame.
constexpr int kStripOrientation = 3;
constexpr int kStripFrame = 20;
constexpr int kStripKind = 6;
constexpr int kStripFirst = 0;

const char* const kUpgradePicture = "Equipmentmanagement/Upgrade";
const char* const kUpgradeOfferPicture = "Equipmentmanagement/Upgrade_on";

// The strip arguments must match those in setUpgradePicture, which cuts a replacement strip for a
// button made here.
std::unique_ptr<SSPushButton> skinnedButton(const QString& picture) {
  auto button = std::make_unique<SSPushButton>();
  button->setBorderImage(pngResUrl(picture), kStripOrientation, kStripFrame, kStripKind, kStripFirst);
  return button;
}

// Tells for which events the cast to QMouseEvent is valid; editorEvent receives key events as
// well.
bool isMouseEvent(const QEvent* event) {
  const QEvent::Type type = event->type();
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
         type == QEvent::MouseButtonDblClick;
}

// Shows the hover or pressed look at once instead of at the next repaint.
void repaintCell(const QStyleOptionViewItem& option) {
  // The cast gives null for a missing widget or one that is not an item view, and the repaint is
  // then skipped.
  if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
    view->viewport()->update(option.rect);
}

}  // namespace

// m_upgradePicture must start with the picture m_upgradeButton is skinned with, or
// setUpgradePicture would compare against the wrong one and could skip a needed change.
QVEquipmentDelegate::QVEquipmentDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_deviceIdButton(std::make_unique<QPushButton>()),
      m_statusButton(std::make_unique<QPushButton>()),
      m_editButton(skinnedButton(QStringLiteral("Equipmentmanagement/Edit"))),
      m_remoteButton(skinnedButton(QStringLiteral("Equipmentmanagement/Setting"))),
      m_deleteButton(skinnedButton(QStringLiteral("Equipmentmanagement/delete"))),
      m_upgradeButton(skinnedButton(QString::fromLatin1(kUpgradePicture))),
      m_upgradePicture(QString::fromLatin1(kUpgradePicture)),
      m_onlineIcon(pngResUrl(QStringLiteral("Equipmentmanagement/Online"))),
      m_offlineIcon(pngResUrl(QStringLiteral("Equipmentmanagement/Offline"))) {
  m_deviceIdButton->setObjectName(QStringLiteral("TableP2Pbtn"));
  m_statusButton->setObjectName(QStringLiteral("TableStatusbtn"));
  m_statusButton->setStyleSheet(QStringLiteral("background: transparent;"));
}

// Override cursors apply to the whole application, so a delegate destroyed while the hand is
// showing would otherwise leave it behind.
QVEquipmentDelegate::~QVEquipmentDelegate() { releaseCursor(); }

void QVEquipmentDelegate::pointingCursor() {
  // Qt stacks override cursors and each one needs its own restore. The flag keeps the delegate to
  // a single level, however many moves over a button follow each other.
  if (m_cursorSet) return;
  QApplication::setOverrideCursor(Qt::PointingHandCursor);
  m_cursorSet = true;
}

void QVEquipmentDelegate::releaseCursor() {
  // Only the delegate's own level: a busy cursor set by others stays.
  if (!m_cursorSet) return;
  QApplication::restoreOverrideCursor();
  m_cursorSet = false;
}

// Used by paint and operationEvent alike, so a button drawn as inactive is also the one that
// ignores the mouse.
EquipmentRowState QVEquipmentDelegate::rowState(const QModelIndex& index) const {
  EquipmentRowState row;
  row.connected = index.data(QVEquipmentModel::ConnectedRole).toBool();
  row.upgradeState = index.data(QVEquipmentModel::UpgradeRole).toInt();
  row.vendorType = index.data(QVEquipmentModel::VendorRole).toInt();
  return row;
}

// ---- Painting -------------------------------------------------------------------

void QVEquipmentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  // The base class draws the cell's ground, text and check box; it has to come first, or it would
  // cover the buttons.
  QStyledItemDelegate::paint(painter, plain, index);
  // The buttons' pictures are drawn for the plain ground: on a selected row
  // each stands on a plate of it, or it would vanish into the selection.
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  // Must run before the button at the same rectangle is painted, since the fill covers whatever is
  // there.
  const auto plate = [&](const QRect& rect) {
    if (selected) painter->fillRect(rect, option.palette.color(QPalette::Base));
  };

  switch (index.column()) {
    case kStatusColumn:
      plate(equipmentSingleButtonRect(option.rect));
      drawStatus(painter, equipmentSingleButtonRect(option.rect),
                 index.data(QVEquipmentModel::ConnectedRole).toBool());
      break;
    case kDeviceIdColumn:
      // A row without an ID gets no button, and deviceIdEvent turns the mouse away by the same
      // test.
      if (index.data(QVEquipmentModel::HasIdRole).toBool()) {
        plate(equipmentSingleButtonRect(option.rect));
        m_buttons.paint(painter, equipmentSingleButtonRect(option.rect), true, m_deviceIdButton.get());
      }
      break;
    case kOperationsColumn: {
      const EquipmentRowState row = rowState(index);
      for (const EquipmentButtonSlot& slot : equipmentOperationButtons(option.rect, row, kEditLeftOutEdition)) {
        QPushButton* styleWidget = nullptr;
        switch (slot.button) {
          case EquipmentButton::Edit: styleWidget = m_editButton.get(); break;
          case EquipmentButton::Remote: styleWidget = m_remoteButton.get(); break;
          case EquipmentButton::Delete: styleWidget = m_deleteButton.get(); break;
          case EquipmentButton::Upgrade:
            // One button object serves all rows, so its picture is switched to suit this row
            // before it is drawn.
            if (row.upgradeState == 1) setUpgradePicture(QString::fromLatin1(kUpgradeOfferPicture));
            if (row.upgradeState == 2) setUpgradePicture(QString::fromLatin1(kUpgradePicture));
            styleWidget = m_upgradeButton.get();
            break;
        }
        plate(slot.rect);
        m_buttons.paint(painter, slot.rect, slot.active, styleWidget);
      }
      break;
    }
    default:
      break;
  }
}

void QVEquipmentDelegate::drawStatus(QPainter* painter, const QRect& rect, bool connected) const {
  QStyleOptionButton button;
  button.rect = rect;
  // Leaving out State_Enabled tells the style that the button is disabled.
  button.state = connected ? QStyle::State_Enabled : QStyle::State_Off;
  button.icon = connected ? m_onlineIcon : m_offlineIcon;
  // actualSize may return less than the size asked for but not more, so a small icon is not blown
  // up to fill the button.
  button.iconSize = button.icon.actualSize(rect.size());
  // Passing m_statusButton as the widget makes the style sheet rules for its object name and its
  // own transparent ground apply.
  m_statusButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_statusButton.get());
}

void QVEquipmentDelegate::setUpgradePicture(const QString& picture) const {
  // Cutting the strip rebuilds a style sheet: only when the picture changes.
  if (picture == m_upgradePicture) return;
  m_upgradePicture = picture;
  m_upgradeButton->setBorderImage(pngResUrl(picture), kStripOrientation, kStripFrame, kStripKind, kStripFirst);
}

void QVEquipmentDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  // The base class adds the indicator only when the model returns a check state. Set here first,
  // the box is there in any case, unchecked if the role is empty, since toInt then gives 0.
  if (index.column() == kCheckColumn && option->version >= 4) {
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
  }
  QStyledItemDelegate::initStyleOption(option, index);
}

// ---- Mouse -----------------------------------------------------------------------

bool QVEquipmentDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (!model || !model->flags(index).testFlag(Qt::ItemIsEnabled)) return false;
  // The pointing hand set by the last move over a button lasts one event.
  releaseCursor();
  // A result of false hands the event back to the view for its usual handling, such as selecting
  // the row.
  switch (index.column()) {
    case kCheckColumn:
      if (!model->flags(index).testFlag(Qt::ItemIsUserCheckable)) return false;
      return checkBoxEvent(event, model, option, index);
    case kStatusColumn:
      return statusEvent(event, option, index);
    case kDeviceIdColumn:
      return deviceIdEvent(event, option, index);
    case kOperationsColumn:
      return operationEvent(event, option, index);
    default:
      return false;
  }
}

bool QVEquipmentDelegate::checkBoxEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  // The box toggles on the press. The second press of a double click arrives as
  // MouseButtonDblClick, so it does not toggle the box back.
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  QStyleOptionViewItem filled(option);
  // The style can place the box only if the option says there is one, so the copy is filled as it
  // is for painting.
  initStyleOption(&filled, index);
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &filled, option.widget);
  if (!indicator.contains(mouse->localPos().toPoint())) return false;
  // Whatever is not fully checked, a partial state included, becomes checked.
  const int state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  model->setData(index, state, Qt::CheckStateRole);
  return true;
}

bool QVEquipmentDelegate::statusEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) {
  // The status button only reacts to hovering; clicks on it go back to the view.
  if (event->type() != QEvent::MouseMove) return false;
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  if (!equipmentSingleButtonRect(option.rect).contains(mouse->localPos().toPoint())) return false;
  pointingCursor();
  const int textId = equipmentStatusTextId(index.data(QVEquipmentModel::LoginStatusRole).toInt());
  // The empty rectangle sets no area whose leaving would hide the tip. The const_cast is there
  // because showText takes a non-const widget while the option holds a const one.
  QToolTip::showText(mouse->screenPos().toPoint(), coreText(textId), const_cast<QWidget*>(option.widget), QRect(),
                     kTooltipMs);
  return true;
}

// Puts one event to one button and returns whether the button is to act, as decided by
// m_buttons.hit. Both callers first pass the event to m_buttons.track and set m_result to true;
// the order matters, because a press clears m_result here and the caller returns it.
bool QVEquipmentDelegate::buttonMouse(const QMouseEvent* mouse, const QRect& rect) {
  // Presses go on to the view, which selects the row.
  if (mouse->type() == QEvent::MouseButtonPress) m_result = false;
  const bool acts = m_buttons.hit(mouse, rect);
  if (mouse->type() == QEvent::MouseMove && rect.contains(m_buttons.mousePos())) pointingCursor();
  return acts;
}

bool QVEquipmentDelegate::deviceIdEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) {
  // Keys go on to the view (keyboard search): the buttons are for the mouse.
  if (!index.data(QVEquipmentModel::HasIdRole).toBool() || !isMouseEvent(event)) return false;
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  m_buttons.track(mouse);
  // Mouse events in this cell count as handled unless buttonMouse finds a press.
  m_result = true;
  if (buttonMouse(mouse, equipmentSingleButtonRect(option.rect))) emit getP2PID(index.row());
  repaintCell(option);
  return m_result;
}

bool QVEquipmentDelegate::operationEvent(QEvent* event, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  if (!isMouseEvent(event)) return false;
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  m_buttons.track(mouse);
  m_result = true;
  const int row = index.row();
  // The delete slot is in the list for any row and is active, so a press anywhere in the cell
  // reaches buttonMouse at least once and goes on to the view. Inactive buttons are passed over
  // before that call and so show no hand either.
  for (const EquipmentButtonSlot& slot : equipmentOperationButtons(option.rect, rowState(index), kEditLeftOutEdition)) {
    if (!slot.active || !buttonMouse(mouse, slot.rect)) continue;
    switch (slot.button) {
      case EquipmentButton::Edit: emit ModifyInfo(row); break;
      case EquipmentButton::Remote: emit RemoteInfo(row); break;
      case EquipmentButton::Delete: emit deleteInfo(row); break;
      case EquipmentButton::Upgrade: emit upgradeDev(row); break;
    }
    // One button per release: a receiver may have run a dialog meanwhile.
    break;
  }
  // Runs whether or not a button was hit, so that one the mouse has just left within the cell
  // loses its hover look.
  repaintCell(option);
  return m_result;
}
