/*
 * Runs one batch insertion and disposes of itself afterwards. start hands the batch and the job to
 * addDevices, the result comes back as an event in customEvent, and finished reports it before the
 * job is scheduled for deletion.
 */
#include "device/table/DeviceBatchJob.h"

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

DeviceBatchJob::DeviceBatchJob(quint32 tag, Batch batch) : m_tag(tag), m_batch(std::move(batch)) {}

DeviceBatchJob::~DeviceBatchJob() {
  for (qvDeviceInfos& entry : m_batch) freeEntry(entry);
}

void DeviceBatchJob::start(DataBaseWrap* db) { QVEquipmentTable(nullptr, db).addDevices(m_batch, this); }

void DeviceBatchJob::freeEntry(qvDeviceInfos& entry) {
  // Each pointer is cleared once its object is dealt with, so freeing the same entry again does
  // nothing.
  qDeleteAll(entry.channels);
  entry.channels.clear();
  delete entry.group;
  entry.group = nullptr;
  // A device object may still have queued events of its own.
  if (entry.device) entry.device->deleteLater();
  entry.device = nullptr;
}

void DeviceBatchJob::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) != EVT_DEVICE_TABLE_RESULT) return;
  auto* result = static_cast<QDataBaseEvent*>(event);
  if (result->m_op != QVEquipmentTable::OpBatchAdd) return;
  emit finished(this, result->m_ok);
  deleteLater();
}
