// The timeouts of a connection's main socket: the device session and the
// address lookups that run on that socket before it.
#pragma once

#include <cstdint>

namespace qvnet {

inline constexpr uint32_t kMainSendTimeoutMs = 5000;
inline constexpr uint32_t kMainRecvTimeoutMs = 15000;
inline constexpr uint32_t kMainConnectTimeoutMs = 5000;

}  // namespace qvnet
