/*
 * Keeps session pointers in a map under one mutex and ends them singly or all together.
 * stop_session takes the session out under the lock and stops it after the lock is released, while
 * stop_all holds the lock throughout. The mutex is not recursive, so the callbacks of stop_all and
 * any_of, and a stop() run by stop_all, must not call back into this object.
 */
#include "wrapper/device/DeviceSessions.h"

#include "wrapper/sessions/base_instance.h"

namespace qvwrapper {

DeviceSessions::~DeviceSessions() {
  for (auto& entry : sessions_) delete entry.second;
}

void DeviceSessions::insert(base_instance* session) {
  if (session == nullptr) return;
  std::lock_guard<std::mutex> lock(session_mutex_);
  sessions_.emplace(session, session);
}

bool DeviceSessions::insert_if_no_kind(base_instance* session, int32_t kind) {
  if (session == nullptr) return false;
  std::lock_guard<std::mutex> lock(session_mutex_);
  for (const auto& entry : sessions_)
    if (entry.second->kind() == kind) return false;
  sessions_.emplace(session, session);
  return true;
}

bool DeviceSessions::remove(base_instance* session) {
  std::lock_guard<std::mutex> lock(session_mutex_);
  return sessions_.erase(session) != 0;
}

void DeviceSessions::stop_session(base_instance* session) {
  // remove succeeds for one caller only, so of two threads stopping the same session just one goes
  // on to delete it.
  if (session == nullptr || !remove(session)) return;
  if (session->in_sync_group()) {
    session->mark_stopped();
    return;
  }
  session->stop();
  delete session;
}

void DeviceSessions::stop_all(const std::function<void(const base_instance&)>& before,
                              const std::function<void()>& after) {
  std::lock_guard<std::mutex> lock(session_mutex_);
  for (auto& entry : sessions_) {
    base_instance* session = entry.second;
    if (before) before(*session);
    if (session->in_sync_group()) {
      // The object lives on with its group; only the map entry goes, in the clear below.
      session->detach_from_device();
      continue;
    }
    session->stop();
    delete session;
  }
  sessions_.clear();
  if (after) after();
}

size_t DeviceSessions::size() const {
  std::lock_guard<std::mutex> lock(session_mutex_);
  return sessions_.size();
}

bool DeviceSessions::contains(base_instance* session) const {
  std::lock_guard<std::mutex> lock(session_mutex_);
  return sessions_.count(session) != 0;
}

bool DeviceSessions::any_of(const std::function<bool(base_instance&)>& ask) const {
  std::lock_guard<std::mutex> lock(session_mutex_);
  for (const auto& entry : sessions_)
    if (ask(*entry.second)) return true;
  return false;
}

}  // namespace qvwrapper
