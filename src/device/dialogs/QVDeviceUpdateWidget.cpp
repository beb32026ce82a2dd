/*
 * Drives one dialog body through its three pages: the constructor starts it on the offer, SetInfo
 * turns it to the notice, and Yes turns it to the progress page. From there the device's reports
 * move the tip until the finished status brings up OK. No and OK close nothing themselves: they
 * emit doneRequest without a result object and leave the rest to its listener.
 */
#include "device/dialogs/QVDeviceUpdateWidget.h"

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "settings/QVSessionState.h"
#include "ui_QVDeviceUpdateWidget.h"

namespace {

constexpr int kStartedText = 517;
constexpr int kYesText = 762;
constexpr int kNoText = 763;
constexpr int kUpdateOkText = 754;
constexpr int kFinishedStatus = 0;

// The tip of each progress status the device reports (the last one is
// kFinishedStatus); empty for a status it does not know.
QString tipOfStatus(int status) {
  switch (status) {
    case kFinishedStatus: return coreText(520);
    case 1: return coreText(1025);
    case 2: return coreText(519);
    case 3: return coreText(518);
    default: return QString();
  }
}

bool deviceLoginMode() { return QVSessionState::loginType() == 1; }

}  // namespace

QVDeviceUpdateWidget::QVDeviceUpdateWidget(bool isFtpUpgrade, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::QVDeviceUpdateWidget), m_isFtpUpgrade(isFtpUpgrade) {
  ui->setupUi(this);
  Init();
  CreateConnection();
}

QVDeviceUpdateWidget::~QVDeviceUpdateWidget() { delete ui; }

void QVDeviceUpdateWidget::Init() {
  // No percentage is ever shown: devices report steps, not a share.
  ui->m_progressBar->hide();
  for (QPushButton* button : {ui->m_BtnYes, ui->m_BtnNo, ui->m_BtnLatestOK, ui->m_BtnOK})
    button->setObjectName(QStringLiteral("tablebtn"));
  ui->m_BtnYes->setText(coreText(kYesText));
  ui->m_BtnNo->setText(coreText(kNoText));
  ui->m_BtnLatestOK->setText(coreText(kUpdateOkText));
  ui->m_BtnOK->setText(coreText(kUpdateOkText));
  ui->stackedWidget->setCurrentIndex(OfferPage);
  // Stays hidden until upgradeStatusResp gets status 0, so the operator is not offered OK while
  // the upgrade still runs.
  ui->m_BtnOK->hide();
}

void QVDeviceUpdateWidget::CreateConnection() {
  connect(ui->m_BtnYes, &QPushButton::clicked, this, &QVDeviceUpdateWidget::OnBtnYesClicked);
  connect(ui->m_BtnNo, &QPushButton::clicked, this, &QVDeviceUpdateWidget::OnBtnNoClicked);
  connect(ui->m_BtnOK, &QPushButton::clicked, this, &QVDeviceUpdateWidget::OnBtnOKClicked);
  connect(ui->m_BtnLatestOK, &QPushButton::clicked, this, &QVDeviceUpdateWidget::OnBtnOKClicked);
  // showUpgradeDialog makes this same connection for its own device; as both are unique, a report
  // from one device still arrives once.
  if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin())
    connect(dev, &DeviceIteminfo::updateProcessBar, this, &QVDeviceUpdateWidget::upgradeStatusResp,
            Qt::UniqueConnection);
}

int QVDeviceUpdateWidget::currentPage() const { return ui->stackedWidget->currentIndex(); }

// Fills the labels without turning the page, so it counts on Init having chosen the offer page.
void QVDeviceUpdateWidget::SetLabel(QString devType, QString oldVersion, QString newVersion, QString note) {
  ui->m_LabDevType->setText(devType);
  ui->m_LabOldVer->setText(oldVersion);
  ui->m_LabNewVer->setText(newVersion);
  ui->m_LabNote->setText(note);
}

void QVDeviceUpdateWidget::SetInfo(QString text) {
  ui->stackedWidget->setCurrentIndex(LatestPage);
  ui->m_LabLatest->setText(text);
}

void QVDeviceUpdateWidget::OnBtnYesClicked() {
  // In device login the device is called directly and the signal stays unsent. showUpgradeDialog
  // connects that signal to upgradeDevice as well, so doing both would ask the same device twice.
  if (deviceLoginMode()) {
    if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin()) dev->upgradeDevice(m_isFtpUpgrade);
  } else {
    emit postUpgradeToDev(m_isFtpUpgrade);
  }
  ui->stackedWidget->setCurrentIndex(ProgressPage);
  ui->m_LabTip->setText(coreText(kStartedText));
}

void QVDeviceUpdateWidget::OnBtnNoClicked() { emit doneRequest(ResultCancelled, nullptr); }

void QVDeviceUpdateWidget::OnBtnOKClicked() { emit doneRequest(ResultConfirmed, nullptr); }

void QVDeviceUpdateWidget::upgradeStatusResp(QJsonObject obj) {
  // A report without a status says nothing about the upgrade: taking it as
  // finished would offer OK while the device is still writing its flash.
  const QJsonValue status = obj.value(QStringLiteral("UpgradeStatus"));
  if (!status.isDouble()) return;
  // A fraction such as 1.5 passes the number test above, but toInt then gives the default -1,
  // which has no tip, and the report is dropped. With a default of 0 it would pass for finished.
  const QString tip = tipOfStatus(status.toInt(-1));
  if (tip.isEmpty()) return;
  ui->m_LabTip->setText(tip);
  if (status.toInt() == kFinishedStatus) ui->m_BtnOK->setVisible(true);
}
