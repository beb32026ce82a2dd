/*
 * Copies a NAL unit while counting consecutive zero bytes, also across the kept prefix, and drops
 * a 03 that follows two or more.
 */
#include "sdk/play/record/mp4/BitReader.h"

namespace qvmp4 {

std::vector<uint8_t> nal_to_rbsp(const uint8_t* nal, size_t size, size_t keep) {
  std::vector<uint8_t> out;
  out.reserve(size);
  size_t zeros = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = nal[i];
    if (i >= keep && zeros >= 2 && b == 0x03) {
      zeros = 0;
      continue;
    }
    zeros = b == 0 ? zeros + 1 : 0;
    out.push_back(b);
  }
  return out;
}

}  // namespace qvmp4
