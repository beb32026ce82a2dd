// libcrypto marks its SRP functions deprecated; the device protocol still uses
// them. This source alone is compiled with OPENSSL_SUPPRESS_DEPRECATED (see
// CMakeLists.txt), which silences their warnings here only.
#include "sdk/net/msg/QvSrp6Client.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/srp.h>

#include <algorithm>
#include <cstring>

#include "sdk/net/msg/HexText.h"
#include "sdk/net/msg/SrpClientMath.h"
#include "sdk/net/msg/SrpProof.h"

namespace qvnet {

// Zeroing both areas gives get_key_iv() defined bytes to copy even before the first handshake.
qv_srp6_client::qv_srp6_client() {
  std::memset(m_key, 0, sizeof m_key);
  std::memset(m_iv, 0, sizeof m_iv);
}

qv_srp6_client::~qv_srp6_client() {
  ClearSecrets();
  WipeString(m_identity);
}

// Keeps m_group and m_identity, so the destructor wipes the identity separately. With m_A and
// m_AText gone, get_A() and get_M1() return false until an init call computes A again.
void qv_srp6_client::ClearSecrets() {
  m_a.reset();
  m_A.reset();
  m_S.reset();
  WipeString(m_password);
  WipeString(m_AText);
  WipeString(m_M1Text);
  WipeString(m_M2Text);
  OPENSSL_cleanse(m_key, sizeof m_key);
  OPENSSL_cleanse(m_iv, sizeof m_iv);
}

bool qv_srp6_client::init_user_password(string_piece identity, string_piece password, string_piece groupId) {
  uint8_t a[kPrivateValueBytes];
  if (RAND_bytes(a, sizeof a) != 1) return false;
  bool ok = init_user_password_with_a(identity, password, groupId, a, sizeof a);
  // m_a holds its own copy of the value, so the stack copy is wiped whether or not the init
  // succeeded.
  OPENSSL_cleanse(a, sizeof a);
  return ok;
}

bool qv_srp6_client::init_user_password_with_a(string_piece identity, string_piece password, string_piece groupId,
                                               const uint8_t* a, size_t aLength) {
  if (!identity.data || identity.size == 0 || !password.data || !a || aLength == 0) return false;
  // Runs after the argument check and before the group lookup: a refused argument leaves the
  // earlier handshake untouched, while an unknown group has already ended it.
  ClearSecrets();
  std::string id(groupId.view());
  const SRP_gN* group = SRP_get_default_gN(id.c_str());
  if (!group) return false;
  m_group = group;
  m_identity.assign(identity.data, identity.size);
  m_password.assign(password.data, password.size);
  m_a.reset(BN_bin2bn(a, static_cast<int>(aLength), nullptr));
  if (!m_a) return false;
  m_A.reset(SRP_Calc_A(m_a.get(), group->N, group->g));
  if (!m_A) return false;
  m_AText = BnToHex(m_A.get());
  return !m_AText.empty();
}

bool qv_srp6_client::get_A(std::string& out) const {
  if (m_AText.empty()) return false;
  out = m_AText;
  return true;
}

bool qv_srp6_client::get_M1(string_piece B, string_piece s, std::string& out) {
  if (!m_group || !m_A || !B.data || !s.data || B.size == 0 || s.size == 0) return false;
  // Dropping the old S and proofs before parsing means that a failure at a later step leaves m_S
  // null, and authenticated() then refuses whatever proof arrives.
  m_S.reset();
  WipeString(m_M1Text);
  WipeString(m_M2Text);
  BnPtr bnB = BnFromHex(B.view());
  BnPtr bnS = BnFromHex(s.view());
  if (!bnB || !bnS) return false;
  const BIGNUM* N = m_group->N;
  const BIGNUM* g = m_group->g;
  SrpClientSecret secret;
  if (!SrpCalcClientSecret(N, g, m_a.get(), m_A.get(), bnB.get(), bnS.get(), m_identity, m_password, secret))
    return false;
  // bnS is the salt and secret.S the premaster secret. M2 hashes M1, so M1 has to be computed
  // first.
  BnPtr M1(SRC_Calc_M1(N, g, m_identity, bnS.get(), m_A.get(), bnB.get(), secret.S.get()));
  if (!M1) return false;
  BnPtr M2(SRC_Calc_M2(N, m_A.get(), M1.get(), secret.S.get()));
  if (!M2) return false;
  m_M1Text = BnToHex(M1.get());
  m_M2Text = BnToHex(M2.get());
  if (m_M1Text.empty() || m_M2Text.empty()) return false;
  // Stored last, as authenticated() takes a non-null m_S to mean that the proofs are ready.
  m_S = std::move(secret.S);
  out = m_M1Text;
  return true;
}

bool qv_srp6_client::authenticated(string_piece M2) {
  // The sizes are compared first because CRYPTO_memcmp reads M2.size bytes from both texts.
  if (!m_S || m_M2Text.empty() || !M2.data || M2.size != m_M2Text.size()) return false;
  if (CRYPTO_memcmp(M2.data, m_M2Text.data(), M2.size) != 0) return false;
  // Key: the hex text of S parsed pair by pair. IV: the same text reversed
  // character by character, parsed the same way.
  std::string text = BnToHex(m_S.get());
  // For example, the text A1B2 gives key bytes A1 B2 and, reversed to 2B1A, IV bytes 2B 1A.
  string_to_hex(text.data(), text.size(), m_key, sizeof m_key);
  std::reverse(text.begin(), text.end());
  string_to_hex(text.data(), text.size(), m_iv, sizeof m_iv);
  WipeString(text);
  return true;
}

// Copies 1024 bytes into each buffer and reports no status, so call it only after authenticated()
// has returned true.
void qv_srp6_client::get_key_iv(uint8_t key[kKeyAreaBytes], uint8_t iv[kKeyAreaBytes]) const {
  std::memcpy(key, m_key, kKeyAreaBytes);
  std::memcpy(iv, m_iv, kKeyAreaBytes);
}

}  // namespace qvnet
