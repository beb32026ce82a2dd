// A device's channel progress message (modes 4 and 5): records are read only
// inside the message, and clearing the channels they name never writes past
// the nine mask words.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sdk/net/upgrade/UpgradeRequest.h"

using namespace qvnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> body(data, data + size);
  std::vector<QVNetUpgradeChannelProgress*> records;
  const bool ok = SplitChannelProgress(body.data(), static_cast<uint32_t>(body.size()), records);
  if (!ok && !records.empty()) std::abort();
  uint32_t masks[kUpgradeChannelMaskWords];
  for (uint32_t& word : masks) word = 0xFFFFFFFFu;
  for (QVNetUpgradeChannelProgress* record : records) {
    const auto* p = reinterpret_cast<const uint8_t*>(record);
    if (p < body.data() || p + 9 > body.data() + body.size()) std::abort();
    if (record->finished != 0) ClearChannelBit(masks, record->channel);
  }
  return AnyChannelBit(masks) ? 0 : 0;
}
