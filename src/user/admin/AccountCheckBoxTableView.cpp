/*
 * Ties the accounts model, the check-all header and the per-row button delegate together. The
 * delegate reports rows as the view shows them, so they are translated to rows of the accounts
 * model before any account is touched. Deleting and editing both wait in a modal dialog, and its
 * result decides whether anything else happens.
 */
#include "user/admin/AccountCheckBoxTableView.h"

#include <QSortFilterProxyModel>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "user/accounts/qvAccountTableModel.h"
#include "user/admin/AccountCheckBoxHeaderView.h"
#include "user/admin/UserTexts.h"
#include "user/admin/Widget_Account_Add.h"
#include "user/admin/qvAccountTableBtnDelegate.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

// The header's check section is fixed at 4 here, while the delegate gets its check column
// separately through setModelAndDelegate.
AccountCheckBoxTableView::AccountCheckBoxTableView(QWidget* parent)
    : QVAccountTableView(parent), m_pHeader(new AccountCheckBoxHeaderView(4, Qt::Horizontal, this)) {
  setCheckHeader(m_pHeader);
}

void AccountCheckBoxTableView::setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool flag, int) {
  // The model comes first because the slots find the accounts through model(), not through a
  // stored pointer.
  setModel(model);
  qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model);
  if (accounts)
    connect(accounts, &qvAccountTableModel::dataChangeToheader, this, &QVCheckTableView::headerCheckBoxChange);
  auto* delegate = new qvAccountTableBtnDelegate(checkColumn, this);
  if (flag) delegate->setDeletePushButton(0);
  setItemDelegate(delegate);
  if (accounts) accounts->updataUserInfo();
  connect(delegate, &qvAccountTableBtnDelegate::delChnRow, this, &AccountCheckBoxTableView::deleteRow);
  connect(delegate, &qvAccountTableBtnDelegate::modifyRow, this, &AccountCheckBoxTableView::modifyRow);
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state) {
  if (qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model()))
    accounts->checkStateChange(state);
}

void AccountCheckBoxTableView::ShowCurrentChannel() {
  if (qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model())) accounts->updataUserInfo();
}

namespace {

// The row of the accounts model behind a row of the view (sorted or not).
int sourceRow(QAbstractItemModel* viewModel, int row) {
  // The cast requires that a non-null answer means viewModel is a sort proxy. If sorting puts
  // source row 3 at the top, view row 0 yields 3; a row outside the model yields -1.
  const QModelIndex source = qvAccountTableModel::getProxySourceModel(viewModel)
                                 ? static_cast<QSortFilterProxyModel*>(viewModel)->mapToSource(viewModel->index(row, 0))
                                 : viewModel->index(row, 0);
  return source.row();
}

}  // namespace

void AccountCheckBoxTableView::deleteRow(int row) {
  qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model());
  if (!accounts) return;
  const int source = sourceRow(model(), row);
  auto* box = new Widget_ConfirmBox(coreText(512));
  Dialog_Base frame(box, coreText(940));
  // Closing the box any other way leaves the account alone.
  if (frame.exec() != ResultConfirmed) return;
  if (!accounts->deleteUserInfo(source)) {
    QVNotice::show(QVNoticeType::Failure, coreText(kFailedText));
  }
}

void AccountCheckBoxTableView::modifyRow(int row) {
  qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model());
  if (!accounts) return;
  const int source = sourceRow(model(), row);
  QVUser* account = accounts->GetUserByRow(source);
  if (!account) return;
  {
    // The dialog also needs the source row, which it passes back to the model when it stores the
    // edit. The inner block destroys the frame before the tree is made editable again.
    Dialog_Base frame(new Widget_Account_Add(false, account, source), coreText(513));
    frame.setWindowStaysOnTopHint(true);
    frame.raise();
    frame.activateWindow();
    if (frame.exec() == ResultConfirmed) {
      QVNotice::show(QVNoticeType::Success, coreText(514));
    }
  }
  // The dialog may have made the group tree read-only.
  if (QVChannelRightTreeApi* marks = Model_ServiceLocator::service<QVChannelRightTreeApi>())
    marks->setItemDisable(false);
}

qvAccountTableBtnDelegate* AccountCheckBoxTableView::buttons() const {
  // Null until setModelAndDelegate has installed the delegate.
  return qobject_cast<qvAccountTableBtnDelegate*>(itemDelegate());
}
