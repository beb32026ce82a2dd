// Big-endian byte building and reading for MP4 boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/base/ByteOrder.h"

namespace qvmp4 {

// Appends values to a growing byte vector, most significant byte first. The wider writers split
// their value and call the narrower ones, so byte order is settled in U16 and U24.
class BeWriter {
 public:
  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v >> 8));
    U8(uint8_t(v));
  }
  // The top 8 bits of v are dropped: 0x00123456 becomes 12 34 56.
  void U24(uint32_t v) {
    U8(uint8_t(v >> 16));
    U16(uint16_t(v));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v >> 16));
    U16(uint16_t(v));
  }
  void U64(uint64_t v) {
    U32(uint32_t(v >> 32));
    U32(uint32_t(v));
  }
  // The tag must have at least four readable bytes; no terminator is written.
  void FourCC(const char* tag) { Bytes(tag, 4); }
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
  }
  void Zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
  // A box header whose size is patched later by update_size.
  void BoxHeader(const char* type) {
    U32(0);
    FourCC(type);
  }
  void Reserve(size_t n) { m_bytes.reserve(n); }
  size_t Size() const { return m_bytes.size(); }
  std::vector<uint8_t>& Data() { return m_bytes; }
  // Moves the buffer out, so take the result last.
  std::vector<uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<uint8_t> m_bytes;
};

using ::BeU16;
using ::BeU32;
using ::BeU64;
using ::PutBeU32;
using ::PutBeU64;

}  // namespace qvmp4
