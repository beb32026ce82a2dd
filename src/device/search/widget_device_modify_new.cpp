/*
 * Loads a device's network settings from a search record into edit fields and, on OK, writes the
 * checked fields back into the same record. ModifyOnlineDevInfo checks addresses and ports in
 * turn, stops with a tip at the first that fails, and emits ModifyOnlineDevRequest once they pass.
 * The dialog then stays open until CloseSetDevDlg passes a result on as doneRequest.
 */
#include "device/search/widget_device_modify_new.h"

#include <QIntValidator>

#include "core/services/QVTextSource.h"
#include "device/models/DeviceTexts.h"
#include "device/search/FieldTip.h"
#include "device/search/SearchAddressRules.h"
#include "ui_widget_device_modify_new.h"

namespace {

constexpr int kTextBadPort = 4553;

}  // namespace

widget_device_modify_new::widget_device_modify_new(QWidget* parent, DevinceInfo* record)
    : Widget_DialogBase(parent), ui(new Ui::widget_device_modify_new), m_pDevInfo(record) {
  // The signal spells its argument DEV_INFO_S*; a queued connection looks the type up by that
  // name, so it is registered under it.
  qRegisterMetaType<DevinceInfo*>("DEV_INFO_S*");
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->OKButton->setObjectName(QStringLiteral("tablebtn"));
  OnInitDlg();
  if (m_pDevInfo != nullptr) {
    // Any mode other than exactly "static", an empty one included, is shown as DHCP.
    const bool dhcp = m_pDevInfo->networkMode != QLatin1String("static");
    ui->checkBox->setChecked(dhcp);
    // Called by hand because the check box is connected only further down: setChecked alone would
    // not lock or unlock the address fields.
    OnChechBoxStateChanged(dhcp ? Qt::Checked : Qt::Unchecked);
    ui->ClientPortEdit->setText(QString::number(m_pDevInfo->mediaPort));
    ui->HTTPPortEdit->setText(QString::number(m_pDevInfo->webPort));
    ui->GateWayEdit->setText(m_pDevInfo->gateway);
    ui->IPAddressEdit->setText(m_pDevInfo->ip);
    ui->SubnetMaskEdit->setText(m_pDevInfo->netmask);
    ui->UserNameEdit->setText(coreText(924));
    ui->PassWordEdit->clear();
    // Keeps the address the record had on opening, since ip is overwritten once a change is
    // confirmed.
    m_pDevInfo->previousIp = m_pDevInfo->ip;
  }
  connect(ui->OKButton, &QPushButton::clicked, this, &widget_device_modify_new::ModifyOnlineDevInfo);
  connect(ui->checkBox, &QCheckBox::stateChanged, this, &widget_device_modify_new::OnChechBoxStateChanged);
}

widget_device_modify_new::~widget_device_modify_new() { delete ui; }

void widget_device_modify_new::OnInitDlg() {
  ui->checkBox->setText(coreText(772));
  ui->ClientPort->setText(coreText(773));
  ui->HTTPPort->setText(coreText(775));
  ui->IPAddress->setText(coreText(776));
  ui->SubnetMask->setText(coreText(779));
  ui->GateWay->setText(coreText(774));
  ui->UserName->setText(coreText(778));
  ui->PassWord->setText(coreText(777));
  ui->OKButton->setText(coreText(768));
  ui->OKButton->setDefault(true);
  ui->PassWordEdit->setEchoMode(QLineEdit::Password);
  ui->ClientPortEdit->setValidator(new QIntValidator(0, 65535, ui->ClientPortEdit));
}

void widget_device_modify_new::OnChechBoxStateChanged(int state) {
  const bool editable = state == Qt::Unchecked;
  ui->IPAddressEdit->setEnabled(editable);
  ui->SubnetMaskEdit->setEnabled(editable);
  ui->GateWayEdit->setEnabled(editable);
}

void widget_device_modify_new::ModifyOnlineDevInfo() {
  // Opened without a record, the dialog has nothing to write to, so OK has no effect.
  if (m_pDevInfo == nullptr) return;
  const bool dhcp = ui->checkBox->isChecked();
  m_pDevInfo->networkMode = dhcp ? QStringLiteral("dhcp") : QStringLiteral("static");
  // Checked in both modes, because ip is written to the record below with DHCP as well.
  if (!isDottedIpv4(ui->IPAddressEdit->text())) {
    showFieldTip(ui->IPAddressEdit, coreText(kTextIncompleteAddress));
    return;
  }
  // Mask and gateway only matter for a static address; with DHCP the device
  // takes its own and the fields (disabled) are not looked at.
  if (!dhcp) {
    for (QLineEdit* field : {ui->SubnetMaskEdit, ui->GateWayEdit}) {
      if (!isDottedIpv4(field->text())) {
        showFieldTip(field, coreText(kTextIncompleteAddress));
        return;
      }
    }
  }
  // Both ports as whole numbers of 1 to 65535: a text the validator lets
  // stand as unfinished (65536) or an empty field would be sent cut to 16
  // bits, that is as some other port.
  for (QLineEdit* field : {ui->ClientPortEdit, ui->HTTPPortEdit}) {
    if (!isPortText(field->text())) {
      showFieldTip(field, coreText(kTextBadPort));
      return;
    }
  }
  // The fields are copied only after the checks above, so a refused entry leaves the addresses,
  // ports and credentials in the record as they were.
  m_pDevInfo->ip = ui->IPAddressEdit->text();
  // The cast to 16 bits loses nothing, as isPortText has already passed both texts.
  m_pDevInfo->webPort = static_cast<quint16>(ui->HTTPPortEdit->text().toUInt());
  m_pDevInfo->mediaPort = static_cast<quint16>(ui->ClientPortEdit->text().toUInt());
  m_pDevInfo->user = ui->UserNameEdit->text();
  m_pDevInfo->password = ui->PassWordEdit->text();
  m_pDevInfo->gateway = ui->GateWayEdit->text();
  m_pDevInfo->netmask = ui->SubnetMaskEdit->text();
  emit ModifyOnlineDevRequest(m_pDevInfo);
}

void widget_device_modify_new::CloseSetDevDlg(ResultType result, QObject* object) { emit doneRequest(result, object); }
