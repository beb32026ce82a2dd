// The local playback session: record files from the local disk (private
// format, AVI or MP4) played by a file player instance, one file or a list
// played one after another as one stretch of time. It has no device and
// writes "[:]" for one in its log lines. Started with "sync play" its player
// stays unstarted until a synchronised playback runs it on its time line.
// Player events come back as {"status": text} JSON texts.
//
// Threads: the player event callback runs on a player thread and takes no
// lock; the stop clears the running flag, destroys the player (which waits
// for its callbacks) and only then clears the receiver.
#pragma once

#include <atomic>
#include <cstdint>

#include "wrapper/QVWrapperSessionTypes.h"
#include "wrapper/common/DecodedFrameQueue.h"
#include "wrapper/sessions/base_instance.h"

class local_playback : public base_instance {
 public:
  local_playback();
  ~local_playback() override;

  // 0 playing; -1 no player or no file named; -3 bad JSON or a path too long
  // for the player; -8, -9, -10, -15, -16 the player could not open the
  // files (not found, not accessible, password needed, another maker's
  // MP4, unrecognised MP4); -2 any other open failure.
  int start(const _local_playback_param_* param);
  int stop() override;
  void* get_decoded_frame() override { return frames_.Take(); }
  int seek_by_time(const char* time) override;
  int set_play_mode(const char* json) override;
  int seek_by_key_frame_index(int index) override;
  bool is_sync_play() override { return sync_play_.load(); }

  static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);

 private:
  std::atomic<qv_json_callback> playback_callback_{nullptr};
  std::atomic<void*> user_{nullptr};
  std::atomic<bool> sync_play_{false};
  qvwrapper::DecodedFrameQueue frames_;
  int32_t cached_frames_ = 0;
};
