/*
 * Connects an account table to its check box header, its row button delegate and the accounts
 * model, which may sit behind a sorting proxy. Check states travel both ways: header clicks go to
 * the model through checkStateChange, and the model's summary returns through
 * headerCheckBoxChange. Methods that need the accounts model look it up through the view's current
 * model and do nothing when there is none.
 */
#include "user/AccountCheckBoxTableView.h"

#include <QSortFilterProxyModel>

#include "core/services/QVTextSource.h"
#include "user/AccountCheckBoxHeaderView.h"
#include "user/qvAccountTableBtnDelegate.h"
#include "user/qvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

AccountCheckBoxTableView::AccountCheckBoxTableView(QWidget* parent)
    : QVAccountTableView(parent), m_pHeader(new AccountCheckBoxHeaderView(4, Qt::Horizontal, this)) {
  setHorizontalHeader(m_pHeader);
  connect(m_pHeader, &AccountCheckBoxHeaderView::checkStateChange, this, &AccountCheckBoxTableView::checkStateChange);
  connect(m_pHeader, &QHeaderView::sectionClicked, this, &AccountCheckBoxTableView::sortByColumnRes);
  m_pHeader->setMouseTracking(true);
  // Lets this view see the header's events before the header handles them.
  m_pHeader->installEventFilter(this);
  m_pHeader->setStretchLastSection(true);
  m_pHeader->setSortIndicatorShown(true);
  setMouseTracking(true);
}

// The header connection is made before updataUserInfo, so a check state signalled during that
// refresh reaches the header. The view does not own its item delegate, hence the delegate gets the
// view as parent. The last argument is ignored.
void AccountCheckBoxTableView::setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool flag, int) {
  setModel(model);
  qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model);
  if (accounts)
    connect(accounts, &qvAccountTableModel::dataChangeToheader, this, &AccountCheckBoxTableView::headerCheckBoxChange);
  auto* delegate = new qvAccountTableBtnDelegate(checkColumn, this);
  if (flag) delegate->setDeletePushButton(0);
  setItemDelegate(delegate);
  if (accounts) accounts->updataUserInfo();
  connect(delegate, &qvAccountTableBtnDelegate::delChnRow, this, &AccountCheckBoxTableView::deleteRow);
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state) {
  if (qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model()))
    accounts->checkStateChange(state);
}

void AccountCheckBoxTableView::headerCheckBoxChange(Qt::CheckState state) { m_pHeader->setCheckState(state); }

// Sorts in the direction the header's indicator currently shows.
void AccountCheckBoxTableView::sortByColumnRes(int col) { sortByColumn(col, m_pHeader->sortIndicatorOrder()); }

void AccountCheckBoxTableView::ShowCurrentChannel() {
  if (qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model())) accounts->updataUserInfo();
}

namespace {

// The row of the accounts model behind a row of the view (sorted or not).
int sourceRow(QAbstractItemModel* viewModel, int row) {
  // The cast relies on getProxySourceModel returning non-null only for a sorting proxy. After
  // sorting, view row 0 may map to model row 3, for example.
  const QModelIndex source = qvAccountTableModel::getProxySourceModel(viewModel)
                                 ? static_cast<QSortFilterProxyModel*>(viewModel)->mapToSource(viewModel->index(row, 0))
                                 : viewModel->index(row, 0);
  return source.row();
}

}  // namespace

void AccountCheckBoxTableView::deleteRow(int row) {
  qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model());
  if (!accounts) return;
  // Resolved before the dialog opens, so sorting the view again meanwhile does not change which
  // account row is meant.
  const int source = sourceRow(model(), row);
  auto* box = new Widget_ConfirmBox(coreText(512));
  Dialog_Base frame(box, coreText(940));
  if (frame.exec() == ResultConfirmed) accounts->deleteUserInfo(source);
}

// Null until setModelAndDelegate has installed its delegate, as the cast rejects Qt's default one.
qvAccountTableBtnDelegate* AccountCheckBoxTableView::buttons() const {
  return qobject_cast<qvAccountTableBtnDelegate*>(itemDelegate());
}
