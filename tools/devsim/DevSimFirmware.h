// How the simulated device checks a firmware file: the 276-byte head with
// the file's checksum at offset 4 and the number of parts at offset 12, and
// per part a 92-byte entry with its position (8), length (12) and number
// (16). The checksum is the CRC-32 of IEEE 802.3 started at 0 without the
// final inversion, over the whole file except bytes 4-7; the device computes
// it bit by bit, apart from the client's table-driven code, so that a wrong
// table on either side shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devsim {

constexpr size_t kFirmwareHeadBytes = 276;
constexpr size_t kFirmwareEntryBytes = 92;
constexpr uint32_t kFirmwareMaxParts = 32;

struct FirmwareEntry {
  uint32_t position = 0;
  uint32_t length = 0;
  uint32_t number = 0;
};

uint32_t DeviceCrc32(uint32_t crc, const uint8_t* data, size_t length);

// The part table of a head followed by its entries; false when the count is
// above 32 or the entries are not all there.
bool ReadFirmwareTable(const uint8_t* headAndTable, size_t size, std::vector<FirmwareEntry>& entries);

// True when `file` is a whole firmware file whose parts lie inside it and
// whose stored checksum matches.
bool FirmwareFileIsGood(const std::vector<uint8_t>& file);

// Puts a file back together from its head and table and the parts received
// in table order (the wanted ones only); false unless every entry was
// wanted and the parts cover every byte after the table, so that the whole
// file is known.
bool RebuildFirmwareFile(const uint8_t* headAndTable, size_t headAndTableBytes,
                         const std::vector<FirmwareEntry>& entries, uint32_t wantedParts,
                         const std::vector<uint8_t>& received, std::vector<uint8_t>& file);

}  // namespace devsim
