#include "device/page/QVEquipmentmanagement.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "device/groups/widget_device_group.h"
#include "device/table/widget_device_table.h"
#include "settings/QVAppSettings.h"
#include "ui_QVEquipmentmanagement.h"
#include "widgets/WaitingDialog.h"

QVEquipmentmanagement::QVEquipmentmanagement(QWidget* parent, DataBaseWrap* db)
    : QWidget(parent), ui(new Ui::QVEquipmentmanagement) {
  ui->setupUi(this);
  setBackground();
  m_pDeviceTable = new widget_device_table(this, db);
  m_pDeviceGroup = new widget_device_group(this);
  // The LAN search gets its page later; its tab is empty until then.
  ui->tabWidget->addTab(m_pDeviceTable, coreText(575));
  ui->tabWidget->addTab(new QWidget(this), coreText(576));
  ui->tabWidget->addTab(m_pDeviceGroup, coreText(577));
  ui->tabWidget->setCurrentIndex(0);
  connect(m_pDeviceTable, &widget_device_table::StartWaitForDialgRequest, this,
          &QVEquipmentmanagement::startWaitForDialg);
  connect(m_pDeviceTable, &widget_device_table::StopWaitForDialgRequest, this,
          &QVEquipmentmanagement::stopWaitForDialg);
  connect(m_pDeviceTable, &widget_device_table::UpdataChannelTable, this, &QVEquipmentmanagement::UpdataChannelTable);
  connect(m_pDeviceGroup, &widget_device_group::StartWaitForDialgRequest, this,
          &QVEquipmentmanagement::startWaitForDialg);
  connect(m_pDeviceGroup, &widget_device_group::StopWaitForDialgRequest, this,
          &QVEquipmentmanagement::stopWaitForDialg);
  // A modified device refreshes the group page's channel table.
  connect(m_pDeviceTable, &widget_device_table::UpdataChannelTable, m_pDeviceGroup,
          &widget_device_group::updatachnTable);
}

QVEquipmentmanagement::~QVEquipmentmanagement() { delete ui; }

void QVEquipmentmanagement::setBackground() {
  setAutoFillBackground(true);
  const QVAppSettings* settings = Model_ServiceLocator::getSettings();
  const bool dark = settings && settings->edition(QVEditionFlag::darkThemeEdition);
  QPalette palette = this->palette();
  palette.setBrush(QPalette::All, QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(palette);
}

QPoint QVEquipmentmanagement::waitingTopLeft(QPoint centre, QSize size) {
  return centre - QPoint(size.width() / 2, size.height() / 2);
}

void QVEquipmentmanagement::startWaitForDialg(int x, int y) {
  if (m_pWaiting && m_pWaiting->isVisible()) return;
  // One the operator closed (Escape) is gone already, whatever its deletion.
  m_pWaiting = nullptr;
  auto* dialog = new WaitingDialog(this, WaitingDialog::WithoutClose);
  dialog->move(waitingTopLeft(QPoint(x, y), dialog->size()));
  dialog->Start();
  // Modal for the operator, without an event loop of its own: the work that
  // asked for it closes it from its result event.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->activateWindow();
  m_pWaiting = dialog;
}

void QVEquipmentmanagement::stopWaitForDialg() {
  WaitingDialog* dialog = m_pWaiting;
  m_pWaiting = nullptr;
  // None shown, or one the operator closed: it deletes itself.
  if (!dialog || !dialog->isVisible()) return;
  dialog->setParent(nullptr);
  dialog->Stop();
  delete dialog;
}
