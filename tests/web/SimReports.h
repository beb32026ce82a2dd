// The simulator's pushed reports handed to a device object as its SDK
// object delivers them (event 1003 with the raw record), for the web
// tests: the SDK object of qvtest::SimDevice reports to its recorder, not
// to the device object the page is bound to.
#pragma once

#include <cstddef>

class DeviceIteminfo;
class DevEventRecorder;

namespace webtest {

// Waits until the recorder has a report of that kind from event `from` on.
bool waitForReport(DevEventRecorder& rec, int kind, size_t from);
// Waits for the answers to the status requests an SDK object sends a
// recorder right after its login (611, then 610): they arrive on their own
// time, and a test that marks its events before they came would count them
// as reports of its own.
bool waitForLoginStatusAnswers(DevEventRecorder& rec);
// Hands every report of that kind from event `from` on to the device
// object; returns how many.
size_t deliverReports(DevEventRecorder& rec, DeviceIteminfo* device, int kind, size_t from);

}  // namespace webtest
