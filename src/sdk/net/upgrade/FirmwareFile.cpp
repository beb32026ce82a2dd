/*
 * Checks a firmware image held in memory and turns its part table into a list of byte ranges. Each
 * length is tested before the bytes behind it are read, and the checksum over the whole file comes
 * last. A refused file leaves the part list empty, so a caller cannot pick up half a table. The
 * name helper is separate and only cuts a path down to what the request's name field can hold.
 */
#include "sdk/net/upgrade/FirmwareFile.h"

#include "sdk/base/ByteOrder.h"
#include "sdk/net/upgrade/UpgradeChecksum.h"
#include "sdk/net/upgrade/UpgradeMsg.h"

namespace qvnet {

const char* FirmwareCheckName(FirmwareCheck check) {
  switch (check) {
    case FirmwareCheck::Ok: return "ok";
    case FirmwareCheck::ShortHead: return "file shorter than its head";
    case FirmwareCheck::TooManyParts: return "too many parts";
    case FirmwareCheck::TableOutsideFile: return "part table outside the file";
    case FirmwareCheck::PartOutsideFile: return "part outside the file";
    case FirmwareCheck::BadPartNumber: return "part number out of range";
    case FirmwareCheck::ChecksumMismatch: return "checksum mismatch";
  }
  return "unknown";
}

// The four bytes at 4 to 7 hold the result itself, so they are left out. The second call continues
// from the first one's value, which makes the two pieces count as one run.
uint32_t FirmwareFileChecksum(const uint8_t* file, size_t size) {
  const size_t skipEnd = kFirmwareChecksumOffset + 4;
  const uint32_t crc = UpgradeChecksum(0, file, kFirmwareChecksumOffset);
  return UpgradeChecksum(crc, file + skipEnd, size - skipEnd);
}

FirmwareCheck ParseFirmwareFile(const uint8_t* file, size_t size, std::vector<FirmwarePart>& parts) {
  parts.clear();
  if (file == nullptr || size < kFirmwareHeadBytes) return FirmwareCheck::ShortHead;
  const uint32_t count = LeU32(file + kFirmwarePartCountOffset);
  if (count > kFirmwareMaxParts) return FirmwareCheck::TooManyParts;
  // With the count capped at 32, the table ends at 276 + 32 x 92 = 3220 at the latest.
  const uint64_t tableEnd = kFirmwareHeadBytes + uint64_t(count) * kFirmwarePartEntryBytes;
  if (tableEnd > size) return FirmwareCheck::TableOutsideFile;
  parts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = file + kFirmwareHeadBytes + size_t(i) * kFirmwarePartEntryBytes;
    FirmwarePart part;
    part.position = LeU32(entry + kFirmwarePartPositionOffset);
    part.length = LeU32(entry + kFirmwarePartLengthOffset);
    part.number = LeU32(entry + kFirmwarePartNumberOffset);
    // Added in 64 bits: position 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    if (uint64_t(part.position) + part.length > size) {
      parts.clear();
      return FirmwareCheck::PartOutsideFile;
    }
    // OfferParts shifts a 32-bit one by this number, and a shift of 32 or more is undefined.
    if (part.number >= kFirmwareMaxParts) {
      parts.clear();
      return FirmwareCheck::BadPartNumber;
    }
    parts.push_back(part);
  }
  if (FirmwareFileChecksum(file, size) != LeU32(file + kFirmwareChecksumOffset)) {
    parts.clear();
    return FirmwareCheck::ChecksumMismatch;
  }
  return FirmwareCheck::Ok;
}

bool UpgradeBaseName(const std::string& path, std::string& name) {
  size_t cut = path.rfind('/');
  // Tried only when there is no '/', so "a/b\c" gives "b\c".
  if (cut == std::string::npos) cut = path.rfind('\\');
  name = cut == std::string::npos ? path : path.substr(cut + 1);
  return name.size() < kUpgradeNameFieldBytes;
}

}  // namespace qvnet
