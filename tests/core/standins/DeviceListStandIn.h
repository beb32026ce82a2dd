// The device list as the tests see it: hands out the device objects of its
// map (the test's own, not owned here), counts the connection updates it is
// told of, and runs the hooks of its loads when they are set. A QObject, so
// that the registry also hands it out as the service's object.
#pragma once

#include <QMap>
#include <QObject>
#include <functional>

#include "core/services/QVServiceApis.h"

namespace qvtest {

class DeviceListStandIn : public QObject, public QVDeviceListApi {
 public:
  using QObject::QObject;
  void InitData(QObject* receiver) override;
  void InitListParam() override;
  void LoginAllDevice() override;
  DeviceIteminfo* deviceById(quint64 deviceId) const override { return devices.value(deviceId); }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return devices; }
  void sendDevConnectStatus(quint64) override { ++connectStatusUpdates; }

  QMap<quint64, DeviceIteminfo*> devices;
  int connectStatusUpdates = 0;
  std::function<void(QObject* receiver)> onInitData;
  std::function<void()> onInitListParam;
  std::function<void()> onLoginAll;
};

}  // namespace qvtest
