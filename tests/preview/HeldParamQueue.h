// A device message worker whose device has not answered yet: it keeps every
// parameter query and set a page hands to it, and the test answers them as
// the worker would (event 1027 for a query, 1028 for a set). As the worker
// forgets a receiver that is destroyed, an answer for one that is gone is
// dropped, never posted to a freed object.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "wrapper/qt/DeviceMessageQueue.h"

namespace previewtest {

class HeldParamQueue : public DeviceMessageQueue {
 public:
  struct Held {
    bool set;
    int page;
    QString request;
    QString data;
    QPointer<QObject> receiver;
  };
  void postSetMsgToDev(VendorType, void*, int page, const QString& request, const QString& data,
                       QObject* receiver) override;
  void postQueryMsgToDev(VendorType, void*, int page, const QString& request, QObject* receiver) override;
  // Posts the answer of call i to its receiver, if it still lives.
  void answer(size_t i, int result, const char* reply = "");
  // The queries only, in order.
  std::vector<Held> queries() const;

  std::vector<Held> held;
};

}  // namespace previewtest
