// The live preview session: a live stream of one channel opened on the
// device connection and fed, frame by frame and without a copy, into a
// player instance that decodes it and renders it into the application's
// window or hands the pictures to the application's picture callback.
// Stream and player events come back as {"status": text} JSON texts.
//
// Threads: start, stop and the stream switch run on the caller's thread.
// The data callback (network SDK task) reads only the running flag and the
// player; the status and event callbacks deliver under the session mutex
// and test the running flag again there. A stop clears the running flag,
// closes the stream and destroys the player (both wait for their callbacks
// to return), and only then clears the receiver.
#pragma once

#include <cstdint>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperSessionTypes.h"
#include "wrapper/common/DecodedFrameQueue.h"
#include "wrapper/sessions/base_instance.h"

class preview : public base_instance {
 public:
  preview(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~preview() override;

  // 0 started, -1 no player or no stream, -3 the request JSON does not parse.
  int start(const _preview_param_* param);
  int stop() override;
  void* get_decoded_frame() override { return frames_.Take(); }
  // 0 switched or already of that type, -1 no stream or player (or the
  // reopening failed: the session then runs without a stream), -3 bad JSON.
  int switch_stream_type(const char* json) override;

  static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);
  static void QVNetPreviewDataCallbackFun(const void* frame, uint32_t length, void* user);
  static void QVNetPreviewStatusCallbackFun(uintptr_t code, void* user);

 private:
  void Deliver(const char* status);

  QVNetConnHandle connection_;
  QVNetPreviewParam stream_request_{};
  QVNetPreviewHandle stream_ = nullptr;
  qv_json_callback status_callback_ = nullptr;  // written under the session mutex
  void* user_ = nullptr;
  uint32_t channel_ = 0;
  qvwrapper::DecodedFrameQueue frames_;
  int32_t cached_frames_ = 0;
};
