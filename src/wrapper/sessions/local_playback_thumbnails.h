// Thumbnails of a local record file: a thumbnail player instance opens the
// file, and every time the caller asks for (input_local_playback_time)
// comes back as one encoded picture (PNG) through the picture receiver,
// with a null JSON text; the player's events come as (null, 0,
// {"status": text}). It belongs to no device; its caller owns it.
//
// Threads: pictures and events arrive on the player's task and read only
// the running flag and the receiver. A stop (and so the destructor) stops
// and destroys the player, which waits for its task, before the receiver
// goes.
#pragma once

#include <atomic>
#include <cstdint>

#include "wrapper/QVSdkWrapper.h"
#include "wrapper/sessions/base_instance.h"

class local_playback_thumbnails : public base_instance {
 public:
  local_playback_thumbnails();
  ~local_playback_thumbnails() override;

  // Reads "file name", "password" and "picture type". 0 started; -3 the
  // JSON does not parse or the path is too long for the player; -1 no
  // player instance; the open failures of the record file (-8, -9, -10,
  // -15, -16, -2).
  int start(const char* json, qv_thumbnail_callback callback, void* user);
  int stop() override;
  // Asks for the picture at `time` (milliseconds since 1970): 0 when the
  // player took the request, -1 otherwise.
  int input_local_playback_time(uint64_t time) override;

  static void CAPTURE_PICTURE_CALLBACK_FUN(unsigned char* picture, int length, uint64_t time, void* user);
  static void THUMBNAILS_PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);

 private:
  std::atomic<qv_thumbnail_callback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
};
