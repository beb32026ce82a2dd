// The checks of a firmware file the operator picked: whatever the bytes, the
// part table handed on lies inside the file, and the request built from it
// reads only the head and table. Each input is tried as it is and with its
// checksum made right, so that the part table is reached as well.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/upgrade/FirmwareFile.h"
#include "sdk/net/upgrade/UpgradeRequest.h"

using namespace qvnet;

namespace {

uint64_t Check(const uint8_t* data, size_t size) {
  std::vector<FirmwarePart> parts;
  if (ParseFirmwareFile(data, size, parts) != FirmwareCheck::Ok) {
    if (!parts.empty()) std::abort();
    return 0;
  }
  uint64_t sum = 1;
  for (const FirmwarePart& part : parts) {
    if (uint64_t(part.position) + part.length > size || part.number >= kFirmwareMaxParts) std::abort();
    for (uint32_t i = 0; i < part.length; i += 512) sum += data[part.position + i];
  }
  const std::vector<uint8_t> body = FirmwareRequestBody(1, data, static_cast<uint32_t>(parts.size()), "fuzz.bin");
  if (body.size() != kUpgradeFirmwareRequestFixedBytes + parts.size() * kFirmwarePartEntryBytes) std::abort();
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t sum = Check(data, size);
  if (size >= kFirmwareChecksumOffset + 4) {
    std::vector<uint8_t> fixed(data, data + size);
    PutLeU32(fixed.data() + kFirmwareChecksumOffset, FirmwareFileChecksum(fixed.data(), fixed.size()));
    sum += Check(fixed.data(), fixed.size());
  }
  return sum == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
