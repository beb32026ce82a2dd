/*
 * Passes each load call to its hook; calling an empty std::function would throw, so each is tested
 * first.
 */
#include "core/standins/DeviceListStandIn.h"

namespace qvtest {

void DeviceListStandIn::InitData(QObject* receiver) {
  if (onInitData) onInitData(receiver);
}

void DeviceListStandIn::InitListParam() {
  if (onInitListParam) onInitListParam();
}

void DeviceListStandIn::LoginAllDevice() {
  if (onLoginAll) onLoginAll();
}

}  // namespace qvtest
