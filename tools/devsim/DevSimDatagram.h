// What the simulator's datagram services (the LAN search and the UDP
// streams) share.
#pragma once

#include <cstddef>

namespace devsim {

constexpr size_t kMaxDatagramBytes = 65536;
// How long a receiving loop waits before it looks again at its stop request.
constexpr int kDatagramPollMs = 200;

}  // namespace devsim
