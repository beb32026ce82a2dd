/*
 * Lays out the upgrade request bodies as little-endian fields at fixed offsets. The buffers start
 * zero-filled, so gaps and padding go out as zeros. For the replies, it cuts a channel progress
 * message into records in place, without copying. The mask helpers then let a caller strike off
 * finished channels until none is left.
 */
#include "sdk/net/upgrade/UpgradeRequest.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/upgrade/FirmwareFile.h"

namespace qvnet {

namespace {

constexpr uint32_t kChannelRecordHeadBytes = 9;  // length, channel, finished flag

// Copies at most 255 bytes, so the field keeps a terminating zero even for a name that is too
// long.
void PutName(uint8_t* field, const std::string& name) {
  std::memset(field, 0, kUpgradeNameFieldBytes);
  std::memcpy(field, name.data(), name.size() < kUpgradeNameFieldBytes ? name.size() : kUpgradeNameFieldBytes - 1);
}

}  // namespace

std::vector<uint8_t> FirmwareRequestBody(uint32_t sessionValue, const uint8_t* file, uint32_t partCount,
                                         const std::string& name) {
  // The copy below reads this many bytes of the file, so partCount must already have been checked
  // against its size. Two parts give 276 + 184 = 460 bytes here and a body of 4 + 460 + 256 = 720.
  const size_t headAndTable = kFirmwareHeadBytes + size_t(partCount) * kFirmwarePartEntryBytes;
  std::vector<uint8_t> body(4 + headAndTable + kUpgradeNameFieldBytes, 0);
  PutLeU32(body.data(), sessionValue);
  std::memcpy(body.data() + 4, file, headAndTable);
  PutName(body.data() + 4 + headAndTable, name);
  return body;
}

std::vector<uint8_t> CamerasRequestBody(uint32_t sessionValue, uint32_t fileSize,
                                        const uint32_t (&masks)[kUpgradeChannelMaskWords], const std::string& name) {
  // The name fills bytes 16 to 271 and mask words 1 to 8 fill 272 to 303, which makes up the 304
  // bytes.
  std::vector<uint8_t> body(kUpgradeCamerasRequestBytes, 0);
  PutLeU32(body.data(), sessionValue);
  PutLeU32(body.data() + 4, fileSize);
  PutLeU32(body.data() + 8, masks[0]);
  PutName(body.data() + 16, name);
  for (uint32_t k = 1; k < kUpgradeChannelMaskWords; ++k)
    PutLeU32(body.data() + 16 + kUpgradeNameFieldBytes + 4 * (k - 1), masks[k]);
  return body;
}

std::vector<uint8_t> RawStreamRequestBody(uint32_t sessionValue, uint32_t fileSize, const std::string& name) {
  std::vector<uint8_t> body(kUpgradeRawStreamRequestBytes, 0);
  PutLeU32(body.data(), kUpgradeRawStreamRequestBytes);
  PutLeU32(body.data() + 4, sessionValue);
  PutName(body.data() + 40, name);
  PutLeU32(body.data() + 40 + kUpgradeNameFieldBytes, fileSize);
  return body;
}

bool SplitChannelProgress(uint8_t* body, uint32_t length, std::vector<QVNetUpgradeChannelProgress*>& records) {
  records.clear();
  if (body == nullptr || length < 4) return false;
  const uint32_t recordBytes = LeU32(body);
  if (recordBytes < kChannelRecordHeadBytes) return false;
  // Only whole records are taken: 50 bytes with a record length of 20 give records at 0 and 20,
  // and the last 10 bytes are dropped. The 64-bit offset keeps the sum from wrapping when the
  // device sends a huge length.
  for (uint64_t offset = 0; offset + recordBytes <= length; offset += recordBytes)
    records.push_back(reinterpret_cast<QVNetUpgradeChannelProgress*>(body + offset));
  return true;
}

// Channel 40 is bit 8 of word 1; the nine words cover channels 0 to 287.
bool ClearChannelBit(uint32_t (&masks)[kUpgradeChannelMaskWords], uint32_t channel) {
  if (channel / 32 >= kUpgradeChannelMaskWords) return false;
  masks[channel / 32] &= ~(uint32_t(1) << (channel % 32));
  return true;
}

bool AnyChannelBit(const uint32_t (&masks)[kUpgradeChannelMaskWords]) {
  for (uint32_t word : masks)
    if (word != 0) return true;
  return false;
}

}  // namespace qvnet
