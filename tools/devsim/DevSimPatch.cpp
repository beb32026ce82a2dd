/*
 * Turns a key and a value of text into a DevInfoPatch, and writes such patches into a byte record.
 * Parsing knows nothing of the record's size, so it only bounds the numbers; whether a patch fits
 * is decided when it is applied. A width of 0 marks a text patch, while 1, 2 or 4 marks a
 * little-endian number of that many bytes.
 */
#include "devsim/DevSimPatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sdk/base/ByteOrder.h"

namespace devsim {

bool ParseUnsigned(const std::string& text, uint64_t maxValue, uint64_t& out) {
  if (text.empty() || text[0] == '-') return false;
  // strtoull reports overflow only through errno and leaves it alone on success, so a stale error
  // would reject a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || !end || *end != '\0' || v > maxValue) return false;
  out = v;
  return true;
}

bool ParseRecordPatch(const std::string& key, const std::string& value, DevInfoPatch& out) {
  const size_t at = key.find('@');
  if (at == std::string::npos) return false;
  const std::string kind = key.substr(0, at);
  const std::string where = key.substr(at + 1);
  uint64_t offset = 0, v = 0;
  if (kind == "text") {
    const size_t slash = where.find('/');
    uint64_t bytes = 0;
    if (slash == std::string::npos || !ParseUnsigned(where.substr(0, slash), 4095, offset) ||
        !ParseUnsigned(where.substr(slash + 1), 4096, bytes) || bytes == 0)
      return false;
    out.offset = static_cast<uint32_t>(offset);
    out.width = 0;
    out.text = value;
    out.textBytes = static_cast<uint32_t>(bytes);
    return true;
  }
  const uint8_t width = kind == "u8" ? 1 : kind == "u16" ? 2 : kind == "u32" ? 4 : 0;
  if (width == 0 || !ParseUnsigned(where, 4095, offset)) return false;
  // The value must fit its width: u16 allows up to (1 << 16) - 1 = 65535.
  if (!ParseUnsigned(value, width == 4 ? 0xFFFFFFFFull : (1ull << (8 * width)) - 1, v)) return false;
  out.offset = static_cast<uint32_t>(offset);
  out.width = width;
  out.value = static_cast<uint32_t>(v);
  return true;
}

void ApplyRecordPatches(std::vector<uint8_t>& b, const std::vector<DevInfoPatch>& patches) {
  for (const DevInfoPatch& p : patches) {
    if (p.offset >= b.size()) continue;
    if (p.width == 0) {
      // The skip above keeps this subtraction from wrapping. In a 100-byte record, text@90/16 gets
      // a field of 10 bytes and at most 9 bytes of text.
      const uint32_t field = std::min<uint32_t>(p.textBytes, static_cast<uint32_t>(b.size()) - p.offset);
      std::memset(b.data() + p.offset, 0, field);
      // Keep a terminating NUL inside the field.
      std::memcpy(b.data() + p.offset, p.text.data(), std::min<size_t>(p.text.size(), field ? field - 1 : 0));
    } else if (p.offset + p.width <= b.size()) {
      if (p.width == 1) b[p.offset] = static_cast<uint8_t>(p.value);
      if (p.width == 2) PutLeU16(b.data() + p.offset, static_cast<uint16_t>(p.value));
      if (p.width == 4) PutLeU32(b.data() + p.offset, p.value);
    }
  }
}

}  // namespace devsim
