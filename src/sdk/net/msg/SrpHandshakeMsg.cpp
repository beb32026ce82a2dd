/*
 * Builds and parses the bodies of the login handshake messages. The builders write the total size
 * first and append each text with its length through AppendText(). The parsers step over the
 * unread fields and take each text through TakeText(), which fails if no NUL lies in the given
 * range.
 */
#include "sdk/net/msg/SrpHandshakeMsg.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"

namespace qvnet {

namespace {

void AppendText(std::vector<uint8_t>& out, const std::string& text) {
  AppendLeU32(out, static_cast<uint32_t>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// A NUL-terminated text that must end within [p, p + length).
bool TakeText(const uint8_t* p, size_t length, std::string& out) {
  const void* nul = std::memchr(p, 0, length);
  if (!nul) return false;
  out.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
  return true;
}

}  // namespace

std::vector<uint8_t> BuildClientHello(const std::string& A, const std::string& I) {
  std::vector<uint8_t> body;
  AppendLeU32(body, static_cast<uint32_t>(A.size() + I.size() + 14));
  AppendText(body, A);
  AppendText(body, I);
  return body;
}

std::vector<uint8_t> BuildClientProof(const std::string& M1) {
  std::vector<uint8_t> body;
  AppendLeU32(body, static_cast<uint32_t>(M1.size() + 9));
  AppendText(body, M1);
  return body;
}

bool ParseDeviceHello(const uint8_t* body, size_t length, std::string& B, std::string& salt) {
  if (!body || length < 8) return false;
  const uint32_t bLength = LeU32(body + 4);
  size_t pos = 8;
  // Comparing bLength with the bytes left, not pos + bLength with length, cannot wrap around.
  if (bLength == 0 || bLength > length - pos || !TakeText(body + pos, bLength, B)) return false;
  pos += bLength;
  if (length - pos < 4) return false;
  pos += 4;
  return pos < length && TakeText(body + pos, length - pos, salt);
}

bool ParseDeviceProof(const uint8_t* body, size_t length, std::string& M2) {
  if (!body || length <= 8) return false;
  return TakeText(body + 8, length - 8, M2);
}

}  // namespace qvnet
