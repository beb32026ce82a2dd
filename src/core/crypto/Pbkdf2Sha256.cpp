#include "core/crypto/Pbkdf2Sha256.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The SHA-256 context API is deprecated in OpenSSL 3, but it is the one that
// lets a hash state be copied cheaply, which is what makes the rounds fast.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr size_t kBlockBytes = 64;
constexpr size_t kDigestBytes = SHA256_DIGEST_LENGTH;

// The HMAC-SHA256 of one key: its inner and outer states after the pads.
struct HmacStates {
  SHA256_CTX inner;
  SHA256_CTX outer;

  HmacStates(const unsigned char* key, size_t keyBytes) {
    unsigned char block[kBlockBytes] = {};
    if (keyBytes > kBlockBytes) {
      SHA256(key, keyBytes, block);
    } else if (keyBytes > 0) {
      std::memcpy(block, key, keyBytes);
    }
    unsigned char pad[kBlockBytes];
    for (size_t i = 0; i < kBlockBytes; ++i) pad[i] = block[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, kBlockBytes);
    for (size_t i = 0; i < kBlockBytes; ++i) pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, kBlockBytes);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
  }
  ~HmacStates() {
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
  }

  // HMAC of the concatenation of two parts, in `scratch` (the caller
  // clears it once at the end, not in every round).
  struct Scratch {
    SHA256_CTX ctx;
    unsigned char innerDigest[kDigestBytes];
    ~Scratch() { OPENSSL_cleanse(this, sizeof *this); }
  };
  void mac(const unsigned char* a, size_t aBytes, const unsigned char* b, size_t bBytes, Scratch& scratch,
           unsigned char out[kDigestBytes]) const {
    scratch.ctx = inner;
    SHA256_Update(&scratch.ctx, a, aBytes);
    SHA256_Update(&scratch.ctx, b, bBytes);
    SHA256_Final(scratch.innerDigest, &scratch.ctx);
    scratch.ctx = outer;
    SHA256_Update(&scratch.ctx, scratch.innerDigest, kDigestBytes);
    SHA256_Final(out, &scratch.ctx);
  }
};

}  // namespace

bool pbkdf2Sha256(const void* password, size_t passwordBytes, const void* salt, size_t saltBytes, int iterations,
                  unsigned char* out, size_t outBytes) {
  if (out == nullptr || outBytes == 0 || iterations < 1) return false;
  const HmacStates hmac(static_cast<const unsigned char*>(password), passwordBytes);
  const auto* saltBytesPtr = static_cast<const unsigned char*>(salt);
  HmacStates::Scratch scratch;
  unsigned char u[kDigestBytes];
  unsigned char block[kDigestBytes];
  for (uint32_t index = 1; outBytes > 0; ++index) {
    // U1 = HMAC(salt || INT(index)), Uk = HMAC(Uk-1); the block is their XOR.
    const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
                                      static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
    hmac.mac(saltBytesPtr, saltBytes, counter, sizeof counter, scratch, u);
    std::memcpy(block, u, kDigestBytes);
    for (int round = 1; round < iterations; ++round) {
      hmac.mac(u, kDigestBytes, nullptr, 0, scratch, u);
      for (size_t i = 0; i < kDigestBytes; ++i) block[i] ^= u[i];
    }
    const size_t take = std::min(outBytes, kDigestBytes);
    std::memcpy(out, block, take);
    out += take;
    outBytes -= take;
  }
  OPENSSL_cleanse(u, sizeof u);
  OPENSSL_cleanse(block, sizeof block);
  return true;
}

#pragma GCC diagnostic pop
