/*
 * Passes each event the base recorder has stored to onEvent, and leaves the worker's map on
 * destruction.
 */
#include "DevTestReceiver.h"

#include "core/device/qvDevWrap.h"

DevTestReceiver::~DevTestReceiver() {
  if (m_worker) m_worker->RemoveWebRemoteMap(this);
}

void DevTestReceiver::customEvent(QEvent* event) {
  const size_t before = Events().size();
  DevEventRecorder::customEvent(event);
  if (onEvent && Events().size() > before) onEvent(Events().back());
}
