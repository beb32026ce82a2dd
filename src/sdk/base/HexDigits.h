// Bytes as text: two hex digits per byte, in the letter case a format asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class HexLetters { kUpper, kLower };

inline std::string QVHexText(const uint8_t* data, size_t length, HexLetters letters) {
  const char* digits = letters == HexLetters::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out(2 * length, '0');
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 15];
  }
  return out;
}
