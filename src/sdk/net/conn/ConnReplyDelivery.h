// Hands one reply (or the empty reply of a close-down) to an asynchronous
// entry's callbacks in the form its kind asks for.
#pragma once

#include <cstdint>

#include "sdk/net/conn/ConnRequestTypes.h"

namespace qvnet {


// payload may be null when length is 0. Runs on the connection's task with
// the asynchronous table locked.
void DeliverAsyncReply(const AsyncRequestEntry& entry, uint16_t ackFlag, const uint8_t* payload, uint32_t length);

}  // namespace qvnet
