/*
 * Computes the device's side of one SRP-6 handshake with OpenSSL big numbers. Begin draws the
 * random salt and private value and passes them to BeginWith, which derives both proofs and the
 * shared secret at once and keeps them as members. The caller then sends B and the salt, checks
 * the client's proof with VerifyClientProof, and takes the server proof and envelope key from the
 * same object. Each new handshake wipes the results of the one before.
 */
#include "devsim/srp/DevSrpServer.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace devsim {
namespace {

// The 1024-bit group of RFC 5054 appendix A.
constexpr char kGroupN[] =
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF7496EA81D3383B4813D692C6E0"
    "E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3";
constexpr unsigned kGroupG = 2;
// The 1024-bit modulus in bytes; PAD in the formulas below means left-padding to this width.
constexpr int kPadBytes = 128;

// Owns one big number and wipes it when freed, since several of them hold secrets. Copying is
// deleted because two owners would free the same number.
struct Bn {
  BIGNUM* p = BN_new();
  Bn() = default;
  Bn(const Bn&) = delete;
  Bn& operator=(const Bn&) = delete;
  ~Bn() { BN_clear_free(p); }
};

struct Ctx {
  BN_CTX* p = BN_CTX_new();
  ~Ctx() { BN_CTX_free(p); }
};

struct MdCtx {
  EVP_MD_CTX* p = EVP_MD_CTX_new();
  ~MdCtx() { EVP_MD_CTX_free(p); }
};

// SHA-1 of a concatenation of byte strings.
class Hash {
 public:
  // A failure at any step sticks in m_ok, so calls can be chained and only the result of Done
  // needs a test.
  Hash() { m_ok = m_ctx.p && EVP_DigestInit_ex(m_ctx.p, EVP_sha1(), nullptr) == 1; }
  Hash& Add(const void* data, size_t length) {
    m_ok = m_ok && EVP_DigestUpdate(m_ctx.p, data, length) == 1;
    return *this;
  }
  Hash& Add(const std::vector<uint8_t>& bytes) { return Add(bytes.data(), bytes.size()); }
  // Gives the 20 digest bytes, or an empty vector if any step failed. It finalizes the context, so
  // each Hash serves for one digest.
  std::vector<uint8_t> Done() {
    std::vector<uint8_t> out(20);
    unsigned int length = 0;
    m_ok = m_ok && EVP_DigestFinal_ex(m_ctx.p, out.data(), &length) == 1 && length == 20;
    if (!m_ok) out.clear();
    return out;
  }

 private:
  MdCtx m_ctx;
  bool m_ok = false;
};

// Big-endian with zeros in front; empty when the number needs more than 128 bytes.
std::vector<uint8_t> Padded(const BIGNUM* x) {
  std::vector<uint8_t> out(kPadBytes);
  if (BN_bn2binpad(x, out.data(), kPadBytes) != kPadBytes) out.clear();
  return out;
}

// Big-endian without leading zero bytes, so the number 0 gives an empty vector.
std::vector<uint8_t> Minimal(const BIGNUM* x) {
  std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(x)));
  BN_bn2bin(x, out.data());
  return out;
}

std::string Hex(const BIGNUM* x) {
  char* text = BN_bn2hex(x);
  std::string out = text ? text : "";
  OPENSSL_free(text);
  return out;
}

// Writes bytes as BN_bn2hex would write the same number, so digests and big numbers share one text
// form: 00 0A becomes "0A", and only zeros become "0".
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  size_t i = 0;
  while (i < bytes.size() && bytes[i] == 0) ++i;  // number form: no leading zero bytes
  for (; i < bytes.size(); ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out.empty() ? "0" : out;
}

bool ParseHex(std::string_view text, BIGNUM* out) {
  if (text.empty() || text.size() > 512) return false;
  // BN_hex2bn would take a minus sign and stop quietly at the first other character, so the text
  // is limited to hex digits first.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  std::string copy(text);
  // BN_hex2bn reuses the number that out already points to, so the caller's object is filled; it
  // returns the count of digits read.
  return BN_hex2bn(&out, copy.c_str()) == static_cast<int>(copy.size());
}

bool SetBytes(const std::vector<uint8_t>& bytes, BIGNUM* out) {
  return BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), out) != nullptr;
}

}  // namespace

DevSrpServer::DevSrpServer() = default;

DevSrpServer::~DevSrpServer() { Reset(); }

void DevSrpServer::Reset() {
  // Overwritten before clear(), which only drops the length and would leave the old characters in
  // memory.
  for (std::string* s : {&m_BHex, &m_saltHex, &m_M1Hex, &m_M2Hex, &m_kHex, &m_xHex, &m_vHex, &m_uHex, &m_SHex}) {
    if (!s->empty()) OPENSSL_cleanse(&(*s)[0], s->size());
    s->clear();
  }
  if (!m_S.empty()) OPENSSL_cleanse(m_S.data(), m_S.size());
  m_S.clear();
}

bool DevSrpServer::Begin(std::string_view identity, std::string_view password, std::string_view aHex) {
  std::vector<uint8_t> salt(kSaltBytes), b(kPrivateBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
      RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
    return false;
  // A first byte of 0x05 becomes 0x85. A leading zero byte would be lost in the hex text and in
  // the minimal bytes hashed into x.
  salt[0] |= 0x80;  // keeps the salt's bytes and its number form the same
  bool ok = BeginWith(identity, password, aHex, salt, b);
  OPENSSL_cleanse(b.data(), b.size());
  return ok;
}

bool DevSrpServer::BeginWith(std::string_view identity, std::string_view password, std::string_view aHex,
                             const std::vector<uint8_t>& salt, const std::vector<uint8_t>& bBytes) {
  // Clearing first means a failed start leaves no earlier proof that VerifyClientProof could still
  // match.
  Reset();
  Ctx ctx;
  Bn N, g, A, b, s, x, v, k, B, u, S, t1, t2;
  if (!ctx.p || !N.p || !g.p || !A.p || !b.p || !s.p || !x.p || !v.p || !k.p || !B.p || !u.p || !S.p || !t1.p ||
      !t2.p)
    return false;
  if (!BN_hex2bn(&N.p, kGroupN) || !BN_set_word(g.p, kGroupG)) return false;
  if (salt.empty() || bBytes.empty() || !SetBytes(salt, s.p) || !SetBytes(bBytes, b.p)) return false;

  // RFC 5054 2.5.4: the server aborts when A % N is 0.
  if (!ParseHex(aHex, A.p) || BN_ucmp(A.p, N.p) >= 0 || BN_is_zero(A.p)) return false;

  // x = H(s | H(I ":" P)), v = g^x mod N
  std::vector<uint8_t> inner =
      Hash().Add(identity.data(), identity.size()).Add(":", 1).Add(password.data(), password.size()).Done();
  // The salt goes in without leading zero bytes here, but padded to 128 bytes in M1 below.
  std::vector<uint8_t> xBytes = Hash().Add(Minimal(s.p)).Add(inner).Done();
  if (xBytes.empty() || !SetBytes(xBytes, x.p) || !BN_mod_exp(v.p, g.p, x.p, N.p, ctx.p)) return false;

  // k = H(N | PAD(g)), B = (k*v + g^b) mod N
  std::vector<uint8_t> kBytes = Hash().Add(Minimal(N.p)).Add(Padded(g.p)).Done();
  if (kBytes.empty() || !SetBytes(kBytes, k.p)) return false;
  if (!BN_mod_mul(t1.p, k.p, v.p, N.p, ctx.p) || !BN_mod_exp(t2.p, g.p, b.p, N.p, ctx.p) ||
      !BN_mod_add(B.p, t1.p, t2.p, N.p, ctx.p))
    return false;

  // u = H(PAD(A) | PAD(B)); S = (A * v^u)^b mod N
  std::vector<uint8_t> uBytes = Hash().Add(Padded(A.p)).Add(Padded(B.p)).Done();
  // With u = 0 the factor v^u would be 1 and S would no longer depend on the password.
  if (uBytes.empty() || !SetBytes(uBytes, u.p) || BN_is_zero(u.p)) return false;
  // Since A = g^a and v = g^x, this is g^(b(a + ux)), the value the client reaches from B with its
  // own a and x.
  if (!BN_mod_exp(t1.p, v.p, u.p, N.p, ctx.p) || !BN_mod_mul(t2.p, A.p, t1.p, N.p, ctx.p) ||
      !BN_mod_exp(S.p, t2.p, b.p, N.p, ctx.p))
    return false;

  // M1 = H((H(N) xor H(g)) | H(I) | PAD(s) | PAD(A) | PAD(B) | PAD(S))
  std::vector<uint8_t> hN = Hash().Add(Minimal(N.p)).Done();
  std::vector<uint8_t> hG = Hash().Add(Minimal(g.p)).Done();
  std::vector<uint8_t> hI = Hash().Add(identity.data(), identity.size()).Done();
  if (hN.empty() || hG.empty() || hI.empty()) return false;
  // Both are SHA-1 digests of 20 bytes, so one index serves for both.
  for (size_t i = 0; i < hN.size(); ++i) hN[i] ^= hG[i];
  std::vector<uint8_t> m1 =
      Hash().Add(hN).Add(hI).Add(Padded(s.p)).Add(Padded(A.p)).Add(Padded(B.p)).Add(Padded(S.p)).Done();
  if (m1.empty()) return false;

  // M2 = H(PAD(A) | PAD(M1) | PAD(S)); M1 as a number padded like the others
  std::vector<uint8_t> m1Padded(kPadBytes - m1.size(), 0);
  // The 108 zeros already in place and these 20 bytes make the 128 of a padded number.
  m1Padded.insert(m1Padded.end(), m1.begin(), m1.end());
  std::vector<uint8_t> m2 = Hash().Add(Padded(A.p)).Add(m1Padded).Add(Padded(S.p)).Done();
  if (m2.empty()) return false;

  // Members are filled only after every step has succeeded, so a failure leaves them all empty.
  m_BHex = Hex(B.p);
  m_saltHex = Hex(s.p);
  m_M1Hex = Hex(m1);
  m_M2Hex = Hex(m2);
  m_kHex = Hex(k.p);
  m_xHex = Hex(x.p);
  m_vHex = Hex(v.p);
  m_uHex = Hex(u.p);
  m_SHex = Hex(S.p);
  m_S = Minimal(S.p);
  // Both come straight from the password, and a vector does not wipe its memory when destroyed.
  OPENSSL_cleanse(inner.data(), inner.size());
  OPENSSL_cleanse(xBytes.data(), xBytes.size());
  return true;
}

// The texts must match in case and length: lower-case hex fails, as does a proof that keeps
// leading zero bytes. CRYPTO_memcmp takes the same time wherever the first difference lies.
bool DevSrpServer::VerifyClientProof(std::string_view m1Hex) const {
  return !m_M1Hex.empty() && m1Hex.size() == m_M1Hex.size() &&
         CRYPTO_memcmp(m1Hex.data(), m_M1Hex.data(), m1Hex.size()) == 0;
}

// The key takes S from the front and the IV takes it from the back with each byte's halves
// swapped: a last byte of 0x3C makes iv[0] 0xC3. Places beyond the end of a short S are filled
// with zero.
void DevSrpServer::EnvelopeKey(uint8_t key[kKeyBytes], uint8_t iv[kKeyBytes]) const {
  const size_t n = m_S.size();
  for (size_t i = 0; i < kKeyBytes; ++i) {
    key[i] = i < n ? m_S[i] : 0;
    iv[i] = i < n ? static_cast<uint8_t>((m_S[n - 1 - i] << 4) | (m_S[n - 1 - i] >> 4)) : 0;
  }
}

// Returns 64 digits and, unlike Hex above, keeps leading zero bytes, because the identity is
// hashed as text and not as a number. A failed digest gives an empty string.
std::string DevSrpIdentityOf(std::string_view userName) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(userName.data(), userName.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 15]);
  }
  return out;
}

}  // namespace devsim
