// The value parsers of the configuration reader, shared by the sections
// that live in files of their own.
#pragma once

#include <cstdint>
#include <string>

#include "devsim/DevSimConfig.h"

namespace devsim {

// Decimal, or hexadecimal with 0x; no sign; at most maxValue.
bool ParseConfigUnsigned(const std::string& text, uint64_t maxValue, uint64_t& out);
// Decimal only, at most ten digits; no sign; at most maxValue.
bool ParseConfigDecimal(const std::string& text, uint64_t maxValue, uint64_t& out);
// "all", "none", or a list of numbers and ranges: "0,2,4-7".
bool ParseConfigMask(const std::string& text, ChannelMask& out);

}  // namespace devsim
