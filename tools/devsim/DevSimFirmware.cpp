/*
 * Checks firmware files and rebuilds them from separately received parts. ReadFirmwareTable turns
 * the part table into entries; FirmwareFileIsGood uses it, then tests part bounds and the
 * checksum. RebuildFirmwareFile takes such entries and does not look at the checksum itself.
 */
#include "devsim/DevSimFirmware.h"

#include <algorithm>
#include <cstring>

#include "sdk/base/ByteOrder.h"

namespace devsim {

// The running value is neither inverted on entry nor on return, so a call can continue from the
// result of another, as if both ranges were one.
uint32_t DeviceCrc32(uint32_t crc, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
  }
  return crc;
}

bool ReadFirmwareTable(const uint8_t* headAndTable, size_t size, std::vector<FirmwareEntry>& entries) {
  entries.clear();
  if (size < kFirmwareHeadBytes) return false;
  const uint32_t count = LeU32(headAndTable + 12);
  // The count is limited before it sizes the table, which therefore needs at most 276 + 32 * 92 =
  // 3220 bytes.
  if (count > kFirmwareMaxParts || kFirmwareHeadBytes + size_t(count) * kFirmwareEntryBytes > size) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = headAndTable + kFirmwareHeadBytes + size_t(i) * kFirmwareEntryBytes;
    entries.push_back({LeU32(e + 8), LeU32(e + 12), LeU32(e + 16)});
  }
  return true;
}

bool FirmwareFileIsGood(const std::vector<uint8_t>& file) {
  std::vector<FirmwareEntry> entries;
  if (!ReadFirmwareTable(file.data(), file.size(), entries)) return false;
  for (const FirmwareEntry& e : entries)
    if (uint64_t(e.position) + e.length > file.size()) return false;
  // The table check has ensured at least 276 bytes, so size() - 8 cannot wrap.
  const uint32_t crc = DeviceCrc32(DeviceCrc32(0, file.data(), 4), file.data() + 8, file.size() - 8);
  return crc == LeU32(file.data() + 4);
}

bool RebuildFirmwareFile(const uint8_t* headAndTable, size_t headAndTableBytes,
                         const std::vector<FirmwareEntry>& entries, uint32_t wantedParts,
                         const std::vector<uint8_t>& received, std::vector<uint8_t>& file) {
  file.clear();
  uint64_t end = headAndTableBytes;
  for (const FirmwareEntry& e : entries) {
    // The test for 32 must come first, since shifting a 32-bit value that far is undefined.
    if (e.number >= 32 || (wantedParts & (uint32_t(1) << e.number)) == 0) return false;
    end = std::max<uint64_t>(end, uint64_t(e.position) + e.length);
  }
  if (end > (uint64_t(1) << 30)) return false;
  file.assign(static_cast<size_t>(end), 0);
  std::vector<bool> known(file.size(), false);
  std::memcpy(file.data(), headAndTable, headAndTableBytes);
  std::fill(known.begin(), known.begin() + static_cast<long>(headAndTableBytes), true);
  size_t from = 0;
  for (const FirmwareEntry& e : entries) {
    if (from + e.length > received.size()) return false;
    std::memcpy(file.data() + e.position, received.data() + from, e.length);
    std::fill(known.begin() + e.position, known.begin() + e.position + e.length, true);
    from += e.length;
  }
  // Leftover input or a gap fails: with parts at 368-467 and from 500 on, bytes 468-499 stay
  // unknown. file is filled by then, so only a true result makes it usable.
  return from == received.size() && std::all_of(known.begin(), known.end(), [](bool k) { return k; });
}

}  // namespace devsim
