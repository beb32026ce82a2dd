/*
 * Ties each session that a device object opens to the one call that ends it. The start functions
 * pass the device's raw result and a kind to the constructor, and stop() later picks the matching
 * call by that kind. Destruction and move assignment both go through stop(), so its switch is the
 * only place here that ends a session. Moving or release() empties the source, which leaves its
 * destructor nothing to stop.
 */
#include "wrapper/qt/DevSessionHandle.h"

#include <cstdint>
#include <utility>

// Device and session are stored together or not at all: after a failed start device() is null as
// well, even though a device was passed in.
DevSessionHandle::DevSessionHandle(devBase* device, Kind kind, void* session)
    : m_device(session != nullptr ? device : nullptr), m_kind(kind), m_session(device != nullptr ? session : nullptr) {}

DevSessionHandle::~DevSessionHandle() { stop(); }

DevSessionHandle::DevSessionHandle(DevSessionHandle&& other) noexcept
    : m_device(std::move(other.m_device)), m_kind(other.m_kind), m_session(std::exchange(other.m_session, nullptr)) {
  // Cleared explicitly, so that the source ends up empty whatever a QPointer move leaves behind.
  other.m_device.clear();
}

DevSessionHandle& DevSessionHandle::operator=(DevSessionHandle&& other) noexcept {
  // Without this test a self-move would stop the handle's own session.
  if (this != &other) {
    // The session held so far has to end before its pointer is overwritten, since nothing else
    // here could stop it afterwards.
    stop();
    m_device = std::move(other.m_device);
    other.m_device.clear();
    m_kind = other.m_kind;
    m_session = std::exchange(other.m_session, nullptr);
  }
  return *this;
}

void DevSessionHandle::stop() {
  // The members are emptied before the device is called, so a stop() that re-enters during that
  // call finds no session and returns.
  void* session = std::exchange(m_session, nullptr);
  devBase* device = m_device.data();
  m_device.clear();
  if (session == nullptr || device == nullptr) return;
  // A new Kind needs its own case here; without one its session would be dropped with no stop
  // call.
  switch (m_kind) {
    case Kind::Preview:
      device->stopPreview(session);
      break;
    case Kind::RemotePlay:
      device->stopRemotePlay(session);
      break;
    case Kind::RecordSearch:
      device->stopRecordSearch(session);
      break;
    case Kind::Download:
      device->stopDownload(session);
      break;
    case Kind::Talk:
      device->stopTalk(session);
      break;
    case Kind::FaceAlarmReport:
      device->stopHumanFaceAlarmReport(session);
      break;
    case Kind::FaceParam:
      device->stopHumanFaceParam(session);
      break;
    case Kind::RemoteTest:
      device->remoteTestStop(session);
      break;
    case Kind::AsyncJson:
      // Undoes the cast in startAsyncQueryJson: id 7 is held as the pointer value 7 and comes back
      // as 7. It must not be dereferenced.
      device->stopAsyncJson(static_cast<int>(reinterpret_cast<intptr_t>(session)));
      break;
  }
}

void* DevSessionHandle::release() {
  // The device is forgotten too, so a caller that needs device() for the later stop must read it
  // first.
  m_device.clear();
  return std::exchange(m_session, nullptr);
}

DevSessionHandle DevSessionHandle::startPreview(devBase* device, const _Stream_Params_& params) {
  return {device, Kind::Preview, device ? device->startPreview(params) : nullptr};
}

DevSessionHandle DevSessionHandle::startRemotePlay(devBase* device, const _Stream_Params_& params) {
  return {device, Kind::RemotePlay, device ? device->startRemotePlay(params) : nullptr};
}

// A synchronised playback stops as a remote playback does.
DevSessionHandle DevSessionHandle::startSyncPlayback(devBase* device, const QList<void*>& sessions,
                                                     const _Stream_Params_& params) {
  return {device, Kind::RemotePlay, device ? device->startSyncPlayback(sessions, params) : nullptr};
}

DevSessionHandle DevSessionHandle::searchRecordByMonth(devBase* device, const _Record_Params_& params) {
  return {device, Kind::RecordSearch, device ? device->searchRecordByMonth(params) : nullptr};
}

DevSessionHandle DevSessionHandle::searchRecordByDay(devBase* device, const _Record_Params_& params) {
  return {device, Kind::RecordSearch, device ? device->searchRecordByDay(params) : nullptr};
}

DevSessionHandle DevSessionHandle::startDownloadByFile(devBase* device, const _Stream_Params_& params) {
  return {device, Kind::Download, device ? device->startDownloadByFile(params) : nullptr};
}

DevSessionHandle DevSessionHandle::startDownloadByTime(devBase* device, const _Stream_Params_& params) {
  return {device, Kind::Download, device ? device->startDownloadByTime(params) : nullptr};
}

DevSessionHandle DevSessionHandle::startTalkToDev(devBase* device, const _Stream_Params_& params) {
  return {device, Kind::Talk, device ? device->startTalkToDev(params) : nullptr};
}

DevSessionHandle DevSessionHandle::startTalkToCh(devBase* device, const _Stream_Params_& params) {
  return {device, Kind::Talk, device ? device->startTalkToCh(params) : nullptr};
}

DevSessionHandle DevSessionHandle::startHumanFaceAlarmReport(devBase* device, QObject* receiver) {
  return {device, Kind::FaceAlarmReport, device ? device->startHumanFaceAlarmReport(receiver) : nullptr};
}

DevSessionHandle DevSessionHandle::startHumanFaceParam(devBase* device, QObject* dataReceiver,
                                                       QObject* statusReceiver) {
  return {device, Kind::FaceParam, device ? device->startHumanFaceParam(dataReceiver, statusReceiver) : nullptr};
}

DevSessionHandle DevSessionHandle::remoteTestStart(devBase* device, _QVRemote_Test_& test) {
  return {device, Kind::RemoteTest, device ? device->remoteTestStart(test) : nullptr};
}

DevSessionHandle DevSessionHandle::startAsyncQueryJson(devBase* device, async_query_json_param& param) {
  const int id = device ? device->startAsyncQueryJson(&param) : 0;
  // Id 0 turns into a null pointer, so the handle is empty and stop() does nothing.
  return {device, Kind::AsyncJson, reinterpret_cast<void*>(static_cast<intptr_t>(id))};
}
