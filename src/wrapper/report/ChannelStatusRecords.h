// The channel status report (611): one record per channel, each starting
// with the record size S that the device uses; record k starts at k x S.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvwrapper {

constexpr size_t kChannelStatusBytes = 312;
using ChannelStatusRecord = std::array<uint8_t, kChannelStatusBytes>;

// Reads `channelCount` records, each the first min(S, 312) bytes of its
// payload record followed by zeros. False, with `out` untouched, when the
// record size is 0 or less or the payload does not hold every record: such a
// report is refused rather than read past its end.
bool ParseChannelStatusReport(const void* payload, uint32_t length, uint32_t channelCount,
                              std::vector<ChannelStatusRecord>& out);

}  // namespace qvwrapper
