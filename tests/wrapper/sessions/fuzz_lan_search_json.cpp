// What a LAN search and a network modification read from outside: the
// reply of any host on the network, read into the JSON of a found device,
// and a modify JSON read into the settings record.
//
// Input: a selector byte (0 a search reply, 1 a modify JSON), then the
// reply bytes (at most 448, the rest zero) or the text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/sessions/search_modify.h"

using namespace qvwrapper;

namespace {

size_t gSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0) {
    SearchDevRsp reply{};
    std::memcpy(&reply, data + 1, std::min(size - 1, sizeof reply));
    gSink += WriteJsonText(FoundDeviceJson(reply)).size();
  } else {
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Json::Value request;
    if (!ParseJsonText(text.c_str(), request)) return 0;
    const QVNetNewDevInfo record = ModifyRecordFromJson(request);
    gSink += record.mediaPort + record.netMode;
  }
  return 0;
}
