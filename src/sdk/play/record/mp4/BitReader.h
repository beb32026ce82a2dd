// Bit reader over an RBSP (emulation prevention bytes removed). Reads past
// the end give zeros; beyond `slackBytes` more they also set the overrun mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvmp4 {

// Removes every 03 of 00 00 03; the first `keep` bytes are copied as they are.
std::vector<uint8_t> nal_to_rbsp(const uint8_t* nal, size_t size, size_t keep);

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size, size_t slackBytes = 0)
      : m_data(data), m_bits(uint64_t(size) * 8), m_limit(uint64_t(size + slackBytes) * 8) {}

  uint32_t u(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | bit();
    return v;
  }
  uint64_t u64(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | bit();
    return v;
  }
  bool flag() { return bit() != 0; }
  void skip(uint64_t n) {
    m_pos += n;
    if (m_pos > m_limit) m_overrun = true;
  }
  // Exp-Golomb; more than 31 leading zeros is an error.
  uint32_t ue() {
    int zeros = 0;
    while (bit() == 0) {
      if (++zeros > 31 || m_overrun) {
        m_overrun = true;
        return 0;
      }
    }
    if (zeros == 0) return 0;
    return static_cast<uint32_t>(((uint64_t(1) << zeros) - 1) + u(zeros));
  }
  int32_t se() {
    const uint32_t v = ue();
    return (v & 1) ? static_cast<int32_t>((v + 1) / 2) : -static_cast<int32_t>(v / 2);
  }
  bool error() const { return m_overrun; }
  uint64_t left() const { return m_pos >= m_bits ? 0 : m_bits - m_pos; }

 private:
  uint32_t bit() {
    if (m_pos >= m_bits) {
      if (m_pos >= m_limit) m_overrun = true;
      ++m_pos;
      return 0;
    }
    const uint32_t b = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
    ++m_pos;
    return b;
  }

  const uint8_t* m_data;
  uint64_t m_bits;
  uint64_t m_limit;
  uint64_t m_pos = 0;
  bool m_overrun = false;
};

}  // namespace qvmp4
