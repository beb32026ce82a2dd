// Bodies of the three upgrade requests and the reading of the device's
// channel progress messages (modes 4 and 5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/net/QVNet.h"
#include "sdk/net/upgrade/UpgradeMsg.h"

namespace qvnet {

// Modes 3 and 6: the session value, the file's head and part table as they
// are in the file (`file` holds at least 276 + 92 x partCount bytes), then
// the zero-padded name.
std::vector<uint8_t> FirmwareRequestBody(uint32_t sessionValue, const uint8_t* file, uint32_t partCount,
                                         const std::string& name);
// Modes 4 and 5: the session value, the file size, channel mask word 0, a
// zero word, the name, then mask words 1 to 8.
std::vector<uint8_t> CamerasRequestBody(uint32_t sessionValue, uint32_t fileSize,
                                        const uint32_t (&masks)[kUpgradeChannelMaskWords], const std::string& name);
// Mode 7: its own length, the session value, 32 zero bytes, the name, the
// file size and 28 zero bytes.
std::vector<uint8_t> RawStreamRequestBody(uint32_t sessionValue, uint32_t fileSize, const std::string& name);

// The records of one channel progress message: every record has the length
// of the first (its first u32), and there are length / that many of them.
// False when the first length cannot hold a record's head (9 bytes), which
// also covers 0; `records` then stays empty. The pointers point into `body`.
bool SplitChannelProgress(uint8_t* body, uint32_t length, std::vector<QVNetUpgradeChannelProgress*>& records);

// Clears the channel's bit in the nine mask words; false for a channel
// beyond the masks.
bool ClearChannelBit(uint32_t (&masks)[kUpgradeChannelMaskWords], uint32_t channel);
bool AnyChannelBit(const uint32_t (&masks)[kUpgradeChannelMaskWords]);

}  // namespace qvnet
