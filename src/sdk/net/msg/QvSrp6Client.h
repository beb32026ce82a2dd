// The SRP-6 client of one socket: computes A, the client proof M1 and the
// expected device proof M2, checks the device's proof, and derives the key
// and IV of the socket's envelope from the shared premaster secret S.
#pragma once

#include <openssl/bn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/net/msg/SrpBigNum.h"
#include "sdk/net/msg/StringPiece.h"

struct SRP_gN_st;

namespace qvnet {

class qv_srp6_client {
 public:
  static constexpr size_t kKeyAreaBytes = 1024;
  static constexpr size_t kPrivateValueBytes = 32;

  qv_srp6_client();
  ~qv_srp6_client();
  qv_srp6_client(const qv_srp6_client&) = delete;
  qv_srp6_client& operator=(const qv_srp6_client&) = delete;

  // Starts a handshake: looks up the group ("1024"), keeps I and P, draws a
  // fresh 256-bit a, computes A and clears all earlier key material. False if
  // the identity is empty, the password pointer null or the group unknown.
  bool init_user_password(string_piece identity, string_piece password, string_piece groupId);
  // The same with a given private value a (tests reproduce published vectors).
  bool init_user_password_with_a(string_piece identity, string_piece password, string_piece groupId,
                                 const uint8_t* a, size_t aLength);

  bool get_A(std::string& out) const;
  // B and s as hex texts from the device; computes S, M1 and the expected M2.
  bool get_M1(string_piece B, string_piece s, std::string& out);
  // True if the device's proof equals the expected M2 exactly (letter case
  // included); then fills the key and IV areas.
  bool authenticated(string_piece M2);
  void get_key_iv(uint8_t key[kKeyAreaBytes], uint8_t iv[kKeyAreaBytes]) const;

 private:
  void ClearSecrets();

  const SRP_gN_st* m_group = nullptr;
  std::string m_identity;
  std::string m_password;
  BnPtr m_a;
  BnPtr m_A;
  BnPtr m_S;
  std::string m_AText;
  std::string m_M1Text;
  std::string m_M2Text;
  uint8_t m_key[kKeyAreaBytes];
  uint8_t m_iv[kKeyAreaBytes];
};

}  // namespace qvnet
