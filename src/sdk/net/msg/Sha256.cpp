/*
 * Computes SHA-256 over input that may arrive in pieces. update() compresses whole 64-byte blocks
 * straight from the caller's data and keeps the remainder in m_block; final() pads that remainder,
 * compresses it and writes the digest. Both go through transform(), which folds each block into
 * the running state m_h. Between calls m_blockLength stays below 64, and final() relies on this.
 * The constructor runs init(), and final() runs it again so that the object can take a new
 * message.
 */
#include "sdk/net/msg/Sha256.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/HexDigits.h"

namespace qvnet {

namespace {

const uint32_t sha256_k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since n = 0 would shift left by 32, which is undefined for a 32-bit
// value.
inline uint32_t Rotr(uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

void SHA256::init() {
  static const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::memcpy(m_h, kInitial, sizeof m_h);
  m_blockLength = 0;
  m_totalLength = 0;
}

void SHA256::transform(const uint8_t* blocks, size_t blockCount) {
  uint32_t w[64];
  for (size_t b = 0; b < blockCount; ++b) {
    const uint8_t* block = blocks + b * kBlockBytes;
    for (int j = 0; j < 16; ++j) w[j] = BeU32(block + 4 * j);
    for (int j = 16; j < 64; ++j) {
      uint32_t s0 = Rotr(w[j - 15], 7) ^ Rotr(w[j - 15], 18) ^ (w[j - 15] >> 3);
      uint32_t s1 = Rotr(w[j - 2], 17) ^ Rotr(w[j - 2], 19) ^ (w[j - 2] >> 10);
      w[j] = w[j - 16] + s0 + w[j - 7] + s1;
    }
    // The second working variable is bb because b counts the blocks.
    uint32_t a = m_h[0], bb = m_h[1], c = m_h[2], d = m_h[3];
    uint32_t e = m_h[4], f = m_h[5], g = m_h[6], h = m_h[7];
    for (int j = 0; j < 64; ++j) {
      uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + sha256_k[j] + w[j];
      uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = bb;
      bb = a;
      a = t1 + t2;
    }
    m_h[0] += a;
    m_h[1] += bb;
    m_h[2] += c;
    m_h[3] += d;
    m_h[4] += e;
    m_h[5] += f;
    m_h[6] += g;
    m_h[7] += h;
  }
}

void SHA256::update(const uint8_t* data, size_t length) {
  // Also keeps a null pointer from an empty view away from memcpy.
  if (length == 0) return;
  m_totalLength += length;
  // With 10 bytes buffered and 100 arriving, 54 complete the block and the other 46 become the new
  // remainder.
  if (m_blockLength > 0) {
    size_t take = kBlockBytes - m_blockLength;
    if (take > length) take = length;
    std::memcpy(m_block + m_blockLength, data, take);
    m_blockLength += take;
    data += take;
    length -= take;
    // The input is used up here; going on would copy an empty tail and set m_blockLength to 0,
    // losing the buffered bytes.
    if (m_blockLength < kBlockBytes) return;
    transform(m_block, 1);
    m_blockLength = 0;
  }
  size_t whole = length / kBlockBytes;
  transform(data, whole);
  data += whole * kBlockBytes;
  length -= whole * kBlockBytes;
  std::memcpy(m_block, data, length);
  m_blockLength = length;
}

void SHA256::final(uint8_t digest[kDigestBytes]) {
  const uint64_t bitLength = m_totalLength * 8;
  // Padding: 0x80, zeros, then the 64-bit big-endian bit length; one or two blocks.
  const size_t blocks = (m_blockLength + 9 > kBlockBytes) ? 2 : 1;
  // The 9 bytes are the 0x80 marker and the length field: 55 buffered bytes fill one block
  // exactly, while 56 need 65 and so a second block, for which m_block has room.
  std::memset(m_block + m_blockLength, 0, blocks * kBlockBytes - m_blockLength);
  m_block[m_blockLength] = 0x80;
  uint8_t* lengthField = m_block + blocks * kBlockBytes - 8;
  PutBeU32(lengthField, static_cast<uint32_t>(bitLength >> 32));
  PutBeU32(lengthField + 4, static_cast<uint32_t>(bitLength));
  transform(m_block, blocks);
  for (int j = 0; j < 8; ++j) PutBeU32(digest + 4 * j, m_h[j]);
  init();
}

std::string sha256(std::string_view text) {
  SHA256 ctx;
  ctx.update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  uint8_t digest[SHA256::kDigestBytes];
  ctx.final(digest);
  return QVHexText(digest, SHA256::kDigestBytes, HexLetters::kLower);
}

}  // namespace qvnet
