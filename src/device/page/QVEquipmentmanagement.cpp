/*
 * Builds the device management page: three tabs for configured devices, the network search and the
 * groups, wired together by signals. Devices chosen in the search tab are copied into rows and
 * handed to the device table, which answers with a batch tag; when that tag is reported finished,
 * the search list updates its status. The three tabs share one waiting dialog through the same
 * start and stop slots.
 */
#include "device/page/QVEquipmentmanagement.h"

#include "core/services/QVTextSource.h"
#include "device/groups/widget_device_group.h"
#include "device/search/QVEquipment.h"
#include "device/search/Widget_Device_Online.h"
#include "device/table/widget_device_table.h"
#include "settings/QVAppSettings.h"
#include "ui_QVEquipmentmanagement.h"
#include "widgets/WaitingDialog.h"

namespace {

// What the device table takes of a found device: copies of the row's values.
OnlineDeviceRow onlineDeviceRow(const QVEquipment& row) {
  OnlineDeviceRow out;
  out.name = row.m_name;
  out.user = row.m_user;
  out.password = row.m_password;
  out.address = row.m_ip;
  out.deviceId = row.m_p2pId;
  out.vendorType = int(row.m_protocol);
  out.channelNum = row.m_channelNum;
  out.analogChannels = row.m_analogChannelNum;
  out.mediaPort = row.m_mediaPort;
  // Exactly 1 means adding by ID; other values leave it false.
  out.addById = row.m_addByP2P == 1;
  return out;
}

}  // namespace

// The order of the addTab calls matters: TabWidgetCurIndexChanged recognises the search page by
// its index 1. Of the three pages, only the device table receives db.
QVEquipmentmanagement::QVEquipmentmanagement(QWidget* parent, DataBaseWrap* db)
    : QWidget(parent), ui(new Ui::QVEquipmentmanagement) {
  ui->setupUi(this);
  setBackground();
  m_pDeviceTable = new widget_device_table(this, db);
  m_pDeviceOnline = new Widget_Device_Online(this);
  m_pDeviceGroup = new widget_device_group(this);
  ui->tabWidget->addTab(m_pDeviceTable, coreText(575));
  ui->tabWidget->addTab(m_pDeviceOnline, coreText(576));
  ui->tabWidget->addTab(m_pDeviceGroup, coreText(577));
  ui->tabWidget->setCurrentIndex(0);
  connect(m_pDeviceTable, &widget_device_table::StartWaitForDialgRequest, this,
          &QVEquipmentmanagement::startWaitForDialg);
  connect(m_pDeviceTable, &widget_device_table::StopWaitForDialgRequest, this,
          &QVEquipmentmanagement::stopWaitForDialg);
  // Signal to signal: listeners of this page get the index too, while the group page is connected
  // to the table directly below.
  connect(m_pDeviceTable, &widget_device_table::UpdataChannelTable, this, &QVEquipmentmanagement::UpdataChannelTable);
  // Connected after setCurrentIndex(0), so selecting the first tab does not reach the slot.
  connect(ui->tabWidget, &QTabWidget::currentChanged, this, &QVEquipmentmanagement::TabWidgetCurIndexChanged);
  connect(m_pDeviceOnline, &Widget_Device_Online::AddOnlineDeviceRequest, this,
          &QVEquipmentmanagement::AddOnlineDeviceRespone);
  connect(m_pDeviceOnline, &Widget_Device_Online::StartWaitForDialgRequest, this,
          &QVEquipmentmanagement::startWaitForDialg);
  connect(m_pDeviceOnline, &Widget_Device_Online::StopWaitForDialgRequest, this,
          &QVEquipmentmanagement::stopWaitForDialg);
  connect(m_pDeviceTable, &widget_device_table::batchFinished, this, &QVEquipmentmanagement::onBatchFinished);
  connect(m_pDeviceGroup, &widget_device_group::StartWaitForDialgRequest, this,
          &QVEquipmentmanagement::startWaitForDialg);
  connect(m_pDeviceGroup, &widget_device_group::StopWaitForDialgRequest, this,
          &QVEquipmentmanagement::stopWaitForDialg);
  // A modified device refreshes the group page's channel table.
  connect(m_pDeviceTable, &widget_device_table::UpdataChannelTable, m_pDeviceGroup,
          &widget_device_group::updatachnTable);
}

// Frees only the struct of widget pointers; the widgets are children of this page and go with it
// in the QWidget destructor.
QVEquipmentmanagement::~QVEquipmentmanagement() { delete ui; }

void QVEquipmentmanagement::setBackground() {
  setAutoFillBackground(true);
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without a settings object the light colour is used.
  const bool dark = settings && settings->edition(QVEditionFlag::darkThemeEdition);
  QPalette palette = this->palette();
  palette.setBrush(QPalette::All, QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(palette);
}

// The flag lives in the search page and is cleared after the first refresh, so a later visit to
// the tab starts no search from here.
void QVEquipmentmanagement::TabWidgetCurIndexChanged(int index) {
  if (index != 1 || !m_pDeviceOnline->m_bFirstShow) return;
  m_pDeviceOnline->refresh();
  m_pDeviceOnline->m_bFirstShow = false;
}

void QVEquipmentmanagement::AddOnlineDeviceRespone() {
  QList<OnlineDeviceRow> rows;
  for (const QVEquipment* row : m_pDeviceOnline->getAddDeviceLs()) rows << onlineDeviceRow(*row);
  if (rows.isEmpty()) return;
  // The tag is stored only once addOnlineDevice has returned, so the batch has to report after
  // that for onBatchFinished to match it.
  m_onlineBatches.insert(m_pDeviceTable->addOnlineDevice(rows, m_pDeviceOnline->getCenterPos()));
}

// remove() is true only for a tag stored by AddOnlineDeviceRespone, and forgets it, so other
// batches or a second report of the same tag change nothing here.
void QVEquipmentmanagement::onBatchFinished(quint32 tag) {
  // The batch's devices are in the device list now, or were named as not
  // stored: only the stored ones show as added.
  if (m_onlineBatches.remove(tag)) m_pDeviceOnline->updateDeviceLsStatus();
}

QPoint QVEquipmentmanagement::waitingTopLeft(QPoint centre, QSize size) { return QVBusyDialog::topLeftFor(centre, size); }

void QVEquipmentmanagement::startWaitForDialg(int x, int y) {
  // The work that asked for it closes it from its result event.
  m_busy.show(this, QPoint(x, y));
}

void QVEquipmentmanagement::stopWaitForDialg() { m_busy.stop(); }
