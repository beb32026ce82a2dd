// What the upgrade session reads of a firmware file before it offers the
// file to a device (modes 3 and 6): the 276-byte head with the file's
// checksum (offset 4) and number of parts (offset 12), then 92 bytes per
// part whose position (offset 8), length (12) and number (16) say which
// bytes make up the part. The rest of the file is opaque.
//
// Everything here comes from a file the operator picked, so nothing is
// trusted: the head and the table must lie inside the file, every part must
// lie inside the file, and part numbers must fit the device's 32-bit mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvnet {

constexpr size_t kFirmwareHeadBytes = 276;
constexpr size_t kFirmwarePartEntryBytes = 92;
constexpr size_t kFirmwareChecksumOffset = 4;
constexpr size_t kFirmwarePartCountOffset = 12;
constexpr size_t kFirmwarePartPositionOffset = 8;
constexpr size_t kFirmwarePartLengthOffset = 12;
constexpr size_t kFirmwarePartNumberOffset = 16;
// Part numbers are bits of a 32-bit mask; a file never needs more parts.
constexpr uint32_t kFirmwareMaxParts = 32;

struct FirmwarePart {
  uint32_t position = 0;
  uint32_t length = 0;
  uint32_t number = 0;
};

enum class FirmwareCheck {
  Ok,
  ShortHead,         // the file is shorter than its head
  TooManyParts,      // more parts than part numbers
  TableOutsideFile,  // the part table runs past the end of the file
  PartOutsideFile,   // a part runs past the end of the file
  BadPartNumber,     // a part number beyond 31
  ChecksumMismatch,  // the stored checksum does not match the file
};

const char* FirmwareCheckName(FirmwareCheck check);

// Checks the head, the part table and the checksum of a whole firmware file
// held in memory; on Ok, `parts` holds the table in file order.
FirmwareCheck ParseFirmwareFile(const uint8_t* file, size_t size, std::vector<FirmwarePart>& parts);

// The checksum the file should carry at offset 4: over bytes 0-3 and 8 to
// the end. The file must be at least 8 bytes long.
uint32_t FirmwareFileChecksum(const uint8_t* file, size_t size);

// The file name sent to the device: the part of the path after the last '/'
// or, failing that, after the last '\\' (the whole path when it holds
// neither). False when the name does not fit its 256-byte field with its
// terminating zero.
bool UpgradeBaseName(const std::string& path, std::string& name);

}  // namespace qvnet
