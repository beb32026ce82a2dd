/*
 * Performs the client's side of an SRP-6a exchange with OpenSSL big numbers. Begin must come
 * first, since it stores the identity, the modulus and the key pair that Compute uses. Compute
 * takes the device's public value and salt and derives the shared secret and both proofs. The
 * envelope key is then cut from the secret's hexadecimal text.
 */
#include "TestSrpClient.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace devsimtest {
namespace {

// The modulus has 256 hexadecimal digits, which is 128 bytes, the width Pad fills.
constexpr char kN[] =
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF7496EA81D3383B4813D692C6E0"
    "E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3";

struct BnFree {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

// Fills with zeros on the left: 2 becomes 127 zero bytes and a 2. Hashes depend on this width, so
// Pad and Bytes are not interchangeable.
std::vector<uint8_t> Pad(const BIGNUM* x) {
  std::vector<uint8_t> out(128);
  BN_bn2binpad(x, out.data(), 128);
  return out;
}

// The shortest form, without leading zeros: 2 becomes a single byte.
std::vector<uint8_t> Bytes(const BIGNUM* x) {
  std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(x)));
  BN_bn2bin(x, out.data());
  return out;
}

std::vector<uint8_t> Sha1(std::initializer_list<std::vector<uint8_t>> parts) {
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  EVP_DigestInit_ex(c, EVP_sha1(), nullptr);
  for (const auto& p : parts) EVP_DigestUpdate(c, p.data(), p.size());
  std::vector<uint8_t> out(SHA_DIGEST_LENGTH);
  unsigned int n = 0;
  EVP_DigestFinal_ex(c, out.data(), &n);
  EVP_MD_CTX_free(c);
  return out;
}

std::vector<uint8_t> BytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

Bn FromBytes(const std::vector<uint8_t>& b) { return Bn(BN_bin2bn(b.data(), static_cast<int>(b.size()), nullptr)); }

// BN_hex2bn returns how many digits it read, so comparing with the text length refuses trailing
// junk: "12G4" reads 2 of 4 and gives null.
Bn FromHex(const std::string& hex) {
  BIGNUM* b = nullptr;
  if (BN_hex2bn(&b, hex.c_str()) != static_cast<int>(hex.size())) {
    BN_free(b);
    return nullptr;
  }
  return Bn(b);
}

std::string Hex(const BIGNUM* x) {
  char* t = BN_bn2hex(x);
  std::string s = t;
  OPENSSL_free(t);
  return s;
}

// Handles digits and upper-case letters only, which is what BN_bn2hex writes: 'C' gives 12.
uint8_t Nibble(char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

}  // namespace

std::string Sha256UpperHex(const std::string& text) {
  uint8_t d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(text.data()), text.size(), d);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : d) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

TestSrpClient::TestSrpClient() = default;

TestSrpClient::~TestSrpClient() {
  BN_free(m_N);
  BN_clear_free(m_a);
  BN_free(m_A);
}

bool TestSrpClient::Begin(const std::string& user, const std::string& password) {
  m_password = password;
  // The user name enters the exchange only as its upper-case SHA-256 text, and the same text is
  // hashed with the password later.
  m_identity = Sha256UpperHex(user);
  BN_hex2bn(&m_N, kN);
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  uint8_t a[32];
  RAND_bytes(a, sizeof a);
  m_a = BN_bin2bn(a, sizeof a, nullptr);
  m_A = BN_new();
  Bn g(BN_new());
  BN_set_word(g.get(), 2);
  // The public value is A = 2^a mod N, with a fresh 32-byte random a for each run.
  if (!BN_mod_exp(m_A, g.get(), m_a, m_N, ctx.get())) return false;
  m_AHex = Hex(m_A);
  return true;
}

bool TestSrpClient::Compute(const std::string& BHex, const std::string& saltHex) {
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  Bn B = FromHex(BHex), s = FromHex(saltHex), g(BN_new());
  if (!B || !s) return false;
  BN_set_word(g.get(), 2);
  // A public value must be smaller than the modulus, so a larger or equal B ends the exchange.
  if (BN_ucmp(B.get(), m_N) >= 0) return false;

  Bn u = FromBytes(Sha1({Pad(m_A), Pad(B.get())}));
  // The salt is hashed here without padding, yet padded in M1 below.
  Bn x = FromBytes(Sha1({Bytes(s.get()), Sha1({BytesOf(m_identity + ":" + m_password)})}));
  Bn k = FromBytes(Sha1({Bytes(m_N), Pad(g.get())}));
  // S = (B - k * g^x) ^ (a + u * x) mod N
  Bn gx(BN_new()), kgx(BN_new()), base(BN_new()), ux(BN_new()), exp(BN_new()), S(BN_new());
  BN_mod_exp(gx.get(), g.get(), x.get(), m_N, ctx.get());
  BN_mod_mul(kgx.get(), k.get(), gx.get(), m_N, ctx.get());
  // The modular subtraction keeps the base non-negative even when k * g^x is larger than B.
  BN_mod_sub(base.get(), B.get(), kgx.get(), m_N, ctx.get());
  BN_mul(ux.get(), u.get(), x.get(), ctx.get());
  BN_add(exp.get(), m_a, ux.get());
  BN_mod_exp(S.get(), base.get(), exp.get(), m_N, ctx.get());

  // The generator is hashed as one byte here, while k above uses it padded to 128.
  const std::vector<uint8_t> hN = Sha1({Bytes(m_N)}), hg = Sha1({Bytes(g.get())});
  std::vector<uint8_t> hx(hN.size());
  for (size_t i = 0; i < hx.size(); ++i) hx[i] = hN[i] ^ hg[i];
  const std::vector<uint8_t> m1 =
      Sha1({hx, Sha1({BytesOf(m_identity)}), Pad(s.get()), Pad(m_A), Pad(B.get()), Pad(S.get())});
  Bn M1 = FromBytes(m1);
  const std::vector<uint8_t> m2 = Sha1({Pad(m_A), Pad(M1.get()), Pad(S.get())});
  Bn M2 = FromBytes(m2);
  // Going through a big number drops leading zero bytes, so a proof that starts with one has fewer
  // than 40 digits.
  m_M1Hex = Hex(M1.get());
  m_M2Hex = Hex(M2.get());
  m_SHex = Hex(S.get());
  return true;
}

// The key takes digit pairs from the front of S, the iv from the back with each pair reversed. For
// a text "12AB...CDEF" the key begins 12 AB and the iv FE DC.
MsgEnvelopeKey TestSrpClient::Key() const {
  MsgEnvelopeKey k;
  for (size_t i = 0; i < kEnvelopeKeyBytes && 2 * i + 1 < m_SHex.size(); ++i) {
    k.key[i] = static_cast<uint8_t>(Nibble(m_SHex[2 * i]) << 4 | Nibble(m_SHex[2 * i + 1]));
    const size_t r = m_SHex.size() - 1 - 2 * i;  // the text read backwards
    k.iv[i] = static_cast<uint8_t>(Nibble(m_SHex[r]) << 4 | Nibble(m_SHex[r - 1]));
  }
  return k;
}

}  // namespace devsimtest
