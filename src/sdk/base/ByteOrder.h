// Explicit little- and big-endian reads and writes of fields in records that
// cross a wire or a file, at any alignment and whatever the host's order.
#pragma once

#include <cstdint>
#include <vector>

// Needs two readable bytes at p. The bytes 0x34, 0x12 give 0x1234.
inline uint16_t LeU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// The upper half is widened before the shift; as a uint16_t it would be promoted to a signed int,
// which 0xFFFF shifted by 16 overflows.
inline uint32_t LeU32(const uint8_t* p) { return uint32_t(LeU16(p)) | (uint32_t(LeU16(p + 2)) << 16); }
inline uint64_t LeU64(const uint8_t* p) { return uint64_t(LeU32(p)) | (uint64_t(LeU32(p + 4)) << 32); }

// The casts keep the low eight bits of each shifted value.
inline void PutLeU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutLeU32(uint8_t* p, uint32_t v) {
  PutLeU16(p, uint16_t(v));
  PutLeU16(p + 2, uint16_t(v >> 16));
}
inline void PutLeU64(uint8_t* p, uint64_t v) {
  PutLeU32(p, uint32_t(v));
  PutLeU32(p + 4, uint32_t(v >> 32));
}
// Grows the vector by four bytes: 1 is appended as 01 00 00 00.
inline void AppendLeU32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[4];
  PutLeU32(bytes, v);
  out.insert(out.end(), bytes, bytes + 4);
}

inline uint16_t BeU16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
// The first two bytes are the upper half: 00 00 01 02 gives 258.
inline uint32_t BeU32(const uint8_t* p) { return (uint32_t(BeU16(p)) << 16) | BeU16(p + 2); }
inline uint64_t BeU64(const uint8_t* p) { return (uint64_t(BeU32(p)) << 32) | BeU32(p + 4); }

inline void PutBeU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void PutBeU32(uint8_t* p, uint32_t v) {
  PutBeU16(p, uint16_t(v >> 16));
  PutBeU16(p + 2, uint16_t(v));
}
// Writes eight bytes, upper half first, the reverse of PutLeU64.
inline void PutBeU64(uint8_t* p, uint64_t v) {
  PutBeU32(p, uint32_t(v >> 32));
  PutBeU32(p + 4, uint32_t(v));
}
