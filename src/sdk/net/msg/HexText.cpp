/*
 * Converts between bytes and hex text, checking the arguments before anything is written, so a
 * refused call leaves the output as it was.
 */
#include "sdk/net/msg/HexText.h"

#include <cstring>

#include "sdk/base/HexDigits.h"

namespace qvnet {

bool hex_to_string(const uint8_t* data, size_t length, char* buffer, size_t bufferLength) {
  if (!data || !buffer || length == 0 || bufferLength == 0) return false;
  // The first test keeps 2 * length from wrapping; the second leaves room for the NUL, so 20 bytes
  // need a buffer of at least 41.
  if (length > (static_cast<size_t>(-1) / 2) || 2 * length >= bufferLength) return false;
  const std::string text = QVHexText(data, length, HexLetters::kUpper);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

namespace {

uint8_t DigitValue(char c) {
  unsigned code = static_cast<unsigned char>(c);
  // Adding 9 puts a letter's value in the low four bits: 'A' is 65 and 74 mod 16 is 10; 'a' is 97
  // and 106 mod 16 is also 10.
  if (code > '9') code += 9;
  return static_cast<uint8_t>(code % 16);
}

}  // namespace

bool string_to_hex(const char* text, size_t length, uint8_t* buffer, size_t capacity) {
  if (!text || !buffer || length == 0 || (length & 1) != 0) return false;
  if (capacity < length / 2) return false;
  const size_t bytes = length / 2;
  std::memset(buffer, 0, bytes);
  for (size_t i = 0; i < bytes; ++i)
    buffer[i] = static_cast<uint8_t>((DigitValue(text[2 * i]) << 4) | DigitValue(text[2 * i + 1]));
  return true;
}

}  // namespace qvnet
