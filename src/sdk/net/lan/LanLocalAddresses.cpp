/*
 * Walks the system's interface list anew on each call, unless a pinned list, guarded by gLock, is
 * set and takes its place.
 */
#include "sdk/net/lan/LanLocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <mutex>

namespace qvnet {

namespace {

std::mutex gLock;
std::vector<std::string> gPinned;

}  // namespace

std::vector<std::string> LanLocalAddresses() {
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (!gPinned.empty()) return gPinned;
  }
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      // An entry may have no address, so the pointer is tested before the family is read.
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
      // An address found on two interfaces is listed once, which spares callers a second exchange
      // from it.
      if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    freeifaddrs(list);
  }
  if (out.empty()) out.push_back("0.0.0.0");
  return out;
}

void LanSetLocalAddressesForTest(const std::vector<std::string>& addresses) {
  std::lock_guard<std::mutex> lock(gLock);
  gPinned = addresses;
}

}  // namespace qvnet
