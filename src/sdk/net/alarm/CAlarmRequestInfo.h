// The alarm information session: the object behind a QVNetAlarmInfoHandle.
// It opens a socket of its own to the device (a live-stream open, MsgType
// 71, with stream type 5), receives report frames as packs and hands each
// report ('I' frame of more than its 40-byte header) to the report callback
// with the frame header's per-type tail as the report head. It survives lost
// links: while it runs it waits for the connection's login and opens again,
// after a refusal or failed open every 10 s.
//
// One pool task (AlarmRequestInfoFun) runs the callback; Stop waits for it
// and must not be called from the callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class DevConnection;

class CAlarmRequestInfo {
 public:
  CAlarmRequestInfo(DevConnection& connection, const QVNetAlarmRequestInfoParam& param);
  ~CAlarmRequestInfo();  // stops
  CAlarmRequestInfo(const CAlarmRequestInfo&) = delete;
  CAlarmRequestInfo& operator=(const CAlarmRequestInfo&) = delete;

  // Starts the task; false when it cannot be started.
  bool Start();
  // Ends the task and returns once it has ended.
  void Stop();

  // Test hook: device-closed receives still allowed.
  int32_t AttemptsLeft() const { return m_attemptsLeft.load(); }

 private:
  static long AlarmRequestInfoFun(void* self);
  void Run();
  void ReceiveReports();
  void Deliver(const uint8_t* frame, uint32_t bytes);
  void KillSocket();
  void CloseSocket();

  DevConnection& m_connection;
  const QVNetAlarmReportCallback m_reportCallback;
  [[maybe_unused]] void* const m_reserved;  // kept, never called
  void* const m_user;
  std::atomic<int32_t> m_attemptsLeft{0};
  std::atomic<bool> m_running{false};
  CSysEvent m_stopEvent;    // manual reset
  CSysEvent m_taskEnded;    // manual reset
  std::mutex m_socketLock;  // creation, Kill and Close of the socket
  QVSyncSocketWrapper m_socket;
  bool m_started = false;
};

inline CAlarmRequestInfo* AlarmRequestInfoFromHandle(QVNetAlarmInfoHandle handle) {
  return reinterpret_cast<CAlarmRequestInfo*>(handle);
}
inline QVNetAlarmInfoHandle HandleOfAlarmRequestInfo(CAlarmRequestInfo* session) {
  return reinterpret_cast<QVNetAlarmInfoHandle>(session);
}

}  // namespace qvnet
