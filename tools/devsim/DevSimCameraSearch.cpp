/*
 * Packs each found camera into a zero-filled fixed-size record, with fields at set byte offsets,
 * and joins the records in input order; no cameras give an empty body.
 */
#include "devsim/DevSimCameraSearch.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// Longer text is cut at width and then has no terminating zero; shorter text is followed by the
// record's zero fill.
void PutText(uint8_t* at, const std::string& text, size_t width) {
  std::memcpy(at, text.data(), text.size() < width ? text.size() : width);
}

// Text that is not a dotted IPv4 address leaves the four bytes zero.
void PutAddress(uint8_t* at, const std::string& dotted) {
  in_addr a{};
  if (inet_pton(AF_INET, dotted.c_str(), &a) == 1) std::memcpy(at, &a.s_addr, 4);  // network order: a.b.c.d
}

}  // namespace

std::vector<uint8_t> BuildCameraSearchReply(const std::vector<FoundCamera>& cameras) {
  std::vector<uint8_t> body;
  for (const FoundCamera& c : cameras) {
    std::vector<uint8_t> r(kFoundCameraBytes, 0);
    PutLeU32(r.data(), kFoundCameraBytes);
    PutAddress(r.data() + 4, c.ip);
    PutAddress(r.data() + 8, "255.255.255.0");
    PutLeU32(r.data() + 24, c.port);
    PutLeU32(r.data() + 28, c.webPort);
    PutText(r.data() + 32, c.kind, 8);
    PutText(r.data() + 40, c.user, 36);
    PutText(r.data() + 76, c.password, 36);
    r[149] = 1;  // one channel
    PutText(r.data() + 152, c.mac, 36);
    PutText(r.data() + 272, "SIM-" + c.kind, 24);
    PutText(r.data() + 296, "DevSim", 40);
    body.insert(body.end(), r.begin(), r.end());
  }
  return body;
}

}  // namespace devsim
