/*
 * Computes the two SRP proofs as SHA-1 digests returned as big numbers. M1 covers H(N) xor H(g),
 * H(I), the salt, A, B and S; M2 covers A, that M1 and S, which ties the device's answer to the
 * client's proof. N and g are hashed in minimal form and the other numbers padded to the size of
 * N, so both sides must use the same widths. The caller owns the result, and null means a refused
 * input or a failed digest.
 */
#include "sdk/net/msg/SrpProof.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "sdk/net/msg/EvpCtxHandles.h"
#include "sdk/net/msg/SrpBigNum.h"

namespace qvnet {

namespace {

constexpr int kSha1Bytes = 20;

// Also refuses null, and guarantees that the number fits the padded width of N.
bool BelowN(const BIGNUM* x, const BIGNUM* N) { return x && !BN_is_negative(x) && BN_ucmp(x, N) < 0; }

// SHA-1 over a sequence of parts.
class Sha1 {
 public:
  Sha1() : m_ctx(EVP_MD_CTX_new()) { m_ok = m_ctx && EVP_DigestInit_ex(m_ctx.get(), EVP_sha1(), nullptr) == 1; }
  // m_ok latches the first failure, so callers add their parts unchecked and test only Final().
  void Add(const void* data, size_t length) { m_ok = m_ok && EVP_DigestUpdate(m_ctx.get(), data, length) == 1; }
  // PAD(x): x left-padded with zeros to padBytes.
  void AddPadded(const BIGNUM* x, int padBytes) {
    std::vector<unsigned char> bytes(static_cast<size_t>(padBytes));
    m_ok = m_ok && BN_bn2binpad(x, bytes.data(), padBytes) == padBytes;
    Add(bytes.data(), bytes.size());
    // The buffer may have held S.
    OPENSSL_cleanse(bytes.data(), bytes.size());
  }
  bool Final(unsigned char out[kSha1Bytes]) {
    unsigned int length = 0;
    return m_ok && EVP_DigestFinal_ex(m_ctx.get(), out, &length) == 1 && length == kSha1Bytes;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, DigestCtxDeleter> m_ctx;
  bool m_ok = false;
};

bool HashMinimal(const BIGNUM* x, unsigned char out[kSha1Bytes]) {
  std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(x)));
  BN_bn2bin(x, bytes.data());
  Sha1 h;
  h.Add(bytes.data(), bytes.size());
  return h.Final(out);
}

}  // namespace

BIGNUM* SRC_Calc_M1(const BIGNUM* N, const BIGNUM* g, string_piece I, const BIGNUM* s, const BIGNUM* A,
                    const BIGNUM* B, const BIGNUM* S) {
  if (!N || !g || !I.data || BN_is_zero(N)) return nullptr;
  if (!BelowN(s, N) || !BelowN(A, N) || !BelowN(B, N) || !BelowN(S, N)) return nullptr;
  const int padBytes = BN_num_bytes(N);

  unsigned char hashN[kSha1Bytes], hashG[kSha1Bytes], hashI[kSha1Bytes], digest[kSha1Bytes];
  if (!HashMinimal(N, hashN) || !HashMinimal(g, hashG)) return nullptr;
  Sha1 identity;
  identity.Add(I.data, I.size);
  if (!identity.Final(hashI)) return nullptr;
  for (int i = 0; i < kSha1Bytes; ++i) hashN[i] ^= hashG[i];

  Sha1 h;
  h.Add(hashN, sizeof hashN);
  h.Add(hashI, sizeof hashI);
  h.AddPadded(s, padBytes);
  h.AddPadded(A, padBytes);
  h.AddPadded(B, padBytes);
  h.AddPadded(S, padBytes);
  if (!h.Final(digest)) return nullptr;
  // Leading zero bytes of the digest are lost in the number, so its hex text can be shorter than
  // 40 digits.
  return BN_bin2bn(digest, sizeof digest, nullptr);
}

BIGNUM* SRC_Calc_M2(const BIGNUM* N, const BIGNUM* A, const BIGNUM* M1, const BIGNUM* S) {
  if (!N || BN_is_zero(N)) return nullptr;
  if (!BelowN(A, N) || !BelowN(M1, N) || !BelowN(S, N)) return nullptr;
  const int padBytes = BN_num_bytes(N);
  unsigned char digest[kSha1Bytes];
  Sha1 h;
  h.AddPadded(A, padBytes);
  // M1 is padded like the rest: with a 128-byte N its 20 digest bytes follow 108 zeros.
  h.AddPadded(M1, padBytes);
  h.AddPadded(S, padBytes);
  if (!h.Final(digest)) return nullptr;
  return BN_bin2bn(digest, sizeof digest, nullptr);
}

}  // namespace qvnet
