/*
 * Sets up two filtered views of the one group tree model and carries an add request from the click
 * to its result. The button makes the destination tree start the write and names this dialog as
 * the receiver. The outcome comes back as an event, which settles the waiting channels and ends
 * the waiting dialog. Each view has its own proxy, so the device list and the groups are filtered
 * independently over the same nodes.
 */
#include "device/groups/widget_channel_add.h"

#include <QHeaderView>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/models/DeviceTexts.h"
#include "device/groups/QVPlayBackModelDelege.h"
#include "device/groups/qvaddChannelTreeView.h"
#include "device/models/qvTreeModel.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "ui_widget_channel_add.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/TreeViewLineDelegate.h"

widget_channel_add::widget_channel_add(QWidget* parent) : Widget_DialogBase(parent), ui(new Ui::widget_channel_add) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->ImportChannels->setText(coreText(kAddText));
  ui->ImportChannels->setObjectName(QStringLiteral("tablebtn"));
  ui->ImportChannels->setProperty("formName", QStringLiteral("ImportChannels"));
  initSourceTree();
  initDestTree();
  connect(ui->ImportChannels, &QPushButton::clicked, this, [this] { ui->DestTree->addChildChannels(this); });
  // The view only says that waiting starts; the position is added here in screen coordinates. A
  // body of 800 x 600 pixels with its corner at (100, 50) has its centre at (399, 299) and asks
  // for the dialog at (499, 349).
  connect(ui->DestTree, &qvaddChannelTreeView::StartWaitForDialg, this, [this] {
    const QPoint centre = mapToGlobal(rect().center());
    emit StartWaitForDialgRequest(centre.x(), centre.y());
  });
  // Without a tree model the drop signal stays unconnected.
  if (qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>())
    connect(ui->DestTree, &qvaddChannelTreeView::dragInModReq, tree, &qvTreeModel::dragItemRes);
}

widget_channel_add::~widget_channel_add() { delete ui; }

QvTreeView* widget_channel_add::sourceTree() const { return ui->SourceTree; }

qvaddChannelTreeView* widget_channel_add::destTree() const { return ui->DestTree; }

void widget_channel_add::initSourceTree() {
  qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  m_pSourceProxy = new qvTreeModelProxy(true, this);
  m_pSourceProxy->setRexType(qvTreeModelProxy::rexAddSource);
  // The device-channel list is built before the proxy first filters.
  if (tree) tree->initDeviceModel();
  m_pSourceProxy->setSourceModel(tree);
  ui->SourceTree->setProxyModel(m_pSourceProxy);
  ui->SourceTree->setModel(m_pSourceProxy);
  ui->SourceTree->setItemDelegate(new QVPlayBackModelDelege(1, ui->SourceTree));
  ui->SourceTree->expandAll();
}

void widget_channel_add::initDestTree() {
  qvaddChannelTreeView* view = ui->DestTree;
  m_pDestProxy = new qvTreeModelProxy(true, this);
  m_pDestProxy->setRexType(qvTreeModelProxy::rexChannels);
  m_pDestProxy->setSourceModel(Model_ServiceLocator::service<qvTreeModel>());
  m_pDestProxy->setDynamicSortFilter(true);
  view->setProxyModel(m_pDestProxy);
  view->setModel(m_pDestProxy);
  // A view does not take ownership of its delegate, so the delegate is made a child of the view
  // and is freed with it.
  auto* delegate = new TreeViewLineDelegate();
  delegate->setParent(view);
  view->setItemDelegate(delegate);
  view->setHeaderHidden(true);
  view->setFrameShadow(QFrame::Sunken);
  view->setIndentation(20);
  view->setAllColumnsShowFocus(true);
  view->setAnimated(true);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view->setAcceptDrops(true);
  view->setDragEnabled(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setMouseTracking(true);
  view->expandAll();
}

void widget_channel_add::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_GROUP_CHANNELS_RESULT)) return;
  auto* result = dynamic_cast<QDataBaseEvent*>(event);
  // An event of this type that is not a QDataBaseEvent counts as a failed write.
  const bool ok = result && result->m_ok;
  // Called for both outcomes: a failure must also empty the view's list of waiting channels.
  ui->DestTree->placePending(ok);
  if (!ok) {
    QVNotice::show(QVNoticeType::Failure, coreText(kFailedText));
  }
  // Sent after a failure too, or the waiting dialog would stay open.
  emit StopWaitForDialgRequest();
}
