#include "device/groups/widget_device_group.h"

#include <QHeaderView>

#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "device/groups/CheckBoxHeaderView.h"
#include "device/groups/CheckBoxTableView.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/qvDevTreeView.h"
#include "device/qvTreeModel.h"
#include "ui_widget_device_group.h"
#include "widgets/views/TreeViewLineDelegate.h"
#include "wrapper/qt/EventTypes.h"

widget_device_group::widget_device_group(QWidget* parent) : QWidget(parent), ui(new Ui::widget_device_group) {
  ui->setupUi(this);
  initWindows();
  connect(ui->m_pTreeView, &qvDevTreeView::showAllchannel, ui->m_chTableView, &CheckBoxTableView::ShowCurrentChannel);
  connect(this, &widget_device_group::updatachnTable, ui->m_pTreeView, &qvDevTreeView::clickTreeitem);
}

widget_device_group::~widget_device_group() { delete ui; }

void widget_device_group::initWindows() {
  qvTreeModel* tree = Model_ServiceLocator::getGroupModel();
  m_pProxy = new qvTreeModelProxy(false, this);
  m_pProxy->setRexType(qvTreeModelProxy::rexGroups);
  m_pProxy->setSourceModel(tree);
  m_pProxy->setDynamicSortFilter(true);

  qvDevTreeView* view = ui->m_pTreeView;
  view->setProxyModel(m_pProxy);
  view->setModel(m_pProxy);
  view->setItemDelegate(new TreeViewLineDelegate());
  view->itemDelegate()->setParent(view);
  view->expandAll();
  view->setHeaderHidden(true);
  view->setSortingEnabled(true);
  view->setFrameShadow(QFrame::Sunken);
  view->setIndentation(20);
  view->setAllColumnsShowFocus(true);
  view->setAnimated(true);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setAcceptDrops(false);
  view->setDragEnabled(false);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setMouseTracking(true);
  view->resizeColumnToContents(0);

  if (qvDevTableModel* table = qvDevTableModel::getDevTableModel())
    ui->m_chTableView->setModelAndDelegate(table->getTableModel(), 7, true, -1);
  QHeaderView* header = ui->m_chTableView->getHeaderView();
  // The style's minimum would keep the number column wider than 20.
  header->setMinimumSectionSize(20);
  header->resizeSection(0, 20);
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  header->resizeSection(1, 120);
  header->resizeSection(2, 120);
  header->resizeSection(3, 180);

  // A page made before the start-up load built the tree builds it now.
  if (tree && !tree->isInitialised()) tree->initModel();
}

void widget_device_group::customEvent(QEvent* event) {
  if (event->type() == QEvent::Type(EVT_GROUP_CHANNELS_RESULT)) emit StopWaitForDialgRequest();
}
