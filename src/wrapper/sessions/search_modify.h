// LAN search and network modification of the maker's devices, without a
// device object: the search JSON becomes a broadcast or address-range
// search request of the network SDK, each found device becomes one JSON
// text for the caller, and a modify JSON becomes the 744-byte settings
// record the SDK sends. Addresses, texts and numbers reach that record only
// after they were checked; anything else leaves its bytes zero.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperTypes.h"

namespace qvwrapper {

// What a search JSON asks for: the customer code and, when both "start ip"
// and "stop ip" are given, the range to search address by address.
struct LanSearchRequest {
  uint8_t customerCode = 0;
  std::string startIp;
  std::string stopIp;
  bool IsRange() const { return !startIp.empty() && !stopIp.empty(); }
};
LanSearchRequest LanSearchRequestFromJson(const Json::Value& request);

// The JSON of one found device ("ip", "netmask", ..., "analogy channel
// number"); every text is read within its own field.
Json::Value FoundDeviceJson(const SearchDevRsp& found);

// Dotted IPv4 text: exactly four decimal parts of at most 255 separated by
// single dots (leading zeros allowed) into the four octets in address
// order. False, with the octets untouched, for any other text.
bool ParseDottedIpv4(const std::string& text, uint8_t (&octets)[4]);

// The settings record of a modify JSON.
QVNetNewDevInfo ModifyRecordFromJson(const Json::Value& request);

}  // namespace qvwrapper

// The network SDK's reply callback of every search: one call per device
// found, then one with null when the search has ended, after which the
// search context is freed.
class search_modify {
 public:
  // The caller's receiver of one search.
  struct SearchContext {
    qv_json_callback callback = nullptr;
    void* user = nullptr;
  };

  static void QVNetSearchDevCallbackFun(const SearchDevRsp* found, void* context);
};
