// A remote playback session (or, in its key-frame capture kind, a stream of
// the key frames of a recording): the object behind a QVNetRecordPlayHandle.
//
// It streams one channel's recording from a begin to an end time over its
// own session socket. Two pool tasks: RecordPlayFun opens the stream,
// receives packs, reassembles frames, hands them to the data callback and
// reopens a lost stream from the last key frame it delivered; SendFun sends
// the control messages that callers and the receive loop queue, so that no
// caller ever writes to the socket.
//
// Flow control: a data request (122/121) asks the device for frames; when
// the consumer refuses a frame while a request is outstanding, one "stop
// sending" (122/122) goes out; after "no more data" further requests wait
// until a frame arrives or a reposition is confirmed.
//
// Locks, in this order where two are held: the repos mutex, the state gate
// (held while data callbacks run; the caller-side data request only tries
// it, and a request turned away is made by the holder when it lets go), the
// queue's lock, the socket's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sdk/base/QVFrameHead.h"
#include "sdk/base/SysEvent.h"
#include "sdk/net/conn/ConnCallerGate.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/record/RecordPlayQueue.h"
#include "sdk/net/record/RecordSessionSocket.h"
#include "sdk/net/record/RecordSessionTask.h"
#include "sdk/net/record/TryLockGate.h"

namespace qvnet {

enum class RecordPlayKind : uint8_t { KeyFrameCapture = 0, Playback = 1 };

class DevRecordPlay {
 public:
  // Fixed protocol timers (scaled for tests by QvScaledMs).
  static constexpr uint32_t kSendTimeoutMs = 5000;
  static constexpr uint32_t kRecvTimeoutMs = 15000;
  static constexpr uint32_t kConnectTimeoutMs = 5000;
  static constexpr uint32_t kOpenFailPauseMs = 1000;
  static constexpr uint32_t kLoginPollMs = 100;
  static constexpr uint32_t kRecvBufferBytes = 65536;

  // Copies the parameters (all 80 bytes).
  DevRecordPlay(DevConnection& connection, const QVNetRecordPlayParam& param, RecordPlayKind kind);
  ~DevRecordPlay();  // stops
  DevRecordPlay(const DevRecordPlay&) = delete;
  DevRecordPlay& operator=(const DevRecordPlay&) = delete;

  // Starts the receive task; false when it cannot be started.
  bool Start();
  // Ends both tasks, releasing a caller waiting in a reposition; returns
  // once the receive task has ended and every caller inside the methods
  // below has left, so that the handle's stop may free the session. Calls
  // made after it return at once. Not from the session's callbacks.
  void Stop();

  // Flow control: asks for more data. Never blocks: while the state gate is
  // held (from inside a data callback, for instance) the request is kept
  // and made as the gate is let go, so that a player asking once when its
  // queue runs low is never left without data.
  void RequestData();
  // Moves to a new span and blocks until the device confirms, the stream
  // closes, or at once when no stream is open (the next open uses the span).
  void Reposition(const QVNetTimeSpan& span);
  // The same with reverse play; the code (20-26) becomes the play control.
  void Reverse(const QVNetTimeSpan& span, uint8_t code);
  // Lets the receive task go on after a confirmed reposition.
  void Replay();
  // Queues a play-control message; true when queued.
  bool PlayControl(uint32_t code);

  RecordPlayKind Kind() const { return m_kind; }
  // Test hooks.
  bool StreamOpen() const { return m_queue.IsOpen(); }

 private:
  static long RecordPlayFun(void* self);
  static long SendFun(void* self);
  void Run();
  void SendLoop();
  bool StartStream(bool& controlSent);
  void EndStream();

  // Opening (RecordPlayOpen.cpp).
  bool Open();
  void ReportRefusal(uint16_t ackFlag);

  // Receiving (RecordPlayReceive.cpp).
  void ReceiveLoop(bool controlSent);
  void OnReposConfirmed(bool& controlSent);
  void OnEndOfData(uint8_t packType);
  void OnFrame(uint8_t* frame, uint32_t bytes);

  // Control (RecordPlayControl.cpp).
  // Holds the state gate for a scope; on release makes the data request
  // that was turned away meanwhile.
  class StateHold {
   public:
    explicit StateHold(DevRecordPlay& play) : m_play(play) { m_play.m_stateGate.lock(); }
    ~StateHold() {
      m_play.m_stateGate.unlock();
      m_play.ServePendingRequest();
    }
    StateHold(const StateHold&) = delete;
    StateHold& operator=(const StateHold&) = delete;

   private:
    DevRecordPlay& m_play;
  };
  // Makes a kept data request when the gate is free; a holder that takes
  // the gate after the check serves it on its own release.
  void ServePendingRequest();
  // Caller holds the state gate.
  void RequestDataLocked();
  bool Queue(uint16_t msgType, uint16_t msgSubType, const void* body, uint32_t bodyBytes);
  void Reposition(const QVNetTimeSpan& span, uint16_t msgType, uint16_t msgSubType);

  void Report(uint32_t code);
  void LogAndReport(uint32_t code);
  void Log(const char* message);
  bool Stopping() const { return !m_task.Running(); }

  DevConnection& m_connection;
  QVNetRecordPlayParam m_param;  // begin/end under the state gate, play control under the repos mutex
  const RecordPlayKind m_kind;

  RecordSessionTask m_task;       // the receive task; its wake event is the stop event
  CSysEvent m_sendEnded;    // manual reset
  CSysEvent m_reposDone;    // manual reset
  CSysEvent m_replayEvent;  // manual reset
  RecordSessionSocket m_socket;

  TryLockGate m_stateGate;
  std::atomic<bool> m_requestPending{false};  // a data request waits for the gate
  bool m_needData = true;    // a data request is outstanding
  bool m_endOfData = false;  // the device said there is no more
  uint64_t m_resumeUs = 0;   // time of the last delivered key frame; 0 = none
  QVFrameHead m_headerCopy{};

  RecordPlayQueue m_queue;

  std::mutex m_reposLock;
  bool m_reposPending = false;

  // Callers inside RequestData, Reposition, Reverse, Replay and PlayControl:
  // a reposition waits for its confirmation on another thread than the stop.
  ConnCallerGate m_callers;

  bool m_firstFrame = false;  // receive task only
};

inline DevRecordPlay* DevRecordPlayFromHandle(QVNetRecordPlayHandle handle) {
  return reinterpret_cast<DevRecordPlay*>(handle);
}
inline QVNetRecordPlayHandle HandleOfDevRecordPlay(DevRecordPlay* play) {
  return reinterpret_cast<QVNetRecordPlayHandle>(play);
}

}  // namespace qvnet
