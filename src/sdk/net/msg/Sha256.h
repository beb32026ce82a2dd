// SHA-256 (FIPS 180-4), used for the hashed credentials of a login body and
// for the SRP identity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvnet {

class SHA256 {
 public:
  static constexpr size_t kDigestBytes = 32;
  static constexpr size_t kBlockBytes = 64;

  SHA256() { init(); }
  void init();
  void update(const uint8_t* data, size_t length);
  void final(uint8_t digest[kDigestBytes]);

 private:
  void transform(const uint8_t* blocks, size_t blockCount);

  uint32_t m_h[8];
  uint8_t m_block[2 * kBlockBytes];
  size_t m_blockLength = 0;
  uint64_t m_totalLength = 0;
};

// The digest of a text as 64 lower-case hex digits.
std::string sha256(std::string_view text);

}  // namespace qvnet
