#include "device/search/QVLanSearchWrapper.h"

#include "wrapper/qt/devBase.h"
#include "wrapper/qt/qvDev.h"

void* QVLanSearchWrapper::startSearch(const QByteArray& request, QObject* receiver, void* context) {
  _Search_Params_ params;
  params.vendor = QV_VENDOR_QV;
  params.receiver = receiver;
  params.context = context;
  params.json = request.constData();
  return devBase::searchDev(&params);
}

void QVLanSearchWrapper::stopSearch(void** handle) { devBase::searchDevStop(handle); }

int QVLanSearchWrapper::modifyFound(void* search, const QByteArray& request) {
  // The device object plays no part in the change: the search object of the
  // handle sends it, when it is still registered.
  qvDev device(QV_VENDOR_QV, nullptr);
  return device.modifyDev(search, request.constData());
}
