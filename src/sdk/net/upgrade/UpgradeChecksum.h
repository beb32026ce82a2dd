// The checksum of firmware files and of the data sent during an upgrade: the
// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320) started at 0 and
// without the final inversion, folded in one byte at a time. The check value
// of "123456789" is 0x2DFD2D88.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvnet {

// Folds `length` bytes into `crc` (0 to start).
uint32_t UpgradeChecksum(uint32_t crc, const uint8_t* data, size_t length);

}  // namespace qvnet
