// Raw writes into a record the simulator sends (the device information
// block, the all-status report, pushed notices), for fields that have no
// named setting: "u8@OFF", "u16@OFF", "u32@OFF" with a number, or
// "text@OFF/SIZE" with a NUL-padded text in a field of SIZE bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

// A number of a setting or command: decimal, 0x hex or 0 octal, at most
// maxValue; false for anything else (signs, trailing text, overflow).
bool ParseUnsigned(const std::string& text, uint64_t maxValue, uint64_t& out);

// False when the key or the value is not of that form (or out of range).
bool ParseRecordPatch(const std::string& key, const std::string& value, DevInfoPatch& out);
// Writes each patch that fits inside the record; one that does not is skipped.
void ApplyRecordPatches(std::vector<uint8_t>& record, const std::vector<DevInfoPatch>& patches);

}  // namespace devsim
