/*
 * Converts between handshake texts and length-framed bodies, where ReadField moves one position
 * through the body and a parser accepts it only if the last field ends exactly at the stated size.
 */
#include "devsim/srp/DevSrpMessages.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// u32 n, then n bytes: a text of n-1 characters and its NUL.
bool ReadField(const uint8_t* body, size_t length, size_t& pos, std::string& out) {
  // The caller keeps pos at or below length, so the unsigned subtraction cannot wrap.
  if (length - pos < 4) return false;
  const uint32_t n = LeU32(body + pos);
  pos += 4;
  if (n == 0 || n > length - pos || body[pos + n - 1] != 0) return false;
  // An inner NUL is refused, so the text reads the same by its length or up to its NUL.
  if (std::memchr(body + pos, 0, n - 1) != nullptr) return false;
  out.assign(reinterpret_cast<const char*>(body + pos), n - 1);
  pos += n;
  return true;
}

void WriteField(std::vector<uint8_t>& out, const std::string& text) {
  AppendLeU32(out, static_cast<uint32_t>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

void FinishSize(std::vector<uint8_t>& out) {
  // The size counts its own four bytes: a 40-character proof gives 4 + 4 + 41 = 49.
  const uint32_t n = static_cast<uint32_t>(out.size());
  std::memcpy(out.data(), &n, 4);
}

}  // namespace

bool ParseClientHello(const uint8_t* body, size_t length, std::string& A, std::string& identity) {
  if (!body || length < 4 || LeU32(body) != length) return false;
  size_t pos = 4;
  return ReadField(body, length, pos, A) && ReadField(body, length, pos, identity) && pos == length;
}

bool ParseClientProof(const uint8_t* body, size_t length, std::string& M1) {
  if (!body || length < 4 || LeU32(body) != length) return false;
  size_t pos = 4;
  return ReadField(body, length, pos, M1) && pos == length;
}

std::vector<uint8_t> BuildDeviceHello(const std::string& B, const std::string& salt) {
  std::vector<uint8_t> out(4, 0);
  WriteField(out, B);
  WriteField(out, salt);
  FinishSize(out);
  return out;
}

std::vector<uint8_t> BuildDeviceProof(const std::string& M2) {
  std::vector<uint8_t> out(4, 0);
  WriteField(out, M2);
  FinishSize(out);
  return out;
}

}  // namespace devsim
