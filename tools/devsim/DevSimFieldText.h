// Fixed-size text fields of the device's records: NUL-padded, and a text
// that fills its field has no NUL.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace devsim {

// The text of a field of `bytes`: up to its first NUL, never past its end.
inline std::string FieldText(const uint8_t* p, size_t bytes) {
  const void* nul = std::memchr(p, 0, bytes);
  return std::string(reinterpret_cast<const char*>(p), nul ? static_cast<const uint8_t*>(nul) - p : bytes);
}

// Writes `text` into a zeroed field of `bytes`, cut so that a NUL stays.
inline void PutFieldText(uint8_t* field, size_t bytes, const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), bytes - 1));
}

}  // namespace devsim
