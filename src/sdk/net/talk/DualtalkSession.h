// A two-way talk session: the object behind a QVNetDualtalkHandle. It opens
// its own socket to the device (the session socket of its connection), asks
// the device for the talk (MsgType 141 old mode, 142 half duplex, 143 full
// duplex, 145 analogue audio), sends the caller's encoded microphone frames
// as packs and, in full duplex and old mode, hands the device's frames to the
// data callback. In half duplex a bare heartbeat pack goes out every 5 s
// while the talk is open.
//
// Two pool tasks: RecvFun opens the talk and receives, SendFun sends queued
// frames and the heartbeat. Callbacks run on the receive task without any
// session lock held; a callback must not stop its own session.
//
// Status codes: 350 when the talk ends or could not be opened, 0xE1010001
// (before 350) when the device is busy with another talk. A session without
// a status callback of its own reports to its connection's, with the
// session's user pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/talk/DualtalkSendQueue.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

enum class DualtalkMode { Old, HalfDuplex, FullDuplex, Analog };

// The mode a parameter record asks for: analogue audio wins over the other
// flags; the new protocol is half duplex unless full duplex is set.
DualtalkMode DualtalkModeOf(const QVNetDualtalkParam& param);
uint16_t DualtalkOpenMsgType(DualtalkMode mode);

class DevDualtalk {
 public:
  // Fixed protocol timers (scaled for tests by QvScaledMs).
  static constexpr uint32_t kOpenSendTimeoutMs = 3000;
  static constexpr uint32_t kOpenRecvTimeoutMs = 5000;
  static constexpr uint32_t kConnectTimeoutMs = 5000;
  static constexpr uint32_t kTalkSendTimeoutMs = 5000;
  static constexpr uint32_t kTalkRecvTimeoutMs = 15000;
  static constexpr uint32_t kSendWaitMs = 5000;
  static constexpr uint32_t kHeartbeatIntervalMs = 5000;

  DevDualtalk(DevConnection& connection, const QVNetDualtalkParam& param);
  ~DevDualtalk();  // stops
  DevDualtalk(const DevDualtalk&) = delete;
  DevDualtalk& operator=(const DevDualtalk&) = delete;

  // Starts both tasks; false (and nothing left running) when either cannot
  // be started.
  bool Start();
  // Queues a copy of one frame (header and FrameSize bytes) while the
  // device has accepted the talk; drops it otherwise. Never blocks on the
  // network.
  void SendData(const QVFrameHead& frame);
  // Ends both tasks and frees the queued frames; returns once both tasks
  // have ended. Must not be called from the session's own callbacks.
  void Stop();

  DualtalkMode Mode() const { return m_mode; }
  // Test hooks.
  bool Accepting() const { return m_queue.Accepting(); }
  size_t QueuedFrames() const { return m_queue.Size(); }
  bool ReceiveEnded() { return m_recvEnded.Wait(0); }

 private:
  static long RecvFun(void* self);
  static long SendFun(void* self);
  void Receive();
  void SendLoop();
  bool OpenTalk();
  void ReceivePacks();
  void Deliver(const uint8_t* frame, uint32_t bytes);
  bool SendHeartbeat();
  void Report(uint32_t code);
  void Log(uint32_t code);
  void KillSocket();

  DevConnection& m_connection;
  const QVNetDualtalkParam m_param;
  const DualtalkMode m_mode;
  std::atomic<bool> m_stop{false};

  std::mutex m_socketLock;  // creation and Kill of the session socket
  QVSyncSocketWrapper m_socket;
  CSysEvent m_stopEvent;    // manual reset: set by Stop
  CSysEvent m_recvEnded;    // manual reset
  CSysEvent m_sendEnded;    // manual reset
  DualtalkSendQueue m_queue;
  bool m_started = false;
};

inline DevDualtalk* DevDualtalkFromHandle(QVNetDualtalkHandle handle) {
  return reinterpret_cast<DevDualtalk*>(handle);
}
inline QVNetDualtalkHandle HandleOfDevDualtalk(DevDualtalk* talk) {
  return reinterpret_cast<QVNetDualtalkHandle>(talk);
}

}  // namespace qvnet
