// A device session as a page or the core's device object holds it (a page
// borrows the device object's sessions through a const reference): the
// device object that opened it, which of its stops ends it, and the
// wrapper's session handle. Destroying the holder (or stop()) stops the
// session through its device object, once. A device object destroyed first
// ended its sessions with its logout, so nothing is stopped then. A draw
// callback on a player's thread looks at the session through a view
// (DevSessionView) that the handle gives out. Move-only; main thread.
#pragma once

#include <QList>
#include <QPointer>

#include "wrapper/qt/DevSessionView.h"
#include "wrapper/qt/devBase.h"

class DevSessionHandle {
 public:
  enum class Kind { Preview, RemotePlay, RecordSearch, Download, Talk, FaceAlarmReport, FaceParam, RemoteTest, AsyncJson };

  DevSessionHandle() = default;
  // Takes over a session the device object opened (null: none).
  DevSessionHandle(devBase* device, Kind kind, void* session);
  ~DevSessionHandle();
  DevSessionHandle(DevSessionHandle&& other) noexcept;
  DevSessionHandle& operator=(DevSessionHandle&& other) noexcept;
  DevSessionHandle(const DevSessionHandle&) = delete;
  DevSessionHandle& operator=(const DevSessionHandle&) = delete;

  // The starts of the device object, each held by the handle it returns
  // (empty when the start failed or there is no device object).
  static DevSessionHandle startPreview(devBase* device, const _Stream_Params_& params);
  static DevSessionHandle startRemotePlay(devBase* device, const _Stream_Params_& params);
  static DevSessionHandle startSyncPlayback(devBase* device, const QList<void*>& sessions,
                                            const _Stream_Params_& params);
  static DevSessionHandle searchRecordByMonth(devBase* device, const _Record_Params_& params);
  static DevSessionHandle searchRecordByDay(devBase* device, const _Record_Params_& params);
  static DevSessionHandle startDownloadByFile(devBase* device, const _Stream_Params_& params);
  static DevSessionHandle startDownloadByTime(devBase* device, const _Stream_Params_& params);
  static DevSessionHandle startTalkToDev(devBase* device, const _Stream_Params_& params);
  static DevSessionHandle startTalkToCh(devBase* device, const _Stream_Params_& params);
  static DevSessionHandle startHumanFaceAlarmReport(devBase* device, QObject* receiver);
  static DevSessionHandle startHumanFaceParam(devBase* device, QObject* dataReceiver, QObject* statusReceiver);
  static DevSessionHandle remoteTestStart(devBase* device, _QVRemote_Test_& test);
  // An asynchronous JSON query (its replies go to the record's callback
  // until the handle stops it): the handle holds the request's id.
  static DevSessionHandle startAsyncQueryJson(devBase* device, async_query_json_param& param);

  // The wrapper's session handle, for the operations on an open session.
  void* get() const { return m_session; }
  explicit operator bool() const { return m_session != nullptr; }
  devBase* device() const { return m_device.data(); }
  Kind kind() const { return m_kind; }
  // The session for a draw callback on another thread (empty without one);
  // the holder forgets it before this handle stops the session.
  DevSessionView view() const { return DevSessionView(m_device.data(), m_session); }

  // Stops the session now; nothing when there is none.
  void stop();
  // Gives the session up without stopping it: the caller stops it.
  void* release();

 private:
  QPointer<devBase> m_device;
  Kind m_kind = Kind::Preview;
  void* m_session = nullptr;
};
