/*
 * Waits for device reports in a recorder's log and replays them to a device object. Both halves
 * select by event type, alarm kind and a start index, so an index taken before a request keeps
 * older reports out of the wait and the replay alike.
 */
#include "web/SimReports.h"

#include <QCoreApplication>

#include "core/device/DeviceIteminfo.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "wrapper/qt/DevEventRecorder.h"

namespace webtest {

bool waitForReport(DevEventRecorder& rec, int kind, size_t from) {
  return rec.WaitFor([&](const RecordedEvent& e) { return e.type == EVT_DEV_ALARM_DATA && e.alarmType == kind; },
                     kDevEventWaitMs, from) >= 0;
}

bool waitForLoginStatusAnswers(DevEventRecorder& rec) {
  return waitForReport(rec, 611, 0) && waitForReport(rec, 610, 0);
}

size_t deliverReports(DevEventRecorder& rec, DeviceIteminfo* device, int kind, size_t from) {
  size_t handed = 0;
  for (const RecordedEvent& e : rec.Of(EVT_DEV_ALARM_DATA, from)) {
    if (e.alarmType != kind) continue;
    QAlaramEvent event(EVT_DEV_ALARM_DATA, e.alarmType, e.data.data(), int(e.data.size()), nullptr);
    // sendEvent returns only after the device has handled the event, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(device, &event);
    ++handed;
  }
  return handed;
}

}  // namespace webtest
