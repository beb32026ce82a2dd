// Two-way talk on a session socket: the device accepts one talk at a time
// (a further open is answered "busy", AckFlag 20, and so is every open while
// busy is configured or commanded), receives the client's talk frames as
// packs and, in full duplex, old and analogue mode, sends each frame straight
// back (the echo); in half duplex it sends nothing but a heartbeat pack
// (PackType 6) every heartbeat_ms. What it received is kept for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/net/msg/MsgHead.h"

namespace devsim {

using namespace qvnet;

class Link;

constexpr size_t kTalkFramesKept = 4096;

inline bool IsTalkOpen(uint16_t msgType) {
  return msgType == kMsgTypeDualtalkOld || msgType == kMsgTypeDualtalkHalfDuplex || msgType == kMsgTypeDualtalkFullDuplex ||
         msgType == kMsgTypeDualtalkAnalog;
}

// What the device's talks saw, over the life of the instance.
struct TalkRecord {
  bool running = false;          // a talk is open now
  uint64_t opened = 0;           // talks accepted
  uint64_t refusedBusy = 0;      // opens answered 20
  uint16_t lastOpenType = 0;     // MsgType of the last accepted open
  uint32_t lastChannel = 0;      // its channel (0 in old mode)
  uint64_t framesReceived = 0;   // whole frames put together from the client's packs
  uint64_t badFrames = 0;        // frames whose packs or sizes did not add up
  uint64_t heartbeatsReceived = 0;
  uint64_t heartbeatsSent = 0;
  uint64_t framesEchoed = 0;
  std::vector<std::vector<uint8_t>> frames;  // the first kTalkFramesKept received (header and payload)
};

class TalkState {
 public:
  // Takes the device's one talk slot for the talk on socket fd: its number
  // (from 1), or 0 (counted as busy) when a talk runs or busy is configured
  // or commanded. A running talk whose client has already closed its socket
  // has ended, even before its thread has seen the close: the client closed
  // it before it connected again, and so the device's system knows it.
  uint64_t TryBegin(bool configuredBusy, uint16_t openType, uint32_t channel, int fd);
  // The talk of that number ended (nothing when a newer one holds the slot).
  void End(uint64_t talk);
  void SetBusy(bool on);
  // The device ends the running talk (closes its socket) within a watch
  // step; false when none runs.
  bool RequestEnd();
  // Whether the device asked talk `talk` to end.
  bool TakeEndRequest(uint64_t talk);
  // The next `count` echoed frames go out without their first pack.
  void ArmDropFirstPack(uint32_t count);
  bool TakeDropFirstPack();

  void RecordFrame(const std::vector<uint8_t>& frame);
  void RecordBadFrame();
  void RecordHeartbeatReceived();
  void RecordHeartbeatSent();
  void RecordEcho();
  TalkRecord Record() const;

 private:
  mutable std::mutex m_mutex;
  bool m_commandedBusy = false;
  bool m_endRequested = false;
  uint32_t m_dropFirstPack = 0;
  uint64_t m_current = 0;  // number of the running talk
  int m_currentFd = -1;    // its socket, open until it ends
  TalkRecord m_record;
};

// Serves accepted talk number `talk` (the open is already answered) until
// the client closes the socket, its login ends or the instance stops.
void RunTalk(Link& link, uint16_t openType, uint32_t session, uint64_t talk);

}  // namespace devsim
