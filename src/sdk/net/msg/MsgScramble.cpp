/*
 * Both public functions run the same in-place loop; only the moment the carry is read differs,
 * since it must come from plain bytes.
 */
#include "sdk/net/msg/MsgScramble.h"

namespace qvnet {

namespace {

enum class Direction { Forward, Backward };

uint32_t Rotate(uint32_t value, unsigned places, unsigned bits, Direction dir) {
  const uint32_t mask = (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
  // A left rotation by bits - places undoes one by places: in a 24-bit group, 5 is undone by 19.
  // Either way the count stays between 1 and bits - 1, so neither shift reaches the group's width.
  if (dir == Direction::Backward) places = bits - places;
  return ((value << places) | (value >> (bits - places))) & mask;
}

void Transpose(uint8_t* span, size_t length, Direction dir) {
  if (!span || length < 2) return;
  uint8_t carry = span[0];
  size_t pos = 1;
  while (pos < length) {
    const size_t groupBytes = (length - pos) >= 3 ? 3 : (length - pos);
    const unsigned bits = static_cast<unsigned>(groupBytes * 8);
    uint32_t value = 0;
    for (size_t k = 0; k < groupBytes; ++k) value |= static_cast<uint32_t>(span[pos + k]) << (8 * k);
    // Carry 30 in a 24-bit group gives 1 + 30 % 23 = 8 places.
    const unsigned places = 1u + carry % (bits - 1u);
    if (dir == Direction::Forward) carry = span[pos + groupBytes - 1];
    value = Rotate(value, places, bits, dir);
    for (size_t k = 0; k < groupBytes; ++k) span[pos + k] = static_cast<uint8_t>(value >> (8 * k));
    if (dir == Direction::Backward) carry = span[pos + groupBytes - 1];
    pos += groupBytes;
  }
}

}  // namespace

void Scramble(uint8_t* span, size_t length) { Transpose(span, length, Direction::Forward); }

void Descramble(uint8_t* span, size_t length) { Transpose(span, length, Direction::Backward); }

}  // namespace qvnet
