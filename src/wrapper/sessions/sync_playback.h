// The synchronised playback session: several playback sessions (remote ones
// started with "sync play", local ones) played on one time line by a
// sync-play player instance to which every member's player is attached.
// The group opens its remote members' streams, applies one play mode to
// the time line, moves every member on a seek and reports the time line's
// events as {"channel": 4294967295, "status": text}. Once joined, the
// members belong to the group: its stop stops and destroys them. It has no
// device.
//
// Threads: its operations run on callers' threads, one at a time under the
// group mutex; the event callback runs on the time line's thread and takes
// no lock. A session joins at most one group, once: a request or a join
// that repeats a member, or names another group's member, is refused.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "wrapper/QVWrapperSessionTypes.h"
#include "wrapper/sessions/base_instance.h"

class sync_playback : public base_instance {
 public:
  sync_playback();
  ~sync_playback() override;

  // 0 playing; -1 refused or failed (see the .cpp for which members the
  // caller keeps).
  int start(const sync_playback_param* param);
  int stop() override;
  int seek_by_time(const char* time) override;
  int set_play_mode(const char* json) override;
  int add_session(base_instance* member) override;
  int del_session(base_instance* member) override;

  static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);

  size_t member_count() const;

 private:
  enum class KeepMembers { No, Yes };
  int StartLocked(base_instance* const* sessions, int32_t count, qv_json_callback callback, void* user);
  int StopLocked(KeepMembers keep);
  int Fail();

  mutable std::mutex group_mutex_;
  std::vector<base_instance*> members_;  // owned, in joining order
  std::set<base_instance*> member_set_;  // the members counted by del_session
  std::atomic<qv_json_callback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
};
