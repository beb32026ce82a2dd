// Helpers of the talk tests: a recorder of one talk's callbacks (status codes
// and the frames the device sent back), talk parameter records and talk
// frames built by hand.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/net/QVNet.h"
#include "../conn/ConnTestUtil.h"

namespace talktest {

// The talk's user pointer is the recorder's StatusRecorder base, so that a
// talk without a status callback of its own, reporting to the connection's
// callback with that pointer, lands here too.
class TalkRecorder : public conntest::StatusRecorder {
 public:
  void* User() { return static_cast<conntest::StatusRecorder*>(this); }
  static void OnData(const void* frame, uint32_t length, void* user);

  std::vector<std::vector<uint8_t>> Frames() const;
  bool WaitForFrames(size_t count, uint32_t timeoutMs) const;

 private:
  mutable std::mutex m_frameLock;
  mutable std::condition_variable m_frameCond;
  std::vector<std::vector<uint8_t>> m_frames;
};

enum class OwnStatus { Yes, No };

// The wrapper's talk modes: "half duplex" 1,0,0; "full duplex" 1,1,0;
// "old mode" 0,0,0; "analogue audio" 0,0,1.
QVNetDualtalkParam TalkParam(uint8_t newProtocol, uint8_t fullDuplex, uint8_t analogAudio, TalkRecorder& recorder,
                             OwnStatus ownStatus = OwnStatus::Yes, uint32_t channel = 0);

// One A-law talk frame of two prefixed packets (of 480 codes: 120 ms) whose
// codes all carry `fill`.
std::vector<uint8_t> TalkFrame(uint32_t frameNo, uint8_t fill, uint16_t codesPerPacket = 480);

}  // namespace talktest
