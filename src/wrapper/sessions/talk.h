// The two-way talk session: the player's talk instance captures the
// operator's microphone and plays the device's sound; the network SDK's
// talk carries the captured frames to the device (or one of its channels)
// and its frames back. When the device ends the talk the receiver gets
// {"status": "talk close"}.
//
// Threads: start and stop run on the caller's thread. The device's frames
// and the talk statuses arrive on network SDK tasks, the captured frames on
// the player's capture thread; they read only the running flag and the two
// handles. A stop first ends the capture (its thread has returned once the
// player's talk is stopped), then the network talk (its tasks have
// returned), and only then destroys the player, so no callback uses a
// handle that is gone. The status receiver is cleared under the session
// mutex, under which statuses are delivered.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/sessions/base_instance.h"

class talk : public base_instance {
 public:
  talk(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~talk() override;

  // 0 talking, -1 no player instance or no network talk, -3 the JSON does
  // not parse, -13 the device is logged out (nothing is opened). A start first stops what an earlier start left.
  int start(const char* json, qv_json_callback callback, void* user);
  int stop() override;

  // The network SDK's talk while it runs (for tests and diagnostics).
  QVNetDualtalkHandle net_talk() const { return talk_handle_.load(); }

  static void QVNetDualtalkDataCallbackFun(const void* frame, uint32_t length, void* user);
  static int DUAL_SPEAK_CALLBACK_FUN(int length, const char* data, void* user);
  static void QVNetDualtalkStatusCallbackFun(uintptr_t code, void* user);

 private:
  QVNetConnHandle connection_;
  std::atomic<QVNetDualtalkHandle> talk_handle_{nullptr};
  qv_json_callback status_callback_ = nullptr;  // written under the session mutex
  void* user_ = nullptr;
};

namespace qvwrapper {

// The flags a "talk mode" text asks for (exact, case-sensitive texts; any
// other text is the default: the new protocol in half duplex on the wire,
// without the half-duplex audio flag).
struct TalkModeFlags {
  uint8_t newProtocol = 1;
  uint8_t fullDuplex = 0;
  uint8_t analogAudio = 0;
  int halfDuplexAudio = 0;
};
TalkModeFlags TalkModeOf(const std::string& mode);

}  // namespace qvwrapper
