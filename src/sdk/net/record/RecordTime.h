// The device's DateTime and the frame times of recordings (microseconds since
// 1970), both taken as UTC.
#pragma once

#include <cstdint>

#include "sdk/net/QVNet.h"

namespace qvnet {

// The calendar fields of a second count; the reserved byte is 0.
DateTime DateTimeOfUtcSeconds(int64_t seconds);
// Seconds since 1970 of the fields (out-of-range fields roll over as timegm does).
int64_t UtcSecondsOf(const DateTime& time);

// The fields of a frame time, to the whole second below it.
inline DateTime DateTimeOfUs(uint64_t timeUs) { return DateTimeOfUtcSeconds(static_cast<int64_t>(timeUs / 1000000u)); }

}  // namespace qvnet
