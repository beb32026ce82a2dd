/*
 * Runs one device log search at a time and turns its entries into log records for the receiver.
 * OnSearchLog replaces the open search, whose callbacks come back to onFinished and the progress
 * signal. m_search names the search that counts; dropSearch clears it, and a result from another
 * search is ignored.
 */
#include "alarm/log/remote/QVRemoteLogObj.h"

#include <QCoreApplication>

#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/QlogEvent.h"
#include "alarm/log/devicelog/QVDeviceLogText.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "events/EventTypes.h"

QVRemoteLogObj::QVRemoteLogObj(QObject* parent) : QObject(parent), m_receiver(parent) {}

QVRemoteLogObj::~QVRemoteLogObj() { dropSearch(); }

void QVRemoteLogObj::dropSearch() {
  QVDeviceLogSearch* search = m_search;
  m_search = nullptr;
  if (!search) return;
  // Its session ends now; the object goes once the event loop is back, with
  // whatever it still had on its way.
  search->stop();
  // onFinished runs inside a callback of the search itself, so deleting it at once would destroy
  // an object still executing.
  search->deleteLater();
}

void QVRemoteLogObj::cancel() { dropSearch(); }

bool QVRemoteLogObj::OnSearchLog(const QDateTime& start, const QDateTime& end, int mainType, DeviceIteminfo* device) {
  dropSearch();
  m_device = device;
  if (!device) return false;
  auto* search = new QVDeviceLogSearch(
      [this](QVDeviceLogSearch* done, QVDeviceLogSearch::Outcome outcome) { onFinished(done, std::move(outcome)); },
      [this](int received, int total) { emit progress(received, total); }, this);
  m_search = search;
  const bool json = device->m_paramWrap && device->m_paramWrap->isSupportJsonQueryRemoteLog();
  const bool started = json ? search->startJsonQuery(device, start, end, mainType)
                            : search->startLogPageQuery(device, start, end, mainType);
  if (!started) dropSearch();
  return started;
}

void QVRemoteLogObj::onFinished(QVDeviceLogSearch* search, QVDeviceLogSearch::Outcome outcome) {
  // A slot of progress may cancel during the last chunk, and the search then still reports its
  // result.
  if (search != m_search) return;
  dropSearch();
  // Set before the event goes out, so the receiver can already read lastSearchComplete in its
  // handler.
  m_lastComplete = outcome.complete;
  // The device may have been deleted during the search; the name is then empty.
  const QString deviceName = m_device ? m_device->m_name : QString();
  QList<QVLogBaseClass*> records;
  const QVDeviceLogText::Lookup text = &coreText;
  for (const QVDeviceLogEntry& entry : outcome.entries) {
    QVDeviceLogText shown;
    if (!QVDeviceLogText::describe(entry, text, shown)) continue;
    auto* record = new QVLogBaseClass();
    record->m_deviceName = deviceName;
    record->m_typeText = shown.typeText;
    record->m_channelName = shown.channelName;
    record->m_happenTime = shown.happenTime;
    record->m_contentText = shown.contentText;
    // Newest first: each entry goes before the ones that came before it.
    records.prepend(record);
  }
  if (!m_receiver) {
    qDeleteAll(records);
    return;
  }
  QlogEvent event(EVT_LOG_RECORDS, records, this, records.size(), 0);
  QCoreApplication::sendEvent(m_receiver, &event);
}
