// AES-128 (FIPS-197) on single 16-byte blocks: the block cipher of the
// stored-password format. The rounds are OpenSSL's (constant-time, with the
// processor's AES instructions where there are any).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class AES {
 public:
  // key: 16 bytes.
  explicit AES(const unsigned char* key);
  ~AES();
  AES(const AES&) = delete;
  AES& operator=(const AES&) = delete;

  // One block in place; returns it.
  unsigned char* Cipher(unsigned char* block) const;
  unsigned char* InvCipher(unsigned char* block) const;
  // Consecutive blocks in place for offsets 0, 16, 32, ... below length; a
  // length of 0 means the text length of data plus its terminating zero. The
  // buffer must reach the next multiple of 16 bytes.
  void* Cipher(void* data, int length) const;
  void* InvCipher(void* data, int length) const;

  const std::array<uint8_t, 16>& key() const { return m_key; }

 private:
  struct Contexts;
  std::array<uint8_t, 16> m_key{};
  std::unique_ptr<Contexts> m_ctx;
};
