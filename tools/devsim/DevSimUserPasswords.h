// The accounts' passwords as the device holds them now: the configured ones
// at start, changed by a save of the user list (505). Logins check against
// these. Safe to use from the simulator's threads and from tests.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

class UserPasswords {
 public:
  explicit UserPasswords(const std::vector<UserConfig>& users);

  // The account's password now; empty for an unknown name.
  std::string Of(const std::string& name) const;
  // Changes every given account at once; false, changing none, when a name
  // is unknown.
  bool SetAll(const std::map<std::string, std::string>& changes);

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_passwords;
};

}  // namespace devsim
