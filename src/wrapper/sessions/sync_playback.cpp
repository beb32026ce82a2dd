#include "wrapper/sessions/sync_playback.h"

#include <algorithm>

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/PlayModes.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

constexpr uint32_t kGroupChannel = 0xFFFFFFFFu;

// Members the whole request is refused for, before anything is touched: a
// session named twice, one that already belongs to a group, and a device's
// session that was not started to wait for a group (it plays on its own).
bool RefusedMembers(base_instance* const* sessions, int32_t count) {
  std::set<base_instance*> seen;
  for (int32_t i = 0; i < count; ++i) {
    base_instance* m = sessions[i];
    if (m == nullptr) continue;
    if (!seen.insert(m).second || m->in_sync_group()) return true;
    if (m->device() != nullptr && !m->is_sync_play()) return true;
  }
  return false;
}

}  // namespace

sync_playback::sync_playback() : base_instance(nullptr, kSessionSyncPlayback, "sync_playback", nullptr, 0) {}

sync_playback::~sync_playback() { stop(); }

int sync_playback::Fail() {
  write_log("[:] call <sync_playback start> result:fail\n");
  return -1;
}

int sync_playback::start(const sync_playback_param* param) {
  std::lock_guard<std::mutex> lock(group_mutex_);
  if (param == nullptr) return Fail();
  return StartLocked(reinterpret_cast<base_instance* const*>(param->sessions), param->count, param->status_callback,
                     param->user);
}

// Joins the members' players to the time line and starts it, and only then
// opens the remote members' streams, so that no frame reaches a member
// before it plays. A null handle or a member without a player fails the
// start: the members joined before it are the group's (destroyed with it),
// that member and the ones after it stay the caller's. A remote member
// whose stream does not open fails it the same way.
int sync_playback::StartLocked(base_instance* const* sessions, int32_t count, qv_json_callback callback, void* user) {
  void* group = player_.load();
  if (group == nullptr) {
    group = QVPlayCreatePlayInstance(QVPLAY_KIND_SYNC_PLAY);
    player_ = group;
  }
  if (group == nullptr || sessions == nullptr || count <= 0) return Fail();
  callback_ = callback;
  user_ = user;
  if (RefusedMembers(sessions, count)) return Fail();
  const size_t first = members_.size();
  for (int32_t i = 0; i < count; ++i) {
    base_instance* member = sessions[i];
    if (member == nullptr || member->player() == nullptr) return Fail();
    member->join_sync_group();
    QVPlayAddSyncPlayInstance(group, member->player());
    members_.push_back(member);
    member_set_.insert(member);
  }
  QVPlaySetCallbackMessageEx(group, &sync_playback::PLAY_FUN_CALLBACK_FUN, this);
  running_ = true;
  QVPlayStartPlay(group);
  for (size_t i = first; i < members_.size(); ++i) {
    base_instance* member = members_[i];
    if (member->device() == nullptr || member->start_net() == 0) continue;
    // Hand this member and the later ones back, detached from a stopped
    // time line.
    running_ = false;
    QVPlayStopPlay(group);
    for (size_t j = i; j < members_.size(); ++j) {
      QVPlayDelSyncPlayInstance(group, members_[j]->player());
      members_[j]->leave_sync_group();
      member_set_.erase(members_[j]);
    }
    members_.resize(i);
    return Fail();
  }
  write_log("[:] call <sync_playback start> result:success\n");
  return 0;
}

int sync_playback::stop() {
  std::lock_guard<std::mutex> lock(group_mutex_);
  return StopLocked(KeepMembers::No);
}

int sync_playback::StopLocked(KeepMembers keep) {
  if (!running_ && player_.load() == nullptr) return 0;
  running_ = false;
  for (base_instance* member : members_) member->stop_net();
  if (void* group = player_.exchange(nullptr)) {
    QVPlayStopPlay(group);
    // The time line refers to the members' players: it goes before them.
    QVPlayDestroyPlayInstance(group);
    for (base_instance* member : members_) {
      // Out of the device's list first: a logout running meanwhile then
      // finds the member either still listed (and detaches it) or gone.
      member->leave_device_list();
      member->stop();
      if (keep == KeepMembers::No) delete member;
    }
  }
  if (keep == KeepMembers::No) members_.clear();
  member_set_.clear();
  write_log("[:] call <sync_playback stop> result:success\n");
  return 0;
}

int sync_playback::add_session(base_instance* member) {
  if (member == nullptr || member->device() == nullptr) return -1;
  std::lock_guard<std::mutex> lock(group_mutex_);
  if (member->in_sync_group() || !member->is_sync_play() || member->player() == nullptr) return -1;
  void* group = player_.load();
  if (group == nullptr) {
    base_instance* const one[] = {member};
    return StartLocked(one, 1, nullptr, nullptr);
  }
  member->join_sync_group();
  QVPlayAddSyncPlayInstance(group, member->player());
  member->start_net();
  members_.push_back(member);
  member_set_.insert(member);
  return 0;
}

int sync_playback::del_session(base_instance* member) {
  if (member == nullptr || member->device() == nullptr) return -1;
  std::lock_guard<std::mutex> lock(group_mutex_);
  if (member_set_.count(member) == 0) return -1;
  if (member_set_.size() < 2) return StopLocked(KeepMembers::Yes);
  // The player tells the member (event 33) once the time line has let it
  // go; the member stays in the group until the group stops.
  QVPlayDelSyncPlayInstance(player_.load(), member->player());
  member_set_.erase(member);
  return 0;
}

int sync_playback::seek_by_time(const char* time) {
  std::lock_guard<std::mutex> lock(group_mutex_);
  if (player_.load() == nullptr) return -1;
  for (base_instance* member : members_) member->seek_by_time(time);
  return 0;
}

int sync_playback::set_play_mode(const char* json) {
  std::lock_guard<std::mutex> lock(group_mutex_);
  void* group = player_.load();
  if (group == nullptr) return -1;
  Json::Value request;
  if (!ParseJsonText(json, request)) return -3;
  const PlayModeRow* row = FindPlayMode(JsonMemberText(request, "operation type"), ReverseModes::Excluded);
  if (row == nullptr) return -1;
  QVPlaySetPlayMode(group, row->code, 0);
  return 0;
}

size_t sync_playback::member_count() const {
  std::lock_guard<std::mutex> lock(group_mutex_);
  return member_set_.size();
}

void sync_playback::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user) {
  auto* self = static_cast<sync_playback*>(user);
  if (self == nullptr || !self->running_) return;
  qv_json_callback callback = self->callback_.load();
  if (callback == nullptr) return;
  Json::Value value(Json::objectValue);
  value["channel"] = Json::UInt(kGroupChannel);
  value["status"] = SyncPlayerStatusText(code);
  const std::string text = WriteJsonText(value);
  callback(text.c_str(), self->user_.load());
}
