// The device information block that a login reply carries: type codes,
// names, counts, the logged-in account's rights and the connection's session
// value, at the offsets the client reads. Little-endian, 1232 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

constexpr uint32_t kDevInfoBytes = 1232;
constexpr uint16_t kDevInfoMarker = 0x5156;   // u16 at offset 6

// Offsets the simulator itself relies on.
constexpr uint32_t kDevInfoHighType = 4;
constexpr uint32_t kDevInfoSessionValue = 160;
constexpr uint32_t kDevInfoChannelNum = 166;
constexpr uint32_t kDevInfoChnInfoSize = 182;
constexpr uint32_t kDevInfoAlarmChnsFlags = 247;
constexpr uint32_t kDevInfoControlBitArray = 552;  // "ControlBitArray", eight u32 words
constexpr uint32_t kControlBitPicturePlayback = 11;  // of word 0

std::vector<uint8_t> BuildDevInfoBlock(const DevSimConfig& cfg, const UserConfig& user, uint32_t sessionValue);

}  // namespace devsim
