// The process-wide sequence counter of device requests. Every message a
// caller builds takes the next value; the device echoes it in its reply, and
// asynchronous calls hand it back as their request id.
#pragma once

#include <cstdint>

namespace qvnet {

// The next Seq: one atomic increment, no lock. The first value is 1. At the
// wrap of 2^32 the value 0 is skipped, because 0 is the failure result of
// every asynchronous call.
uint32_t QVNetNextSeq();

// Test hook: the value the counter holds (the next Seq is one more).
void QVNetSetSeqCounterForTest(uint32_t value);

}  // namespace qvnet
