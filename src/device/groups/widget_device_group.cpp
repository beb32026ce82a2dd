/*
 * Joins the group tree, its filter proxy and the channel table, and runs the add and delete
 * actions of the page. A group chosen in the tree reaches the table through showAllchannel, and
 * updatachnTable makes the tree send its channels again. Adding runs in a modal dialog whose
 * waiting requests are passed on through this page's own signals. Deleting asks first, detaches
 * channels in use from alarms and devices, then leaves the removal to the table model. The result
 * event ends the waiting.
 */
#include "device/groups/widget_device_group.h"

#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/DeviceTexts.h"
#include "device/groups/CheckBoxHeaderView.h"
#include "device/groups/CheckBoxTableView.h"
#include "device/groups/GroupPageBoxes.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/qvDevTreeView.h"
#include "device/groups/widget_channel_add.h"
#include "device/models/qvTreeModel.h"
#include "settings/QVAppSettings.h"
#include "ui_widget_device_group.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/views/TreeViewLineDelegate.h"
#include "events/EventTypes.h"

namespace {
constexpr int kNumberColumnPx = 44;  // the channel table's row numbers, four digits
constexpr int kDeleteButtonText = 771;
constexpr int kAddChannelsTitle = 605;
constexpr int kDeleteDevicesInUseText = 602;
constexpr int kDeleteChannelsTitle = 603;
constexpr int kDeleteChannelsText = 604;
}  // namespace

// initWindows must come first: it turns drops and drags off in the tree, and initEditingControls
// then applies the setting. In the other order an enabled setting would show the buttons while the
// tree still refused drops.
widget_device_group::widget_device_group(QWidget* parent) : QWidget(parent), ui(new Ui::widget_device_group) {
  ui->setupUi(this);
  initWindows();
  initEditingControls();
  connect(ui->m_pTreeView, &qvDevTreeView::showAllchannel, ui->m_chTableView, &CheckBoxTableView::ShowCurrentChannel);
  connect(this, &widget_device_group::updatachnTable, ui->m_pTreeView, &qvDevTreeView::clickTreeitem);
}

void widget_device_group::initEditingControls() {
  ui->m_pAddGroup->setText(coreText(kAddText));
  ui->m_pDeleteGroup->setText(coreText(kDeleteButtonText));
  ui->addbtn->setText(coreText(kAddText));
  ui->delbtn->setText(coreText(kDeleteButtonText));
  // "tablebtn" selects the buttons' style; their form names stay readable.
  for (QPushButton* button : {ui->m_pAddGroup, ui->m_pDeleteGroup, ui->addbtn, ui->delbtn}) {
    // The form name is taken from the object name before that is overwritten; swapped, all four
    // buttons would carry "tablebtn" as their form name.
    button->setProperty("formName", button->objectName());
    button->setObjectName(QStringLiteral("tablebtn"));
  }
  qvDevTreeView* view = ui->m_pTreeView;
  view->setChannelSource(ui->m_chTableView);
  connect(ui->m_SearchOrg, &QLineEdit::textChanged, this, &widget_device_group::SearchOrg);
  connect(ui->m_pAddGroup, &QPushButton::clicked, view, &qvDevTreeView::addChildGroup);
  connect(ui->m_pDeleteGroup, &QPushButton::clicked, view, &qvDevTreeView::delCurGroup);
  connect(ui->addbtn, &QPushButton::clicked, this, &widget_device_group::openAddChannels);
  connect(ui->delbtn, &QPushButton::clicked, this, &widget_device_group::deleteCheckedChannels);
  // The connection is left out when there is no tree model to handle the drop.
  if (qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>())
    connect(view, &qvDevTreeView::dragInModReq, tree, &qvTreeModel::dragInModRes);
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without a settings object the controls stay hidden.
  showEditingControls(settings && settings->groupEditingControls.value());
}

void widget_device_group::showEditingControls(bool shown) {
  // The casts give the list one element type; a line edit and push buttons together would not let
  // the compiler deduce it.
  for (QWidget* control : {static_cast<QWidget*>(ui->m_SearchOrg), static_cast<QWidget*>(ui->m_pAddGroup),
                           static_cast<QWidget*>(ui->m_pDeleteGroup), static_cast<QWidget*>(ui->addbtn),
                           static_cast<QWidget*>(ui->delbtn)})
    control->setVisible(shown);
  // Drops and drags follow the visibility of the buttons, so that hidden controls also mean a tree
  // that cannot be rearranged with the mouse. The table is only a source of drags here.
  ui->m_pTreeView->setAcceptDrops(shown);
  ui->m_pTreeView->setDragEnabled(shown);
  ui->m_chTableView->setDragEnabled(shown);
}

void widget_device_group::SearchOrg(const QString& text) {
  // FixedString takes the text literally: the dot in "A.1" matches only a dot, and "*" or "(" need
  // no escaping.
  m_pProxy->setRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString));
  m_pProxy->update();
  // Rows that return through the filter come back collapsed, so the tree is opened again after
  // each change of the text.
  ui->m_pTreeView->expandAll();
}

void widget_device_group::openAddChannels() {
  auto* body = new widget_channel_add();
  connect(body, &widget_channel_add::StartWaitForDialgRequest, this, &widget_device_group::StartWaitForDialgRequest);
  connect(body, &widget_channel_add::StopWaitForDialgRequest, this, &widget_device_group::StopWaitForDialgRequest);
  Dialog_Base frame(body, coreText(kAddChannelsTitle), nullptr, true, 0);
  frame.setWindowModality(Qt::ApplicationModal);
  frame.show();
  frame.activateWindow();
  frame.raise();
  // Blocks in its own event loop until the dialog closes; the refresh below therefore sees the
  // finished state.
  frame.exec();
  // The channels put into groups show at once.
  ui->m_pTreeView->clickTreeitem(QModelIndex());
}

// Asks one of two questions, depending on whether channels are in use, and deletes only after a
// yes. Channels in use are first released from alarm handling and from their device; the table
// model then deletes on both paths.
void widget_device_group::deleteCheckedChannels() {
  qvDevTableModel* table = qvDevTableModel::getDevTableModel();
  // Ends without a question when there is no table model, no row, or the header box is unchecked.
  // A partly checked header passes, since some rows are then ticked.
  if (!table || table->rowCount() == 0 || ui->m_chTableView->getHeaderView()->checkStateValue() == Qt::Unchecked)
    return;
  if (table->hasChInUse()) {
    // IDs are kept instead of pointers: a channel object may be deleted while the question is
    // open, and a stored pointer would then dangle.
    QList<quint64> inUse;
    for (const qvChannelData* channel : qAsConst(table->m_inUseList)) inUse << channel->m_ID;
    if (!askGroupPage(coreText(kDeleteDevicesInUseText), coreText(kDeleteChannelsTitle))) return;
    // The question ran an event loop: only channels still there.
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    for (quint64 id : qAsConst(inUse)) {
      qvChannelData* channel = tree ? tree->getChForID(id) : nullptr;
      if (!channel) continue;
      // Done before the table deletes anything, while the channel object still exists to be handed
      // over.
      if (QVAlarmLinkageApi* alarms = Model_ServiceLocator::service<QVAlarmLinkageApi>())
        alarms->processDelGroupChannel(channel);
      // A channel without a device has nothing to stop. delChannel takes the channel's number on
      // the device, not its ID.
      if (DeviceIteminfo* dev = channel->getDevice()) {
        bool stop = true;  // closes the live and playback windows
        dev->delChannel(channel->m_no, stop);
      }
    }
  } else if (!askGroupPage(coreText(kDeleteChannelsText), coreText(kDeleteChannelsTitle))) {
    return;
  }
  // Both confirmed paths meet here; a refused question has already returned.
  table->deleteChannelsInfo(this);
  QWidget* view = ui->m_chTableView;
  // The centre of the table in screen coordinates: a table of 600 x 400 pixels with its corner at
  // (200, 100) gives (500, 300).
  const QPoint centre = view->mapToGlobal(QPoint(0, 0)) + QPoint(view->width() / 2, view->height() / 2);
  emit StartWaitForDialgRequest(centre.x(), centre.y());
}

widget_device_group::~widget_device_group() { delete ui; }

void widget_device_group::initWindows() {
  qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  m_pProxy = new qvTreeModelProxy(false, this);
  // The filter kind is set before the source model is attached, so the first filtering already
  // uses it.
  m_pProxy->setRexType(qvTreeModelProxy::rexGroups);
  m_pProxy->setSourceModel(tree);
  m_pProxy->setDynamicSortFilter(true);

  qvDevTreeView* view = ui->m_pTreeView;
  view->setProxyModel(m_pProxy);
  view->setModel(m_pProxy);
  // The view does not own its delegate; as a child of the view it is freed together with it.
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
  // Both start switched off; showEditingControls turns them on when editing is enabled.
  view->setAcceptDrops(false);
  view->setDragEnabled(false);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setMouseTracking(true);
  view->resizeColumnToContents(0);

  if (qvDevTableModel* table = qvDevTableModel::getDevTableModel())
    ui->m_chTableView->setModelAndDelegate(table->getTableModel(), 7, true, -1);
  QHeaderView* header = ui->m_chTableView->getHeaderView();
  // The number column holds row numbers of up to four digits whole (20
  // pixels cut them from 10 on).
  const int numbers =
      std::max(kNumberColumnPx, ui->m_chTableView->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 12);
  header->setMinimumSectionSize(20);
  // With digits 7 pixels wide "9999" needs 28 + 12 = 40, so the minimum of 44 applies; with 9
  // pixels it needs 36 + 12 = 48, which is used instead. The widths are set after the table got
  // its model, because a header ignores a resize of a section it does not have.
  header->resizeSection(0, numbers);
  // Fixed keeps the user from dragging the number column narrower.
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  header->resizeSection(1, 120);
  header->resizeSection(2, 120);
  header->resizeSection(3, 180);

  // A page made before the start-up load built the tree builds it now.
  if (tree && !tree->isInitialised()) tree->initModel();
}

void widget_device_group::customEvent(QEvent* event) {
  // The result is not examined: success and failure both end the waiting.
  if (event->type() == QEvent::Type(EVT_GROUP_CHANNELS_RESULT)) emit StopWaitForDialgRequest();
}
