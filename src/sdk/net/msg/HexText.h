// Hex conversions of the login handshake.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvnet {

// Writes 2 * length upper-case hex digits and a NUL. Refuses (false, nothing
// written) when an argument is null or zero or 2 * length >= bufferLength.
bool hex_to_string(const uint8_t* data, size_t length, char* buffer, size_t bufferLength);

// Parses pairs of hex digits into length / 2 bytes after zeroing them. Does
// nothing (false) when length is 0 or odd, when capacity * 2 < length, or an
// argument is null. A digit's value is (code + 9 if above '9') mod 16, so
// both letter cases parse; other characters are not checked.
bool string_to_hex(const char* text, size_t length, uint8_t* buffer, size_t capacity);

}  // namespace qvnet
