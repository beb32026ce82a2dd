// The live sessions of one device, keyed and ordered by session address,
// under the device's session mutex. The device owns every session in the
// set, except a member of a synchronised playback, which belongs to its
// playback: stopping it through the device only marks it stopped, and a
// logout detaches it from the device instead of freeing it under its group.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class base_instance;

namespace qvwrapper {

class DeviceSessions {
 public:
  DeviceSessions() = default;
  ~DeviceSessions();  // deletes what is left, without stopping it
  DeviceSessions(const DeviceSessions&) = delete;
  DeviceSessions& operator=(const DeviceSessions&) = delete;

  // Adds a started session; one already present leaves the set unchanged.
  void insert(base_instance* session);
  // Adds a started session unless the set holds one of the same kind
  // already (checked and added under one lock); false when it did.
  bool insert_if_no_kind(base_instance* session, int32_t kind);
  // Removes the session from the set without stopping it; false when it
  // was not there.
  bool remove(base_instance* session);
  // Removes it and ends it: a member of a synchronised playback is only
  // marked stopped, any other session (one started with "sync play" that no
  // group took in included: nothing else would free it) is stopped and
  // deleted. A session not in the set is left untouched.
  void stop_session(base_instance* session);
  // Under the session mutex for the whole call: each session in ascending
  // address order is announced (`before`), then stopped and deleted, or
  // detached from the device when a group owns it; the set is emptied; then
  // `after` runs, still under the mutex.
  void stop_all(const std::function<void(const base_instance&)>& before, const std::function<void()>& after);
  size_t size() const;
  bool contains(base_instance* session) const;
  // Under the session mutex: asks each session in ascending address order
  // until one answers true; false when none did.
  bool any_of(const std::function<bool(base_instance&)>& ask) const;

 private:
  mutable std::mutex session_mutex_;
  std::map<base_instance*, base_instance*> sessions_;
};

}  // namespace qvwrapper
