/*
 * Maps account names to their current passwords under one mutex, which SetAll holds across both
 * its check and its writes.
 */
#include "devsim/DevSimUserPasswords.h"

namespace devsim {

UserPasswords::UserPasswords(const std::vector<UserConfig>& users) {
  for (const UserConfig& u : users) m_passwords[u.name] = u.password;
}

std::string UserPasswords::Of(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_passwords.find(name);
  return it == m_passwords.end() ? std::string() : it->second;
}

bool UserPasswords::SetAll(const std::map<std::string, std::string>& changes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Names are all checked before the first write, so an unknown one leaves the map as it was.
  for (const auto& change : changes)
    if (m_passwords.count(change.first) == 0) return false;
  for (const auto& change : changes) m_passwords[change.first] = change.second;
  return true;
}

}  // namespace devsim
