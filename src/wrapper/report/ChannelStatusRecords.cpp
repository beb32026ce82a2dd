/*
 * Splits a status payload into fixed-size records, swapping them into the result once all are
 * copied.
 */
#include "wrapper/report/ChannelStatusRecords.h"

#include <algorithm>
#include <cstring>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

bool ParseChannelStatusReport(const void* payload, uint32_t length, uint32_t channelCount,
                              std::vector<ChannelStatusRecord>& out) {
  const auto* p = static_cast<const uint8_t*>(payload);
  if (p == nullptr || length < 4) return false;
  const int32_t recordSize = WireView(p, length).S32(0);
  if (recordSize <= 0) return false;
  const uint64_t stride = static_cast<uint64_t>(recordSize);
  const uint64_t kept = std::min<uint64_t>(stride, kChannelStatusBytes);
  // The last record needs just its kept bytes: three records of 400 need 2 * 400 + 312 = 1112. The
  // 64-bit product cannot overflow.
  if (channelCount != 0 && stride * (channelCount - 1) + kept > length) return false;
  std::vector<ChannelStatusRecord> records(channelCount);
  for (uint32_t k = 0; k < channelCount; ++k) {
    records[k].fill(0);
    std::memcpy(records[k].data(), p + stride * k, kept);
  }
  out.swap(records);
  return true;
}

}  // namespace qvwrapper
