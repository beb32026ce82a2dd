// The alarm record that carries alarms and channel state reports, in its
// long form (616 bytes, devices with "GetAlarmChns") or its short form (36
// bytes), and the per-channel bits of the long form's masks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

constexpr size_t kAlarmLongBytes = 616;
constexpr size_t kAlarmShortBytes = 36;
// Channels the long form's masks cover: 32 in the first word, 256 in eight more.
constexpr uint32_t kAlarmMaskChannels = 288;

inline size_t AlarmRecordBytes(bool longForm) { return longForm ? kAlarmLongBytes : kAlarmShortBytes; }

// Bit `channel` of a long-form mask whose word of channels 0-31 is at
// `firstWord` and whose words of channels 32-287 start at `extWords`.
inline bool LongFormChannelBit(const WireView& record, size_t firstWord, size_t extWords, uint32_t channel) {
  if (channel < 32) return record.Bit(firstWord, channel);
  if (channel >= kAlarmMaskChannels) return false;
  return record.Bit(extWords + 4 * ((channel - 32) / 32), (channel - 32) % 32);
}
// The channel mask (words at 0 and 28) and the state bits (4 and 60).
inline bool AlarmMaskBit(const WireView& longRecord, uint32_t channel) {
  return LongFormChannelBit(longRecord, 0, 28, channel);
}
inline bool AlarmStateBit(const WireView& longRecord, uint32_t channel) {
  return LongFormChannelBit(longRecord, 4, 60, channel);
}

}  // namespace qvwrapper
