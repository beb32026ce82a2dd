/*
 * Joins the channel table's model, delegate and header. setModelAndDelegate has to run first:
 * until then tableModel() finds no model and the slots do nothing. Marks changed in the rows reach
 * the header through dataChangeToheader, the header's state goes to the rows through
 * checkStateChange, and a click on a row's button ends in ModifyChnRow.
 */
#include "device/groups/CheckBoxTableView.h"

#include <QSortFilterProxyModel>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/groups/CheckBoxHeaderView.h"
#include "device/groups/ModelTablePushbuttonDelegate.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/widget_channel_modify.h"
#include "widgets/dialogs/Dialog_Base.h"

CheckBoxTableView::CheckBoxTableView(QWidget* parent)
    : TableView(parent), m_pHeader(new CheckBoxHeaderView(kCheckSection, Qt::Horizontal, this)) {
  setCheckHeader(m_pHeader);
}

// setModel comes first because tableModel() reads the view's model. A repeated call is fine:
// UniqueConnection keeps the header connection single, and the old delegate is deleted, which also
// ends its signal connection.
void CheckBoxTableView::setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool, int) {
  setModel(model);
  if (qvDevTableModel* table = tableModel())
    connect(table, &qvDevTableModel::dataChangeToheader, this, &QVCheckTableView::headerCheckBoxChange,
            Qt::UniqueConnection);
  delete m_pDelegate;
  m_pDelegate = new ModelTablePushbuttonDelegate(checkColumn, this);
  setItemDelegate(m_pDelegate);
  connect(m_pDelegate, &ModelTablePushbuttonDelegate::ModifyChnRow, this, &CheckBoxTableView::ModifyChnRow);
}

void CheckBoxTableView::ShowCurrentChannel(QList<qvChannelData*> m_chns) {
  if (qvDevTableModel* table = tableModel()) table->updataChannelInfo(m_chns);
}

void CheckBoxTableView::checkStateChange(Qt::CheckState state) {
  if (qvDevTableModel* table = tableModel()) table->checkStateChange(state);
}

void CheckBoxTableView::ModifyChnRow(int row) {
  qvDevTableModel* table = tableModel();
  if (!table || !model()) return;
  // The row arrives in view order: after sorting, view row 0 may be table row 5, and getChnByRow
  // needs the latter.
  const int tableRow = qvDevTableModel::getSourceIndex(model()->index(row, 0)).row();
  qvChannelData* channel = table->getChnByRow(tableRow);
  if (!channel) return;
  if (!channel->getDevice()) {
    QVNotice::show(QVNoticeType::Failure, coreText(61));
    return;
  }
  Dialog_Base frame(new widget_channel_modify(channel, nullptr), coreText(1173), nullptr, true, 0);
  frame.exec();
  // The row shows what the dialog left in the node.
  viewport()->update();
}
