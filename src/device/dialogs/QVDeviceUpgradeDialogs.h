// The upgrade dialog as the device object and the title bar show it: the
// body in a frame titled "Device upgrade", run modally, Yes wired to the
// device's upgrade start and the device's progress reports to the body.
#pragma once

#include "core/services/QVServiceApis.h"

class QVDeviceUpgradeDialogs : public QVUpgradeDialogApi {
 public:
  void showUpgradeDialog(DeviceIteminfo* dev, const QVUpgradeDialogText& text) override;
};
