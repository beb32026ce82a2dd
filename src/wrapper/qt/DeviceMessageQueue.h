// The device message worker as the device objects see it: parameter page
// reads and writes are queued to it, and it answers the receiver with
// events 1027 and 1028. The worker lives in the core, above this layer, and
// installs itself here (devBase::setMessageQueue) when it starts.
#pragma once

#include <QString>

#include "wrapper/QVVendorDispatch.h"

class QObject;

class DeviceMessageQueue {
 public:
  virtual ~DeviceMessageQueue() = default;
  // qt_set_param with the request and data texts; event 1028 to the receiver.
  virtual void postSetMsgToDev(VendorType vendor, void* device, int page, const QString& request,
                               const QString& data, QObject* receiver) = 0;
  // qt_query_param with the request text; event 1027 with the reply.
  virtual void postQueryMsgToDev(VendorType vendor, void* device, int page, const QString& request,
                                 QObject* receiver) = 0;
};
