// A receiver of device and worker events for the core's tests: records every
// event like the wrapper tests' recorder, runs a hook on each as it arrives
// (on the main thread, where the application acts on it) and unregisters
// from the device message worker when it goes, as every receiver must.
#pragma once

#include <functional>

#include "wrapper/qt/DevEventRecorder.h"

class qvDevWrap;

class DevTestReceiver : public DevEventRecorder {
 public:
  explicit DevTestReceiver(qvDevWrap* worker = nullptr) : m_worker(worker) {}
  ~DevTestReceiver() override;

  std::function<void(const RecordedEvent&)> onEvent;

 protected:
  void customEvent(QEvent* event) override;

 private:
  qvDevWrap* m_worker;
};
