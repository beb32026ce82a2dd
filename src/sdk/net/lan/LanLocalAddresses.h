// The IPv4 addresses of this host's interfaces that are up, from which the
// network setup sends (one exchange per address).
#pragma once

#include <string>
#include <vector>

namespace qvnet {

// Dotted texts; "0.0.0.0" alone when there is none.
std::vector<std::string> LanLocalAddresses();
// Tests pin the addresses (an empty list restores the interfaces').
void LanSetLocalAddressesForTest(const std::vector<std::string>& addresses);

}  // namespace qvnet
