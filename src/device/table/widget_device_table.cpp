/*
 * Wires the table view, its header and its row delegate to the device model, and carries devices
 * from a dialog or search result into the models. addDeviceItem collects entries in m_pending,
 * startBatch moves them all into a DeviceBatchJob, and commitBatch hands the stored ones over when
 * the job reports back. Until then the entries belong to this page or to the job, and the models
 * know nothing of them. The delegate's row signals arrive at slots that look the device up by row
 * again and return when there is none. Models come from Model_ServiceLocator, and a null one is
 * tolerated.
 */
#include "device/table/widget_device_table.h"

#include <QIcon>
#include <QStyle>
#include <QTableView>
#include <utility>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVRemoteSettingApi.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "device/QVEquipmentModel.h"
#include "device/dialogs/Widget_Device_Add.h"
#include "device/dialogs/Widget_QBarcode.h"
#include "device/qvTreeModel.h"
#include "device/table/DeviceBatchJob.h"
#include "device/table/DeviceTableLayout.h"
#include "device/table/QVEquipmentDelegate.h"
#include "device/table/QVEquipmentHeadView.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "ui_widget_device_table.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

// Shared by all instances of the page and never reset, so the key of a pending entry also tells
// nothing about its place in a batch.
quint32 widget_device_table::s_devSeq = 0;

namespace {

constexpr int kStreamSub = 1;
constexpr int kDefaultSortColumn = 2;
constexpr int kCheckColumnWidth = 20;

qvTreeModel* groupModel() { return Model_ServiceLocator::service<qvTreeModel>(); }

// The protocol text of a vendor type.
QString protocolText(int vendorType) {
  switch (vendorType) {
    case 1: return coreText(585);
    case 2: return coreText(586);
    case 3: return coreText(587);
    default: return coreText(584);
  }
}

}  // namespace

widget_device_table::widget_device_table(QWidget* parent, DataBaseWrap* db)
    : QWidget(parent), ui(new Ui::widget_device_table), m_db(db) {
  ui->setupUi(this);
  initButtons();
  initTable();
}

widget_device_table::~widget_device_table() {
  // Prepared entries that never went to the database; running jobs finish
  // by themselves and free what nobody took.
  for (qvDeviceInfos& entry : m_pending) DeviceBatchJob::freeEntry(entry);
  delete ui;
}

QVEquipmentModel* widget_device_table::model() const { return Model_ServiceLocator::service<QVEquipmentModel>(); }

QTableView* widget_device_table::tableView() const { return ui->tableView; }

void widget_device_table::initButtons() {
  const struct {
    QPushButton* button;
    const char* picture;
    QString tip;
    void (widget_device_table::*slot)();
  } buttons[] = {
      {ui->m_pbtnExportDevice, "Equipmentmanagement/Export", coreText(612), &widget_device_table::exportDevice},
      {ui->m_pbtnImportDevice, "Equipmentmanagement/Import", coreText(611), &widget_device_table::importDevice},
      {ui->m_pbtnAddDevice, "Equipmentmanagement/AddDevice", coreText(511), &widget_device_table::addDevice},
      {ui->m_pdeleteDevice, "Equipmentmanagement/DeleteDevice", coreText(610),
       &widget_device_table::deleteSelectedInfo},
  };
  for (const auto& b : buttons) {
    // All four buttons get the same object name, replacing the one from setupUi, so a style rule
    // can address them together. Looking one up by its former name no longer works; use the ui
    // pointers.
    b.button->setObjectName(QStringLiteral("tablebtn"));
    b.button->setIcon(QIcon(pngResUrl(QString::fromLatin1(b.picture))));
    b.button->setToolTip(b.tip);
    connect(b.button, &QPushButton::clicked, this, b.slot);
  }
}

void widget_device_table::initTable() {
  QTableView* view = ui->tableView;
  view->verticalHeader()->hide();
  view->setMouseTracking(true);
  view->setFocusPolicy(Qt::NoFocus);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setAlternatingRowColors(true);
  view->setShowGrid(false);
  m_header = new QVEquipmentHeadView(0, Qt::Horizontal, view);
  m_header->setMouseTracking(true);
  // Sections take the rule's widths down to the check box's 20 and answer clicks.
  m_header->setMinimumSectionSize(kCheckColumnWidth);
  m_header->setSectionsClickable(true);
  view->setHorizontalHeader(m_header);
  m_header->setStretchLastSection(true);
  // Enabling sorting sorts at once by whatever the indicator shows, so column and order are set
  // first.
  m_header->setSortIndicator(kDefaultSortColumn, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  m_header->setSortIndicatorShown(true);
  connect(m_header, &QHeaderView::sectionClicked, this, &widget_device_table::sortByColumnRes);
  m_delegate = new QVEquipmentDelegate(this);
  if (QVEquipmentModel* devices = model()) {
    view->setModel(devices);
    devices->InitModel();
    connect(m_header, &QVEquipmentHeadView::checkStateChange, devices, &QVEquipmentModel::onCheckStateChange);
    connect(devices, &QVEquipmentModel::checkStateToHeaderView, m_header,
            &QVEquipmentHeadView::onCheckStateChangeToTable);
    // The model comes from the service locator and can be sorted already; the indicator follows
    // its sort instead of the default column 2.
    m_header->setSortIndicator(devices->getCurrentSortColumn(), devices->getCurrentSortOrder());
  }
  // These widths are provisional: resizeEvent sets the columns again. The delegate is not
  // installed yet, so it has no say in them.
  view->resizeColumnsToContents();
  view->setItemDelegate(m_delegate);
  connect(m_delegate, &QVEquipmentDelegate::ModifyInfo, this, &widget_device_table::ModifyInfo);
  connect(m_delegate, &QVEquipmentDelegate::deleteInfo, this, &widget_device_table::deleteInfo);
  connect(m_delegate, &QVEquipmentDelegate::RemoteInfo, this, &widget_device_table::RemoteSetting);
  connect(m_delegate, &QVEquipmentDelegate::getP2PID, this, &widget_device_table::getP2PID);
  connect(m_delegate, &QVEquipmentDelegate::upgradeDev, this, &widget_device_table::upgradeDevSlot);
}

void widget_device_table::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QVector<int> widths = deviceTableColumnWidths(ui->tableView->width(), m_header->count());
  // The text columns are never narrower than their header's text with its
  // margins and, where sortable, the sort mark: "Device Name" in 100 px lost
  // its first letter under the mark.
  const QFontMetrics text = m_header->fontMetrics();
  // With a header margin of 4 this is 2 * 4 + 8 = 16. A sortable title 80 px wide with a mark of
  // 10 then needs 80 + 16 + 10 = 106, so a rule width of 100 becomes 106. Columns 0 and 1 keep the
  // rule's width.
  const int margins = 2 * m_header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header) + 8;
  const int mark = m_header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_header);
  for (int i = 0; i < widths.size(); ++i) {
    int width = widths[i];
    if (i >= 2 && model()) {
      const QString title = model()->headerData(i, Qt::Horizontal).toString();
      width = qMax(width, text.horizontalAdvance(title) + margins + (isSortableDeviceColumn(i) ? mark : 0));
    }
    ui->tableView->setColumnWidth(i, width);
  }
}

void widget_device_table::sortByColumnRes(int column) {
  QVEquipmentModel* devices = model();
  if (!devices) return;
  if (isSortableDeviceColumn(column)) {
    devices->sort(column, m_header->sortIndicatorOrder());
    return;
  }
  // The click has already moved the indicator to a section that cannot be sorted. The model's
  // current sort is applied again and the indicator put back: if the model says column 2
  // ascending, the mark returns to column 2 ascending.
  const int sortColumn = devices->getCurrentSortColumn();
  const Qt::SortOrder order = devices->getCurrentSortOrder();
  devices->sort(sortColumn, order);
  m_header->setSortIndicator(sortColumn, order);
}

void widget_device_table::addDeviceItem(DeviceIteminfo* device) {
  if (!device) return;
  auto* group = new qvGroupData(nullptr);
  group->m_name = device->m_name;
  group->m_parentID = qvTreeModel::kTopGroupId;
  const unsigned int key = s_devSeq++;
  qvDeviceInfos entry;
  entry.device = device;
  entry.group = group;
  const quint32 analog = device->m_analogChNum;
  // Numbering starts again at 1 after the analog channels. With 2 analog channels out of 4, i = 1
  // and 2 give text 1161 with 1 and 2, and i = 3 and 4 give text 1162 with 1 and 2, while m_no
  // runs from 0 to 3. The unsigned i - analog is evaluated only when i is greater than analog, so
  // it cannot wrap.
  for (quint32 i = 1; i <= device->m_channelNum; ++i) {
    auto* channel = new qvChannelData(nullptr);
    const QString label =
        i - 1 < analog ? coreText(1161) + QString::number(i) : coreText(1162) + QString::number(i - analog);
    channel->m_name = QStringLiteral("%1_%2").arg(label, device->m_name);
    channel->m_no = i - 1;
    channel->m_orderKey = i - 1;
    channel->m_streamType = kStreamSub;
    entry.channels << channel;
  }
  // A key can come up again only after the 32-bit counter has wrapped. The entry still waiting
  // under it is freed first, since insert would drop its pointers.
  auto old = m_pending.find(key);
  if (old != m_pending.end()) DeviceBatchJob::freeEntry(old.value());
  m_pending.insert(key, entry);
}

quint32 widget_device_table::startBatch() {
  const quint32 tag = m_nextJobTag++;
  // The job takes the prepared entries: a later add starts a batch of its own.
  auto* job = new DeviceBatchJob(tag, std::move(m_pending));
  m_pending.clear();
  m_jobs.insert(tag, job);
  // Tag and connection are in place before start, so commitBatch finds the job registered however
  // soon it ends.
  connect(job, &DeviceBatchJob::finished, this, &widget_device_table::commitBatch);
  job->start(m_db);
  return tag;
}

void widget_device_table::commitBatch(DeviceBatchJob* job) {
  m_jobs.remove(job->tag());
  qvTreeModel* groups = groupModel();
  QVEquipmentModel* devices = model();
  QStringList failed;
  for (qvDeviceInfos& entry : job->batch()) {
    if (!entry.device || !entry.group) {
      DeviceBatchJob::freeEntry(entry);
      continue;
    }
    // An ID of 0 after the job marks a device the database did not take. Its name is copied before
    // freeEntry, because it lives in the device being freed.
    if (entry.device->m_ID == 0 || !devices) {
      failed << entry.device->m_name;
      DeviceBatchJob::freeEntry(entry);
      continue;
    }
    if (groups) {
      groups->addGroup(entry.group, false);
      groups->addChannel(entry.channels);
    }
    devices->addDeviceInfo(entry.device);
    entry = qvDeviceInfos();  // now the models'
  }
  // A device that could not be stored is named rather than dropped quietly.
  if (!failed.isEmpty()) QVNotice::show(QVNoticeType::Failure, coreText(4491).arg(failed.join(QStringLiteral(", "))));
  // Sent for every batch, also for one from addDevice, which asked for no waiting dialog:
  // receivers must cope with a stop that had no start. Stored devices are in the models by now, so
  // both signals find them there.
  emit StopWaitForDialgRequest();
  emit batchFinished(job->tag());
}

void widget_device_table::customEvent(QEvent* event) {
  // The type check guards the cast below: events of this type have to be QDataBaseEvent objects.
  // The dialog is closed whether the delete succeeded or not.
  if (static_cast<int>(event->type()) != EVT_DEVICE_TABLE_RESULT) return;
  // The delete of checked devices has ended: its waiting dialog goes.
  if (static_cast<QDataBaseEvent*>(event)->m_op == QVEquipmentTable::OpDelete) emit StopWaitForDialgRequest();
}

Widget_DialogBase* widget_device_table::makeDeviceDialog(DeviceIteminfo* device) {
  return new Widget_Device_Add(device, nullptr);
}

DeviceIteminfo* widget_device_table::runDeviceDialog(DeviceIteminfo* device, const QString& title) {
  Widget_DialogBase* body = makeDeviceDialog(device);
  Dialog_Base frame(body, title, nullptr, true, 0);
  // Modality has to be set before show(); on a visible window it would take no effect until the
  // window is shown again.
  frame.setWindowModality(Qt::ApplicationModal);
  frame.show();
  frame.activateWindow();
  frame.raise();
  if (auto* dialog = qobject_cast<Widget_Device_Add*>(body)) dialog->setDefaultFouce();
  const int result = frame.exec();
  QObject* out = frame.m_pOut;
  auto* returned = qobject_cast<DeviceIteminfo*>(out);
  // Only an accepted dialog that returned a DeviceIteminfo other than the one passed in counts.
  // Everything else is treated as a cancel, and the returned object is released, except when it is
  // the caller's own device, which stays in the model.
  if (result != ResultAccepted || !returned || returned == device) {
    if (out && out != device) out->deleteLater();
    return nullptr;
  }
  return returned;
}

bool widget_device_table::confirmDelete(const QString& text) {
  Dialog_Base frame(new Widget_ConfirmBox(text), coreText(610), nullptr, true, 0);
  return frame.exec() == ResultConfirmed;
}

void widget_device_table::addDevice() {
  DeviceIteminfo* device = runDeviceDialog(nullptr, coreText(511));
  if (!device) return;
  // Entries already waiting from earlier addDeviceItem calls go out in the same batch.
  addDeviceItem(device);
  startBatch();
}

quint32 widget_device_table::addOnlineDevice(const QList<OnlineDeviceRow>& rows, QPoint centre) {
  QVEquipmentModel* devices = model();
  for (const OnlineDeviceRow& row : rows) {
    const QString name = devices ? devices->getNewDevName(row.name, row.name) : row.name;
    auto* device = new DeviceIteminfo(true, nullptr);
    DeviceRecord record;
    record.m_user = row.user;
    record.m_password = row.password;
    record.m_address = row.address;
    record.m_p2pID = row.deviceId;
    record.m_factoryType = row.vendorType;
    record.m_name = name;
    // A negative count is clamped before the unsigned cast: -1 would become 4294967295, and
    // addDeviceItem would try to build that many channel nodes.
    record.m_channelNum = quint32(qMax(0, row.channelNum));
    record.m_agreementType = protocolText(row.vendorType);
    int port = row.mediaPort;
    int loginType = 0;
    // Port and login type go into the record only after this call, so that what it sets for a
    // device added by ID is what gets stored.
    if (row.addById) {
      bool byId = true;
      QString unused;
      Widget_Device_Add::setDeviceLoginType(byId, loginType, port, unused, row.deviceId);
    }
    record.m_port = quint16(port);
    record.m_loginType = loginType;
    device->setRecord(record);
    // Must come before addDeviceItem, which reads the analog count to label the channels.
    device->setAnalogChannelCount(quint32(qMax(0, row.analogChannels)));
    addDeviceItem(device);
  }
  const quint32 tag = startBatch();
  emit StartWaitForDialgRequest(centre.x(), centre.y());
  return tag;
}

void widget_device_table::ModifyInfo(int row) {
  QVEquipmentModel* devices = model();
  DeviceIteminfo* device = devices ? devices->getDeviceByRow(row) : nullptr;
  if (!device) return;
  // Copied now, because the update further down may change the device's own name.
  const QString oldName = device->m_name;
  DeviceIteminfo* copy = runDeviceDialog(device, coreText(613));
  if (!copy) return;
  // The name check of the dialog: the typed name differs from the stored one.
  const bool nameChanged = copy->m_name != oldName;
  // A failed update frees the copy and leaves the device as it was.
  if (devices->ModifyDeviceInfo(row, copy) != 0) return;
  if (qvTreeModel* groups = groupModel()) {
    if (qvGroupData* group = groups->getGroupByGrpID(copy->m_groupID)) {
      group->m_name = copy->m_name;
      // A change of, say, only the address leaves the group as stored; modGroup is called for a
      // new name alone.
      if (nameChanged) groups->modGroup(group);
    }
  }
  emit UpdataChannelTable(QModelIndex());
}

void widget_device_table::deleteInfo(int row) {
  QVEquipmentModel* devices = model();
  DeviceIteminfo* device = devices ? devices->getDeviceByRow(row) : nullptr;
  if (!device) return;
  // The flag works both ways. Passed as false it asks, and comes back true when channels are in
  // use; passed as true after the confirmation it has them closed. Cancelling the question
  // therefore leaves running channels alone.
  bool inUse = false;
  device->delChannel(quint64(-1), inUse);
  QString text;
  if (inUse)
    text = coreText(614);
  else if (device->m_facePageOpen)
    text = coreText(615);
  else
    text = coreText(616);
  if (!confirmDelete(text)) return;
  // Every page closes the device's channels before it goes.
  if (inUse) device->delChannel(quint64(-1), inUse);
  // The model deletes the rows first and takes the device out of the table
  // only once the database has committed the delete.
  devices->deleteDeviceInfo(row);
  devices->SetDeviceInfo(0);
}

void widget_device_table::deleteSelectedInfo() {
  QVEquipmentModel* devices = model();
  // Header state 0 means no row is checked. Partly checked (1) goes on, as does fully checked (2).
  if (!devices || devices->rowCount() == 0 || devices->headerCheckState() == 0) return;
  const bool playing = devices->hasDevPlaying();
  QString text;
  if (playing)
    text = coreText(602);
  else if (devices->hasDevOpenFaceIDOP())
    text = coreText(619);
  else
    text = coreText(616);
  if (!confirmDelete(text)) return;
  if (playing) {
    for (DeviceIteminfo* device : devices->playingDevices()) {
      // Set anew for each device, since delChannel can write to the flag.
      bool close = true;
      device->delChannel(quint64(-1), close);
    }
  }
  // This page is passed along to receive the result, which arrives in customEvent and ends the
  // waiting dialog requested below.
  devices->deletepartInfo(this);
  devices->SetDeviceInfo(0);
  const QPoint centre = getCenterPos();
  emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_table::RemoteSetting(int row) {
  QVEquipmentModel* devices = model();
  DeviceIteminfo* device = devices ? devices->getDeviceByRow(row) : nullptr;
  if (!device) return;
  auto* remote = Model_ServiceLocator::service<QVRemoteSettingApi>();
  if (!remote) {
    // Without the web client nothing can be opened.
    QVNotice::show(QVNoticeType::Success, coreText(4492));
    return;
  }
  remote->openRemoteSetting(device);
}

void widget_device_table::getP2PID(int row) {
  QVEquipmentModel* devices = model();
  DeviceIteminfo* device = devices ? devices->getDeviceByRow(row) : nullptr;
  if (!device) return;
  auto* body = new Widget_QBarcode(nullptr);
  body->InitWindows(device->m_p2pID);
  Dialog_Base frame(body, coreText(620), nullptr, true, 0);
  frame.setWindowModality(Qt::ApplicationModal);
  frame.exec();
}

QPoint widget_device_table::getCenterPos() const {
  const QTableView* view = ui->tableView;
  // Integer halves: a view at global (100, 200) measuring 801 x 400 gives (500, 400).
  return view->mapToGlobal(QPoint(0, 0)) + QPoint(view->width() / 2, view->height() / 2);
}
