/*
 * Folds bytes into a CRC through a table built at compile time; the result of one call can start
 * the next, so data may come in pieces.
 */
#include "sdk/net/upgrade/UpgradeChecksum.h"

#include <array>

namespace qvnet {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

// Entry i is what eight single-bit steps make of the byte value i.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? kPolynomial ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t UpgradeChecksum(uint32_t crc, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) crc = kTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return crc;
}

}  // namespace qvnet
