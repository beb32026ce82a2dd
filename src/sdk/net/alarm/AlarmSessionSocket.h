// The steps that both alarm sessions take to (re)open their own socket: wait
// for the connection's login, connect, send the open message and judge the
// reply; after a failed open, pause before the next attempt.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class DevConnection;

struct AlarmOpenRequest {
  uint16_t msgType = 0;
  std::vector<uint8_t> body;   // the open body...
  size_t sessionOffset = 0;    // ...into which the session value goes here
  uint32_t recvTimeoutMs = 0;  // of the session socket
};

enum class AlarmAttempt {
  Opened,  // the device accepted the open
  Retry,   // not accepted; the pause has passed (or was cut by a stop)
  Leave,   // stopped, or the connection is not logged in
};

// One attempt. The socket is created under socketLock only while the stop
// event is clear, so a stop that kills it under the same lock is never missed.
AlarmAttempt OpenAlarmSession(DevConnection& connection, QVSyncSocketWrapper& socket, std::mutex& socketLock,
                              CSysEvent& stopEvent, const std::atomic<bool>& running, const AlarmOpenRequest& request);

}  // namespace qvnet
