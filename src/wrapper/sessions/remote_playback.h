// The remote playback session: a channel's recordings played from the
// device's disk. A record-play stream opened on the device connection feeds
// a player instance for network files; play modes (speeds, pause, single
// frame, reverse where the device can), seeks and stream switches are
// carried out partly by the player and partly by reopening the stream with
// the device's speed code. Started with "sync play" the session waits, its
// player unstarted, until a synchronised playback opens its stream.
// Statuses come back as {"channel", "status"} JSON texts.
//
// Threads and locks:
// - the data callback (record-play task) reads the running flag and the
//   player without a lock; the player is destroyed only after the stream
//   that feeds it has been closed;
// - the status and player event callbacks deliver under the session mutex
//   and test the running flag there; stop and mark_stopped clear it under
//   that mutex, so no status reaches the application once they return;
// - the player mutex is held by every operation that closes, opens or
//   replaces the stream or destroys the player (stop, the mode, seek and
//   stream operations, and player event 33, which may come on the
//   synchronised playback's thread);
// - the stream mutex guards the stream handle alone and is never held
//   across a call that waits, so that player event 1 (asking the device for
//   more data, on a player thread) never blocks a stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperSessionTypes.h"
#include "wrapper/common/DecodedFrameQueue.h"
#include "wrapper/sessions/base_instance.h"

class remote_playback : public base_instance {
 public:
  remote_playback(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~remote_playback() override;

  // 0 started; -1 no player, a time text that does not parse or no stream;
  // -3 the request JSON does not parse.
  int start(const remote_playback_param* param);
  int stop() override;
  void* get_decoded_frame() override { return frames_.Take(); }
  int switch_stream_type(const char* json) override;
  int seek_by_time(const char* time) override;
  // 0 done, -1 no player, an unknown mode or no new stream, -3 bad JSON, -19
  // a reverse mode on a device that cannot play backwards.
  int set_play_mode(const char* json) override;
  int start_net() override;
  int stop_net() override;
  bool is_sync_play() override { return sync_play_.load(); }
  void leave_device_list() override;
  int mark_stopped() override;
  void detach_from_device() override;

  static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);
  static bool QVNetRecordPlayDataCallbackFun(const void* frame, uint32_t length, void* user);
  static void QVNetRecordStatusCallbackFun(uintptr_t code, void* user);

  // For tests: the request of the next stream open.
  QVNetRecordPlayParam stream_request() const;

 private:
  void Deliver(const char* status);
  // With the player mutex held.
  void CloseStreamLocked();
  bool OpenStreamLocked();
  void SendPlayerModesLocked(int modeCode);
  // The stream is to go on from `instant` in the current mode's direction.
  void AskFromLocked(const DateTime& instant);
  int PlaybackCapability() const;
  uint32_t ControlBit2() const;

  QVNetConnHandle connection_;
  QVNetRecordPlayParam request_{};
  DateTime forward_end_{};  // where forward play ends: the request's, or a seek's day
  int current_mode_ = 1;
  qvwrapper::DecodedFrameQueue frames_;
  QVNetRecordPlayHandle stream_ = nullptr;  // written under both mutexes
  uint32_t channel_ = 0;
  qv_json_callback status_callback_ = nullptr;
  void* user_ = nullptr;
  std::atomic<bool> sync_play_{false};
  mutable std::mutex player_mutex_;
  std::mutex stream_mutex_;
  bool reverse_active_ = false;
  int32_t cached_frames_ = 0;
};
