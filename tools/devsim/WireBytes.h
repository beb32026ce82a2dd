// Little-endian field access for wire records built byte by byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace devsim {

inline void PutLe16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void PutLe32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint16_t GetLe16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t GetLe32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian hosts only");

}  // namespace devsim
