// The alarm parameter session: the object behind a QVNetAlarmParamHandle. A
// two-way channel of JSON texts (MsgType 283) on a socket of its own, opened
// with MsgType 282 and kept alive with heartbeats (MsgType 32) every 5 s;
// four unanswered heartbeats, a failed receive or a lost login close it, and
// it opens again once the connection is logged in (after a refusal or failed
// open, every 10 s) for as long as it runs.
//
// Two pool tasks: the receive task (AlarmRequestInfoRecvFun) opens the
// channel, receives and runs the text and state callbacks; the send task
// (AlarmRequestInfoSendFun) alone writes to the socket: the queued texts and
// the heartbeats. No callback may stop its own session.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/alarm/AlarmParamQueue.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class DevConnection;

class CAlarmParamInfo {
 public:
  CAlarmParamInfo(DevConnection& connection, const QVNetAlarmParamInfoParam& param);
  ~CAlarmParamInfo();  // stops
  CAlarmParamInfo(const CAlarmParamInfo&) = delete;
  CAlarmParamInfo& operator=(const CAlarmParamInfo&) = delete;

  // Starts both tasks; false (and nothing left running) when either cannot
  // be started.
  bool Start();
  // Queues one text while the channel is open; drops it otherwise, and
  // rejects an empty one. Never blocks on the network.
  void SendJson(const char* text, uint32_t length);
  // Ends both tasks and frees the queued messages unsent.
  void Stop();

  bool Opened() const { return m_opened.load(); }
  size_t QueuedMessages() const { return m_queue.Size(); }

 private:
  static long AlarmRequestInfoRecvFun(void* self);
  static long AlarmRequestInfoSendFun(void* self);
  void ReceiveLoop();
  void SendLoop();
  void ReceiveMessages();
  void SendOne(const std::vector<uint8_t>& message);
  void ReportState(uintptr_t state);
  void KillSocket();
  void CloseSocket();

  DevConnection& m_connection;
  const QVNetAlarmParamCallback m_textCallback;
  const QVNetAlarmParamStateCallback m_stateCallback;
  void* const m_user;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_opened{false};
  CSysEvent m_stopEvent;  // manual reset
  CSysEvent m_recvEnded;  // manual reset
  CSysEvent m_sendEnded;  // manual reset
  AlarmParamQueue m_queue;
  std::mutex m_sendLock;    // held while a message goes out; closing waits for it
  std::mutex m_socketLock;  // creation, Kill and Close of the socket
  QVSyncSocketWrapper m_socket;
  bool m_started = false;
};

inline CAlarmParamInfo* AlarmParamInfoFromHandle(QVNetAlarmParamHandle handle) {
  return reinterpret_cast<CAlarmParamInfo*>(handle);
}
inline QVNetAlarmParamHandle HandleOfAlarmParamInfo(CAlarmParamInfo* session) {
  return reinterpret_cast<QVNetAlarmParamHandle>(session);
}

}  // namespace qvnet
