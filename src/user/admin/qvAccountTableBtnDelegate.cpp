/*
 * Draws and serves the two row buttons, leaving the cell geometry and mouse tracking to the base
 * class's m_buttons. Painting and mouse handling both take their rectangles from buttonRect and
 * their permission from kDeletableRole, so what looks clickable is what reacts. A click leaves as
 * a signal with the row of the index the view passed in; nothing is edited or deleted here.
 */
#include "user/admin/qvAccountTableBtnDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/accounts/QVUser.h"
#include "core/services/QVResourcePaths.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/SSPushButton.h"

namespace {

constexpr int kDeletableRole = Qt::UserRole + 1;  // 257: the account may be deleted

// The check mark the accounts model keeps on each of its records.
int accountCheckState(const QVUser* user) { return user->property("qvCheckState").toInt(); }

// The button gets no parent and serves as a picture for the painting of all rows, so the
// destructor has to delete it.
SSPushButton* styleButton(const char* picture) {
  auto* button = new SSPushButton();
  button->setBorderImage(pngResUrl(QString::fromLatin1(picture)), 3, 20, 6, 0);
  return button;
}

}  // namespace

qvAccountTableBtnDelegate::qvAccountTableBtnDelegate(int checkColumn, QObject* parent)
    : QVButtonTableDelegate(checkColumn, QSize(20, 20), 3, parent),
      m_pDeleteButton(styleButton("Equipmentmanagement/delete")),
      m_pEditButton(styleButton("Equipmentmanagement/Edit")) {}

qvAccountTableBtnDelegate::~qvAccountTableBtnDelegate() {
  delete m_pDeleteButton;
  delete m_pEditButton;
}

void qvAccountTableBtnDelegate::setDeletePushButton(int) {}

QRect qvAccountTableBtnDelegate::buttonRect(const QRect& cell, int i) const {
  return m_buttons.rect(cell, m_btnCount, i);
}

void qvAccountTableBtnDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  if (index.column() != kOperationsColumn) return;
  // A model that does not answer this role gives an invalid QVariant, which reads as false: the
  // delete button is then drawn disabled.
  const bool deletable = index.data(kDeletableRole).toBool();
  for (int i = 0; i < m_btnCount; ++i)
    m_buttons.paint(painter, buttonRect(option.rect, i), i == 0 || deletable, i == 0 ? m_pEditButton : m_pDeleteButton);
}

bool qvAccountTableBtnDelegate::cellEvent(QEvent* event, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
  return index.column() == kOperationsColumn && buttonEvent(event, option, index);
}

bool qvAccountTableBtnDelegate::buttonEvent(QEvent* event, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) {
  if (!index.isValid()) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Tracking comes before the hit tests and sees every press, release and move in the column, also
  // those beside the buttons.
  m_buttons.track(mouse);
  const bool deletable = index.data(kDeletableRole).toBool();
  for (int i = 0; i < m_btnCount; ++i) {
    // Skipped before the hit test, so a click on a disabled delete button emits nothing; it is
    // still consumed by the return below.
    if (i == 1 && !deletable) continue;
    if (!m_buttons.hit(mouse, buttonRect(option.rect, i))) continue;
    if (i == 0)
      emit modifyRow(index.row());
    else
      emit delChnRow(index.row());
  }
  // The buttons' presses, releases and moves are all the delegate's.
  return true;
}

// The view may sit on a proxy or directly on the accounts model, so both are tried. False means
// that no account belongs to the index, and state is then left untouched.
bool qvAccountTableBtnDelegate::rowCheckState(const QModelIndex& index, Qt::CheckState& state) const {
  const qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(index.model());
  if (!accounts) accounts = qobject_cast<const qvAccountTableModel*>(index.model());
  const QVUser* user = accounts ? accounts->objectPointFromIndex(index) : nullptr;
  if (!user) return false;
  state = Qt::CheckState(accountCheckState(user));
  return true;
}
