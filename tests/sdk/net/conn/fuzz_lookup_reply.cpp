// The reply parsers of the address lookups on text from an untrusted server.
// Byte 0 picks the parser (ID server, DDNS directory, redirect).
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/net/conn/ConnAddress.h"

using namespace qvnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8193) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string host;
  uint16_t port = 0;
  bool ok = false;
  switch (data[0] % 3) {
    case 0: ok = ParseIdServerReply(text, host, port); break;
    case 1: ok = ParseDdnsReply(text, host, port); break;
    default: ok = ParseRedirectReply(text, host); break;
  }
  if (ok && !IsPlausibleHostText(host)) __builtin_trap();  // only checked hosts leave the parser
  return 0;
}
