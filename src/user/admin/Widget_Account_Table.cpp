/*
 * Shows the shared account model in a table and starts adding and deleting accounts. The model,
 * the current user's rights and the tree marks are looked up in the service locator at each use,
 * and a service that is not there is tolerated. The add dialog writes its account itself, while
 * deleteChecked asks for confirmation and leaves the deletion to the model. The two buttons follow
 * the current user's rights.
 */
#include "user/admin/Widget_Account_Table.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "user/accounts/qvAccountTableModel.h"
#include "user/admin/AccountCheckBoxHeaderView.h"
#include "user/admin/AccountCheckBoxTableView.h"
#include "user/admin/UserTexts.h"
#include "user/admin/Widget_Account_Add.h"
#include "user/rights/QVCurUserRight.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {

void failureNotice(const QString& text) {
  QVNotice::show(QVNoticeType::Failure, text);
}

// The object name is the same for every button made here, so the name that tells them apart goes
// into the formName property.
QPushButton* iconButton(QWidget* parent, const char* name, const char* picture) {
  auto* button = new QPushButton(parent);
  button->setProperty("formName", QString::fromLatin1(name));
  button->setObjectName(QStringLiteral("tablebtn"));
  button->setIcon(QIcon(pngResUrl(QString::fromLatin1(picture))));
  return button;
}

}  // namespace

Widget_Account_Table::Widget_Account_Table(QWidget* parent) : Widget_DialogBase(parent) {
  setObjectName(QStringLiteral("Widget_Account_Table"));
  resize(697, 444);
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout_2"));
  auto* column = new QVBoxLayout;
  column->setObjectName(QStringLiteral("verticalLayout"));
  outer->addLayout(column);
  auto* top = new QHBoxLayout;
  top->setObjectName(QStringLiteral("horizontalLayout_2"));
  top->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  m_pBtnAdd = iconButton(this, "m_pBtnAdd", "Equipmentmanagement/AddDevice");
  m_pBtnDel = iconButton(this, "m_pBtnDel", "Equipmentmanagement/DeleteDevice");
  buttons->addWidget(m_pBtnAdd);
  buttons->addWidget(m_pBtnDel);
  top->addLayout(buttons);
  column->addLayout(top);
  m_tableView = new AccountCheckBoxTableView(this);
  m_tableView->setObjectName(QStringLiteral("tableView"));
  column->addWidget(m_tableView);
  // Both calls use the table and the buttons, so they come after these are created. Init sets the
  // buttons for the present user; the connection then covers later changes of user.
  Init();
  CreatConnection();
}

void Widget_Account_Table::Init() {
  m_tableView->setDragEnabled(true);
  m_tableView->setShowGrid(false);
  if (qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>())
    m_tableView->setModelAndDelegate(accounts->getTableModel(), 4, true, -1);
  CheckUserRights();
}

void Widget_Account_Table::CreatConnection() {
  if (qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>())
    connect(accounts, &qvAccountTableModel::curUserChangeSingal, this, &Widget_Account_Table::CheckUserRights);
  connect(m_pBtnDel, &QPushButton::clicked, this, [this] { deleteChecked(); });
  connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Account_Table::OnAddBtnClicked);
}

// Without a rights service both buttons are disabled. The two rights are independent, so a user
// may be able to add accounts but not delete them.
void Widget_Account_Table::CheckUserRights() {
  const QVCurUserRight* rights = Model_ServiceLocator::service<QVCurUserRight>();
  m_pBtnAdd->setEnabled(rights && rights->isPermissionAddUser());
  m_pBtnDel->setEnabled(rights && rights->isPermissionDeleteUser());
}

void Widget_Account_Table::OnAddBtnClicked() {
  {
    // Add mode has no record and no row yet, hence null and -1.
    Dialog_Base frame(new Widget_Account_Add(true, nullptr, -1), coreText(942));
    frame.raise();
    frame.activateWindow();
    frame.setWindowStaysOnTopHint(true);
    frame.exec();  // a saved account has reached the model already
  }
  // The inner block has ended, so the dialog is destroyed before the shared tree marks are set
  // back to enabled. This runs whether the dialog was saved or cancelled.
  if (QVChannelRightTreeApi* marks = Model_ServiceLocator::service<QVChannelRightTreeApi>())
    marks->setItemDisable(false);
}

void Widget_Account_Table::deleteChecked() {
  qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>();
  if (!accounts || accounts->rowCount() == 0) {
    failureNotice(coreText(937));
    return;
  }
  // The header's box stands for all rows here: only Unchecked means that nothing is ticked, so a
  // partly checked header goes on to the confirmation.
  if (m_tableView->getHeaderView()->checkStateValue() == Qt::Unchecked) {
    failureNotice(coreText(938));
    return;
  }
  Dialog_Base frame(new Widget_ConfirmBox(coreText(939)), coreText(940));
  frame.activateWindow();
  // Only an explicit confirmation deletes; closing the box in another way leaves the accounts as
  // they are.
  if (frame.exec() != ResultConfirmed) return;
  switch (accounts->deleteCheckedUsers()) {
    case qvAccountTableModel::Deleted:
      break;
    case qvAccountTableModel::SuperUserChecked:
      failureNotice(coreText(941));
      break;
    case qvAccountTableModel::WriteFailed:
      failureNotice(coreText(kFailedText));
      break;
  }
  // Reached once a deletion was attempted, whatever its result; the early returns above send no
  // request.
  const QPoint centre = getCenterPos();
  emit StartWaitForDialgRequest(centre.x(), centre.y());
}

// The table's geometry is relative to this widget, so this widget must do the mapping.
// QRect::right() is left + width - 1, hence the + 1: left 9 and width 680 give right 688, and (688
// + 1 - 9) / 2 = 340, half the width.
QPoint Widget_Account_Table::getCenterPos() const {
  const QRect r = m_tableView->geometry();
  const QPoint topLeft = mapToGlobal(r.topLeft());
  return topLeft + QPoint((r.right() + 1 - r.left()) / 2, (r.bottom() + 1 - r.top()) / 2);
}
