#include "device/dialogs/QVDeviceUpgradeDialogs.h"

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "device/dialogs/QVDeviceUpdateWidget.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

constexpr int kTitleText = 568;

}  // namespace

void QVDeviceUpgradeDialogs::showUpgradeDialog(DeviceIteminfo* dev, const QVUpgradeDialogText& text) {
  if (!dev) return;
  auto* body = new QVDeviceUpdateWidget(text.deviceVariant);
  if (!text.info.isEmpty())
    body->SetInfo(text.info);
  else
    body->SetLabel(text.labels.value(0), text.labels.value(1), text.labels.value(2), text.labels.value(3));
  QObject::connect(body, &QVDeviceUpdateWidget::postUpgradeToDev, dev, &DeviceIteminfo::upgradeDevice);
  // The device forwards its capability model's progress reports (HTTP and
  // FTP alike) as updateProcessBar; the body may already hear the device of
  // device login.
  QObject::connect(dev, &DeviceIteminfo::updateProcessBar, body, &QVDeviceUpdateWidget::upgradeStatusResp,
                   Qt::UniqueConnection);
  Dialog_Base frame(body, coreText(kTitleText), nullptr, true, 0);
  frame.setWindowModality(Qt::ApplicationModal);
  frame.exec();
}
